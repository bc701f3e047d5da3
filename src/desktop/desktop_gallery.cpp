#include "desktop/desktop_gallery.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "desktop/desktop_app_shell.h"
#include "desktop/service_answer.h"
#include "platform/log.h"

namespace quillora {

// Runs the gallery's file work off the main thread, one job at a time in the order posted.
class DesktopGallery::Worker {
 public:
  using Job = std::function<void()>;

  Worker() : thread_([this] { Run(); }) {}
  ~Worker() { Stop(); }

  // False once stopped: the job is not run.
  bool Post(Job job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return false;
      queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
  }

  void WaitForIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
  }

  // Runs what is queued, then joins. Later posts are refused.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    // No job holds the worker, so its last owner never lets go on the worker's own thread.
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything asked for is done
      Job job = std::move(queue_.front());
      queue_.pop_front();
      running_ = true;
      lock.unlock();
      job();
      job = nullptr;  // what the job holds goes before the worker counts as idle
      lock.lock();
      running_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above exists
};

namespace {

constexpr std::size_t kMaxNameBytes = 200;  // leaves room for a " (n)" and the extension under NAME_MAX

// The result of a job, handed from the worker to the main thread.
template <class Result>
class Pending {
 public:
  void Set(Result result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
  }
  // The result once the job has set it.
  std::optional<Result> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(result_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<Result> result_;
};

// Delivers a job's result on the requester's main thread: it looks once a frame, from the main-thread
// dispatcher, until the result is there. Only the main thread touches the dispatcher, so the worker never
// outlives what it would post to; and an answer for a destroyed requester is dropped like any other.
template <class Result>
class Delivery {
 public:
  Delivery(const ScriptComponent& requester, std::shared_ptr<Pending<Result>> pending,
           std::function<void(Result)> deliver)
      : dispatcher_(&requester.engine().mainThread()),
        requester_(&requester),
        pending_(std::move(pending)),
        deliver_(std::move(deliver)) {}

  // Main thread: the first look comes late in this frame, never inside the call that asked.
  static void Start(const ScriptComponent& requester, std::shared_ptr<Pending<Result>> pending,
                    std::function<void(Result)> deliver) {
    Delivery delivery(requester, std::move(pending), std::move(deliver));
    delivery.Again();
  }

  void operator()() {
    std::optional<Result> result = pending_->Take();
    if (!result) {
      Again();
      return;
    }
    deliver_(std::move(*result));
  }

 private:
  void Again() {
    const Ref<const ScriptComponent> owner = requester_;
    MainThreadDispatcher* dispatcher = dispatcher_;
    dispatcher->Post(owner, std::move(*this));
  }

  MainThreadDispatcher* dispatcher_;
  Ref<const ScriptComponent> requester_;
  std::shared_ptr<Pending<Result>> pending_;
  std::function<void(Result)> deliver_;
};

// Runs `work` on the worker and hands its result to `deliver` on the requester's main thread. When the
// worker is stopped (the gallery is gone), `refused` is the result.
template <class Result>
void RunThenAnswer(DesktopGallery::Worker& worker, const ScriptComponent& requester,
                   std::function<Result()> work, Result refused, std::function<void(Result)> deliver) {
  auto pending = std::make_shared<Pending<Result>>();
  if (!worker.Post([pending, work = std::move(work)] { pending->Set(work()); }))
    pending->Set(std::move(refused));
  Delivery<Result>::Start(requester, std::move(pending), std::move(deliver));
}

ServiceError GalleryClosed() {
  return ServiceError("The gallery has been closed; nothing was done.");
}

using LoadResult = std::pair<std::shared_ptr<ImageTexture>, OptionalServiceError>;

class DesktopMediaItem final : public MediaItem {
 public:
  DesktopMediaItem(std::filesystem::path path, ImageLimits limits,
                   std::shared_ptr<DesktopGallery::Worker> worker)
      : path_(std::move(path)), limits_(limits), worker_(std::move(worker)) {}

  std::string name() const override { return path_.string(); }

