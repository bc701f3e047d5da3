#include "desktop/desktop_gallery.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "desktop/desktop_app_shell.h"
#include "desktop/service_answer.h"
#include "platform/log.h"

namespace quillora {
namespace {

constexpr std::size_t kMaxNameBytes = 200;  // leaves room for " (9999)" and the extension under NAME_MAX
constexpr int kMaxNameAttempts = 9999;

class DesktopMediaItem final : public MediaItem {
 public:
  DesktopMediaItem(std::filesystem::path path, ImageLimits limits)
      : path_(std::move(path)), limits_(limits) {}

  std::string name() const override { return path_.string(); }

  void LoadAsTexture(const ScriptComponent& requester,
                     ServiceResultCallback<std::shared_ptr<ImageTexture>> done) override {
    auto texture = std::make_shared<ImageTexture>(1, 1, path_.filename().string());
    const TextureStatus status = LoadImageFile(path_, *texture, limits_);
    if (!status) {
      PostAnswer(requester, [done = std::move(done), error = ServiceError(status.error().message)] {
        done(nullptr, error);
      });
      return;
    }
    PostAnswer(requester,
               [done = std::move(done), texture = std::move(texture)] { done(texture, std::nullopt); });
  }

 private:
  std::filesystem::path path_;
  ImageLimits limits_;
};

std::string SystemError(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Writes all of `bytes` to `fd` and syncs them; false with errno set on failure.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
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

}  // namespace

DesktopGallery::DesktopGallery(std::filesystem::path root, ImageLimits limits)
    : root_(std::move(root)), limits_(limits) {}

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
    items.push_back(std::make_shared<DesktopMediaItem>(std::move(path), limits_));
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

  // A temporary file first, so that a failed write never leaves a half-written picture under its name.
  std::string temporary = (folder / ".saving-XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    why = ServiceError(fmt::format("No file can be made in the album folder '{}': {}.", folder.string(),
                                   SystemError(errno)));
    return std::nullopt;
  }
  ::fchmod(fd, 0644);  // mkstemp makes it private; a picture in the gallery is not
  const bool written = WriteAll(fd, bytes);
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    why = ServiceError(fmt::format("Writing '{}{}' into album '{}' failed ({}); nothing was saved.", *base,
                                   extension, *album, SystemError(written ? errno : writeError)));
    return std::nullopt;
  }
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    const std::string name =
        attempt == 1 ? *base + extension : fmt::format("{} ({}){}", *base, attempt, extension);
    const std::filesystem::path target = folder / name;
    // link() refuses an existing name, so nothing already in the album can be replaced.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
      ::unlink(temporary.c_str());
      if (attempt > 1) {
        LogInfo(
            fmt::format("Gallery: '{}/{}{}' already exists and is kept; the new picture is saved as '{}/{}'.",
                        *album, *base, extension, *album, name));
      }
      return target;
    }
    if (errno != EEXIST) {
      const int linkError = errno;
      ::unlink(temporary.c_str());
      why = ServiceError(fmt::format("Saving '{}' into album '{}' failed ({}); nothing was saved.", name,
                                     *album, SystemError(linkError)));
      return std::nullopt;
    }
  }
  ::unlink(temporary.c_str());
  why = ServiceError(fmt::format("Album '{}' already holds {} pictures named '{}'; nothing was saved.",
                                 *album, kMaxNameAttempts, *base));
  return std::nullopt;
}

void DesktopGallery::SaveMedia(const ScriptComponent& requester, std::vector<std::uint8_t> bytes,
                               const std::string& mimeType, const GallerySaveOptions& options,
                               ServiceResultCallback<bool> done) {
  ServiceError why;
  const auto target = Save(bytes, mimeType, options, why);
  if (!target) {
    PostAnswer(requester, [done = std::move(done), why] { done(false, why); });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    saved_.push_back(*target);
  }
  LogInfo(fmt::format("Gallery: saved {} bytes as '{}'.", bytes.size(),
                      PrintableForLog(target->lexically_relative(root_).string())));
  PostAnswer(requester, [done = std::move(done)] { done(true, std::nullopt); });
}

}  // namespace quillora