  void LoadAsTexture(const ScriptComponent& requester,
                     ServiceResultCallback<std::shared_ptr<ImageTexture>> done) override {
    RunThenAnswer<LoadResult>(
        *worker_, requester,
        [path = path_, limits = limits_]() -> LoadResult {
          auto texture = std::make_shared<ImageTexture>(1, 1, path.filename().string());
          const TextureStatus status = LoadImageFile(path, *texture, limits);
          if (!status) return {nullptr, ServiceError(status.error().message)};
          return {std::move(texture), std::nullopt};
        },
        LoadResult{nullptr, GalleryClosed()},
        // Answered only while the requester lives, so on its screen, which owns the picture from then on.
        [done = std::move(done), &engine = requester.engine()](LoadResult result) {
          if (result.first) engine.KeepUntilScreenUnloaded(result.first);
          done(std::move(result.first), std::move(result.second));
        });
  }

 private:
  std::filesystem::path path_;
  ImageLimits limits_;
  std::shared_ptr<DesktopGallery::Worker> worker_;
};

std::string SystemError(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Errors of link() that say the filesystem makes no hard links at all (FAT gives EPERM).
bool NoHardLinks(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

std::string NumberedName(const std::string& base, std::int64_t number, const std::string& extension) {
  return number == 1 ? base + extension : fmt::format("{} ({}){}", base, number, extension);
}

}  // namespace

int GalleryFileSystem::Link(const char* existing, const char* name) {
  return ::link(existing, name);
}

int GalleryFileSystem::RenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

bool GalleryFileSystem::WriteAndSync(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return ::fsync(fd) == 0;
}

bool GalleryFileSystem::SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

DesktopGallery::DesktopGallery(std::filesystem::path root, ImageLimits limits,
                               std::shared_ptr<GalleryFileSystem> files)
    : root_(std::move(root)),
      limits_(limits),
      files_(files ? std::move(files) : std::make_shared<GalleryFileSystem>()),
      worker_(std::make_shared<Worker>()) {}

DesktopGallery::~DesktopGallery() {
  // Media items may keep the worker alive, but its jobs that use this gallery all end here.
  worker_->Stop();
}

void DesktopGallery::WaitForIdle() {
  worker_->WaitForIdle();
}

void DesktopGallery::ScriptSelection(std::vector<std::filesystem::path> pictures) {
  std::lock_guard lock(mutex_);
  selections_.push_back({std::move(pictures), std::nullopt});
}

void DesktopGallery::ScriptSelectionError(ServiceError error) {
  std::lock_guard lock(mutex_);
  selections_.push_back({{}, std::move(error)});
}

std::vector<std::filesystem::path> DesktopGallery::saved() const {
  std::lock_guard lock(mutex_);
  return saved_;
}

void DesktopGallery::SetPersonAnswers(bool person) {
  std::lock_guard lock(mutex_);
  personAnswers_ = person;
}

std::optional<int> DesktopGallery::openSelection() const {
  std::lock_guard lock(mutex_);
  if (!open_) return std::nullopt;
  return open_->maxItems;
}

bool DesktopGallery::AnswerSelection(std::vector<std::filesystem::path> pictures) {
  std::optional<OpenSelection> open;
  {
    std::lock_guard lock(mutex_);
    open.swap(open_);
  }
  if (!open) return false;
  Answer(open->requester, std::move(pictures), open->maxItems, std::move(open->done));
  return true;
}

std::vector<std::filesystem::path> DesktopGallery::Pictures(std::size_t limit) const {
  namespace fs = std::filesystem;
  std::vector<fs::path> albums;
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && it->path().filename().string().front() != '.') albums.push_back(it->path());
  }
  std::sort(albums.begin(), albums.end());
  std::vector<fs::path> pictures;
  for (const fs::path& album : albums) {
    std::vector<fs::path> inAlbum;
    for (fs::directory_iterator it(album, ec), end; !ec && it != end; it.increment(ec)) {
      std::string extension = it->path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      const bool picture = extension == ".png" || extension == ".jpg" || extension == ".jpeg";
      if (picture && it->is_regular_file(ec) && it->path().filename().string().front() != '.') {
        inAlbum.push_back(it->path());
      }
    }
    std::sort(inAlbum.begin(), inAlbum.end());
    for (fs::path& p : inAlbum) {
      if (pictures.size() >= limit) return pictures;
      pictures.push_back(std::move(p));
    }
  }
  return pictures;
}

void DesktopGallery::Answer(const Ref<const ScriptComponent>& requester,
                            std::vector<std::filesystem::path> pictures, int maxItems,
                            ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>> done) {
  std::vector<std::shared_ptr<MediaItem>> items;
  for (auto& path : pictures) {
    if (maxItems > 0 && items.size() >= static_cast<std::size_t>(maxItems)) break;
    items.push_back(std::make_shared<DesktopMediaItem>(std::move(path), limits_, worker_));
  }
  PostAnswer(requester, [done = std::move(done), items = std::move(items)]() mutable {
    done(std::move(items), std::nullopt);
  });
}

void DesktopGallery::SelectMedia(const ScriptComponent& requester, const MediaSelectOptions& options,
                                 ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>> done) {
  Selection selection;
  {
    std::lock_guard lock(mutex_);
    if (!selections_.empty()) {
      selection = std::move(selections_.front());
      selections_.pop_front();
    } else if (personAnswers_) {
      if (open_) {
        selection.error = ServiceError("The gallery picker is open already; choose there or close it first.");
      } else {
        open_ = OpenSelection{Ref<const ScriptComponent>(&requester), std::move(done), options.maxItems};
        return;
      }
    }
  }
  if (selection.error) {
    PostAnswer(requester, [done = std::move(done), error = *selection.error] { done({}, error); });
    return;
  }
  Answer(Ref<const ScriptComponent>(&requester), std::move(selection.pictures), options.maxItems,
         std::move(done));
}

std::optional<std::string> DesktopGallery::SafeName(std::string_view name, std::string_view what,
                                                    ServiceError& why) {
  if (name.empty()) {
    why = ServiceError(fmt::format("The {} name is empty; the gallery needs one.", what));
    return std::nullopt;
  }
  if (name.size() > kMaxNameBytes) {
    why = ServiceError(fmt::format("The {} name is {} bytes long; the gallery takes at most {}.", what,
                                   name.size(), kMaxNameBytes));
    return std::nullopt;
  }
  std::string safe(name);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) c = '_';
  }
  // Never "..", anywhere, and no hidden files either.
  for (std::size_t i = 0; i + 1 < safe.size(); ++i) {
    if (safe[i] == '.' && safe[i + 1] == '.') safe[i] = safe[i + 1] = '_';
  }
  for (std::size_t i = 0; i < safe.size() && safe[i] == '.'; ++i) safe[i] = '_';
  return safe;
}

std::optional<std::filesystem::path> DesktopGallery::Save(const std::vector<std::uint8_t>& bytes,
                                                          const std::string& mimeType,
                                                          const GallerySaveOptions& options,
                                                          ServiceError& why) {
  const auto album = SafeName(options.albumName, "album", why);
  if (!album) return std::nullopt;
  const auto base = SafeName(options.fileName, "file", why);
  if (!base) return std::nullopt;

  const ImageFormat format = DetectImageFormat(bytes);
  std::string extension;
  if (mimeType == "image/png" && format == ImageFormat::Png) {
    extension = ".png";
  } else if (mimeType == "image/jpeg" && format == ImageFormat::Jpeg) {
    extension = ".jpg";
  } else if (mimeType != "image/png" && mimeType != "image/jpeg") {
    why = ServiceError(
        fmt::format("The gallery keeps pictures of the types image/png and image/jpeg, not '{}'.",
                    PrintableForLog(mimeType)));
    return std::nullopt;
  } else {
    why = ServiceError(
        fmt::format("The {} bytes given as {} are not a picture of that type.", bytes.size(), mimeType));
    return std::nullopt;
  }

  const std::filesystem::path folder = root_ / *album;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(std::filesystem::symlink_status(folder))) {
    why = ServiceError(fmt::format("The album folder '{}' cannot be made: {}.", folder.string(),
                                   ec ? ec.message() : std::string("a file of that name is in the way")));
    return std::nullopt;
  }
  return Store(folder, *album, *base, extension, bytes, why);
}

std::optional<std::filesystem::path> DesktopGallery::Store(const std::filesystem::path& folder,
                                                           const std::string& album, const std::string& base,
                                                           const std::string& extension,
                                                           const std::vector<std::uint8_t>& bytes,
                                                           ServiceError& why) {
  const auto writeFailed = [&](const std::string& name, int error) {
    why = ServiceError(fmt::format("Writing '{}' into album '{}' failed ({}); nothing was saved.", name,
                                   album, SystemError(error)));
    return std::nullopt;
  };
  // Writes and closes `fd`; the errno of the first failure, or 0.
  const auto writeAndClose = [&](int fd) {
    const bool written = files_->WriteAndSync(fd, bytes);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    return !written ? writeError : (closed ? 0 : errno);
  };

  // A temporary file first, so that a failed write never leaves a half-written picture under its name.
  // It is linked under its final name; where the filesystem has no hard links it is renamed there without
  // replacing; where it has neither, the final name is created exclusively and written in place.
  bool linking = !withoutLinks_.contains(folder);
  bool renaming = !withoutRenames_.contains(folder);
  std::string temporary;
  if (linking || renaming) {
    temporary = (folder / ".saving-XXXXXX").string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
      why = ServiceError(fmt::format("No file can be made in the album folder '{}': {}.", folder.string(),
                                     SystemError(errno)));
      return std::nullopt;
    }
    ::fchmod(fd, 0644);  // mkostemp makes it private; a picture in the gallery is not
    if (const int error = writeAndClose(fd); error != 0) {
      ::unlink(temporary.c_str());
      return writeFailed(base + extension, error);
    }
  }

  const std::filesystem::path key = folder / (base + extension);
  const auto remembered = nextNumber_.find(key);
  std::int64_t number = remembered != nextNumber_.end() ? remembered->second : 1;
  std::filesystem::path target;
  for (;; ++number) {
    const std::string name = NumberedName(base, number, extension);
    target = folder / name;
    if (linking) {
      // link() refuses an existing name, so nothing already in the album can be replaced.
      if (files_->Link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        break;
      }
      const int linkError = errno;
      if (linkError == EEXIST) continue;
      if (!NoHardLinks(linkError)) {
        ::unlink(temporary.c_str());
        why = ServiceError(fmt::format("Saving '{}' into album '{}' failed ({}); nothing was saved.", name,
                                       album, SystemError(linkError)));
        return std::nullopt;
      }
      // No hard links here: this name and every later save in this album are renamed into place.
      withoutLinks_.insert(folder);
      linking = false;
    }
    if (renaming) {
      // Like link(), a rename that must not replace refuses an existing name.
      if (files_->RenameNoReplace(temporary.c_str(), target.c_str()) == 0) break;
      const int renameError = errno;
      if (renameError == EEXIST) continue;
      ::unlink(temporary.c_str());
      if (renameError != EINVAL && !NoHardLinks(renameError)) {
        why = ServiceError(fmt::format("Saving '{}' into album '{}' failed ({}); nothing was saved.", name,
                                       album, SystemError(renameError)));
        return std::nullopt;
      }
      // Neither here: this name and every later save in this album are created exclusively.
      withoutRenames_.insert(folder);
      renaming = false;
    }
    // O_EXCL refuses an existing name just as link() does; the file is ours alone from here on.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      why = ServiceError(fmt::format("Saving '{}' into album '{}' failed ({}); nothing was saved.", name,
                                     album, SystemError(errno)));
      return std::nullopt;
    }
    if (const int error = writeAndClose(fd); error != 0) {
      ::unlink(target.c_str());
      return writeFailed(name, error);
    }
    break;
  }
  // Only names that were taken are remembered, so the map holds no entry for most saves.
  if (number > 1) nextNumber_[key] = number + 1;

  // The new name is on the disk only once its folder is; EINVAL: this filesystem does not sync folders.
  if (!files_->SyncFolder(folder) && errno != EINVAL) {
    why = ServiceError(fmt::format(
        "The picture was written as '{}/{}', but the album folder could not be synced ({}), so it may not "
        "survive a power cut.",
        album, target.filename().string(), SystemError(errno)));
    return std::nullopt;
  }
  if (number > 1) {
    LogInfo(fmt::format("Gallery: '{}/{}{}' already exists and is kept; the new picture is saved as '{}/{}'.",
                        album, base, extension, album, target.filename().string()));
  }
  return target;
}

void DesktopGallery::SaveMedia(const ScriptComponent& requester, std::vector<std::uint8_t> bytes,
                               const std::string& mimeType, const GallerySaveOptions& options,
                               ServiceResultCallback<bool> done) {
  RunThenAnswer<OptionalServiceError>(
      *worker_, requester,
      [this, bytes = std::move(bytes), mimeType, options]() -> OptionalServiceError {
        ServiceError why;
        const auto target = Save(bytes, mimeType, options, why);
        if (!target) return why;
        {
          std::lock_guard lock(mutex_);
          saved_.push_back(*target);
        }
        LogInfo(fmt::format("Gallery: saved {} bytes as '{}'.", bytes.size(),
                            PrintableForLog(target->lexically_relative(root_).string())));
        return std::nullopt;
      },
      GalleryClosed(),
      [done = std::move(done)](OptionalServiceError error) { done(!error, std::move(error)); });
}

}  // namespace quillora
