/*
 * Runs the desktop gallery on a real temporary folder and checks which files a save leaves, what a
 * selection loads, and when the caller is answered. File work runs off the main thread and its
 * answers are delivered by a frame of the engine, so a test waits for the gallery to be idle and
 * then runs a frame before it looks at an answer. Three filesystem classes override parts of the
 * gallery's own to refuse hard links, hold writes back, or record the order of calls. The fixture
 * owns the folder and engine the tests share, and several tests make a second gallery beside the
 * fixture's own.
 */
#include "desktop/desktop_gallery.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "desktop/requester.h"
#include "engine/media/image_codec.h"
#include "engine/scene/engine.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

class DesktopGalleryTest : public ::testing::Test {
 protected:
  DesktopGalleryTest() {
    std::string pattern = (fs::temp_directory_path() / "quillora-gallery-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the X characters in the string's
    // own buffer, so the string is read back as the folder afterwards. A new folder for each test
    // keeps one test's files out of another's listings.
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    gallery = std::make_shared<DesktopGallery>(folder / "gallery");
    EngineOptions options;
    options.gallery = gallery;
    engine = std::make_unique<Engine>(options);
    requester = &engine->screen().CreateObject("Asker").AddComponent<testing::Requester>();
  }
  // The engine ends while the folder still exists. The removal takes an error code because the
  // other form throws, and an exception leaving a destructor would end the process.
  ~DesktopGalleryTest() override {
    engine.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // The seed is fixed, so the same size gives the same pixels on each call. The size is part of
  // what tests compare: pictures of different sizes can be told apart once they are saved.
  std::vector<std::uint8_t> Png(int width = 3, int height = 2) {
    ImageTexture texture(width, height);
    // Noise, so that a large picture stays large once compressed.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined. The top byte is taken
        // because the low bits of such a generator repeat after short cycles. The first step gives
        // 87628868, whose top byte is 5, so the first pixel is {5, 95, 0, 255}.
        state = state * 1664525u + 1013904223u;
        const auto b = static_cast<std::uint8_t>(state >> 24);
        texture.SetPixel32(x, y, {b, static_cast<std::uint8_t>(b ^ 0x5a), static_cast<std::uint8_t>(x), 255});
      }
    }
    return *EncodePng(texture);
  }

  // Keeps "answered" apart from "success", so that a refusal can be told from an answer that has
  // not come yet.
  struct SaveAnswer {
    bool answered = false;
    bool success = false;
    OptionalServiceError error;
  };
  SaveAnswer Save(const std::vector<std::uint8_t>& bytes, const std::string& type,
                  GallerySaveOptions options) {
    return Save(*gallery, bytes, type, std::move(options));
  }
  // Asks for a save and sees it through to its answer. Waiting for idle comes before the frame:
  // the other way round, the frame could pass before the file work had an answer to deliver. The
  // callback writes to a local variable by reference, so the answer has to arrive before this
  // returns.
  SaveAnswer Save(DesktopGallery& on, const std::vector<std::uint8_t>& bytes, const std::string& type,
                  GallerySaveOptions options) {
    SaveAnswer answer;
    on.SaveMedia(*requester, bytes, type, options, [&](bool success, OptionalServiceError error) {
      answer = {true, success, std::move(error)};
    });
    EXPECT_FALSE(answer.answered) << "never inside the call";
    on.WaitForIdle();
    engine->RunFrame();
    EXPECT_TRUE(answer.answered);
    return answer;
  }

  // The file work asked for so far is done, and its answers have come on the main thread.
  void Settle() {
    gallery->WaitForIdle();
    engine->RunFrame();
  }

  // Every file under the gallery folder, relative to it.
  std::vector<std::string> Files() const { return Files(gallery->root()); }
  // A folder that does not exist counts as empty, since the iterator would throw on it. The result
  // is sorted because a directory walk has no fixed order. Leftover temporary files are listed
  // like any other regular file, while empty albums are not.
  static std::vector<std::string> Files(const fs::path& root) {
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) out.push_back(entry.path().lexically_relative(root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // A file that cannot be opened reads as empty, so comparing it with a real picture's bytes fails
  // the test.
  static std::vector<std::uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path PictureFile(const char* name, int width, int height) {
    fs::create_directories(folder / "pictures");
    const fs::path path = folder / "pictures" / name;
    const auto bytes = Png(width, height);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and is complete when its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  testing::LogCapture log;
  fs::path folder;
  std::shared_ptr<DesktopGallery> gallery;
  std::unique_ptr<Engine> engine;
  // Points to a component that lives in the engine's screen, so it must not be used once the
  // engine is reset or the component is destroyed.
  testing::Requester* requester = nullptr;
};

struct NameCase {
  const char* album;
  const char* file;
  const char* savedAs;  // null: refused
};

TEST_F(DesktopGalleryTest, NamesFromComponentsCannotLeaveTheirAlbum) {
  // One case below holds a pointer into this string, so it has to stay alive and unchanged for the
  // whole loop. Its 201 characters are refused rather than cut short.
  const std::string longName(201, 'x');
  // Slashes, backslashes, newlines and leading dots become underscores, one for one: the six
  // characters "../../" before "escape" give six underscores. The dot inside "Logo.v2" stays, and
  // .png is added after it. An empty album or file name is refused instead of being replaced.
  const NameCase cases[] = {
      {"Logos", "Logo-1", "Logos/Logo-1.png"},
      {"../outside", "Logo", "___outside/Logo.png"},
      {"/etc", "passwd", "_etc/passwd.png"},
      {"Logos", "../../escape", "Logos/______escape.png"},
      {"..", "x", "__/x.png"},
      {".hidden", "x", "_hidden/x.png"},
      {"Logos", "a\\b\nc", "Logos/a_b_c.png"},
      {"Logos", "Logo.v2", "Logos/Logo.v2.png"},
      {"", "x", nullptr},
      {"Logos", "", nullptr},
      {"Logos", longName.c_str(), nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.album) + " / " + c.file);
    std::error_code ignored;
    // Emptying the root between cases means the listing holds just what this case saved, and the
    // gallery has to create its folders again.
    fs::remove_all(gallery->root(), ignored);
    const SaveAnswer answer = Save(Png(), "image/png", {c.album, c.file});
    if (c.savedAs == nullptr) {
      EXPECT_FALSE(answer.success);
      ASSERT_TRUE(answer.error);
      EXPECT_NE(answer.error->message.find("name"), std::string::npos) << answer.error->message;
      EXPECT_TRUE(Files().empty());
    } else {
      EXPECT_TRUE(answer.success);
      EXPECT_FALSE(answer.error);
      EXPECT_EQ(Files(), std::vector<std::string>{c.savedAs});
    }
  }
  // Joined as it stands, the album "../outside" would have ended up here, beside the gallery's
  // root.
  EXPECT_FALSE(fs::exists(folder / "outside"));
}

TEST_F(DesktopGalleryTest, AnExistingPictureIsNeverOverwritten) {
  fs::create_directories(gallery->root() / "Logos");
  // The file in the way holds plain text, so an overwrite would show in its contents and not just
  // in the list of names.
  std::ofstream(gallery->root() / "Logos" / "Logo.png") << "keep me";
  EXPECT_TRUE(Save(Png(), "image/png", {"Logos", "Logo"}).success);
  EXPECT_TRUE(Save(Png(), "image/png", {"Logos", "Logo"}).success);
  // In the sorted list the numbered names come first, because a space sorts before a dot.
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"Logos/Logo (2).png", "Logos/Logo (3).png", "Logos/Logo.png"}));
  std::ifstream kept(gallery->root() / "Logos" / "Logo.png");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");
  const auto lines = log.texts();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "[info] Gallery: 'Logos/Logo.png' already exists and is kept; the new picture is saved as "
                "'Logos/Logo (2).png'."),
      lines.end());
}

TEST_F(DesktopGalleryTest, TheTypeMustBeAPictureTypeAndMatchTheBytes) {
  ImageTexture texture(2, 2);
  const auto jpeg = *EncodeJpeg(texture);
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* type;
    const char* savedAs;
  };
  // The declared type and the bytes have to agree: JPEG bytes are accepted as image/jpeg and
  // refused as image/png. A real PNG is refused as text/plain, and three stray bytes are refused
  // as a PNG. The saved extension for image/jpeg is .jpg.
  const Case cases[] = {
      {jpeg, "image/jpeg", "Logos/a.jpg"},
      {jpeg, "image/png", nullptr},
      {Png(), "text/plain", nullptr},
      {{1, 2, 3}, "image/png", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::error_code ignored;
    fs::remove_all(gallery->root(), ignored);
    const SaveAnswer answer = Save(c.bytes, c.type, {"Logos", "a"});
    EXPECT_EQ(answer.success, c.savedAs != nullptr);
    EXPECT_EQ(answer.error.has_value(), c.savedAs == nullptr);
    EXPECT_EQ(Files(), c.savedAs ? std::vector<std::string>{c.savedAs} : std::vector<std::string>{});
  }
}

// A full disk, for real: the process may write no more than a few bytes into any file.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG instead, the "File too large" in the expected message.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Lowering the soft limit alone lets the destructor raise it again without privileges, because
    // the hard limit stays where it was. The limit holds for the whole process, so it reaches the
    // gallery's writes on their own thread too.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the handler comes back; in the other order, a write in between
    // could still raise a signal that ends the process.
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(DesktopGalleryTest, AFailedWriteLeavesNothingHalfWritten) {
  const auto big = Png(256, 256);
  // The picture must be larger than the limit set below, or the write would succeed and the test
  // would show nothing.
  ASSERT_GT(big.size(), 1024u);
  fs::create_directories(gallery->root() / "Logos");
  SaveAnswer answer;
  {
    // The block ends the limit before the checks run, because it would also cut off whatever file
    // the test's own output goes to.
    FileSizeLimit limit(1024);
    answer = Save(big, "image/png", {"Logos", "Logo"});
  }
  EXPECT_FALSE(answer.success);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->message,
            "Writing 'Logo.png' into album 'Logos' failed (File too large); nothing was saved.");
  EXPECT_TRUE(Files().empty()) << "neither the picture nor the temporary file";
  // The same picture under the same name is saved once the limit is gone, so the failure left
  // nothing behind that blocks the gallery.
  EXPECT_TRUE(Save(big, "image/png", {"Logos", "Logo"}).success) << "and the next save works";
}

TEST_F(DesktopGalleryTest, SelectionGivesScriptedPicturesUpToTheLimitAndLoadsThem) {
  fs::create_directories(folder / "pictures");
  const fs::path good = folder / "pictures" / "cat.png";
  const fs::path broken = folder / "pictures" / "broken.png";
  {
    const auto bytes = Png(5, 4);
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file starts with the PNG signature and goes on with garbage, so its opening bytes look
    // right and it fails when it is decoded.
    std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
  }
  // The scripted answers are used up in order, one for each SelectMedia call: first two pictures
  // of which one may be chosen, then the broken one, then an error. The fourth call below finds
  // nothing left.
  gallery->ScriptSelection({good, broken});
  gallery->ScriptSelection({broken});
  gallery->ScriptSelectionError(ServiceError("The user has not allowed access to the pictures.", 3));

  std::vector<std::shared_ptr<MediaItem>> items;
  gallery->SelectMedia(*requester, MediaSelectOptions::Images(1),
                       [&](auto chosen, OptionalServiceError error) {
                         EXPECT_FALSE(error);
                         items = std::move(chosen);
                       });
  engine->RunFrame();
  ASSERT_EQ(items.size(), 1u) << "at most the options' count";
  std::shared_ptr<ImageTexture> texture;
  items[0]->LoadAsTexture(*requester, [&](auto loaded, OptionalServiceError error) {
    EXPECT_FALSE(error);
    texture = std::move(loaded);
  });
  // The load is still pending here, and Settle brings its answer.
  EXPECT_EQ(texture, nullptr);
  Settle();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(texture->height(), 4);
  EXPECT_TRUE(texture->isReadable());
  // The picture belongs to the requester's screen, not to whoever took the answer.
  const Ref<ImageTexture> loaded = texture.get();
  // This gives up the test's own share of the texture. It is still alive afterwards because the
  // screen keeps it, which the kept count of 1 confirms.
  texture.reset();
  EXPECT_TRUE(IsAlive(loaded));
  EXPECT_EQ(engine->screen().keptCount(), 1u);

  gallery->SelectMedia(*requester, MediaSelectOptions::Images(1), [&](auto chosen, auto) { items = chosen; });
  engine->RunFrame();
  ASSERT_EQ(items.size(), 1u);
  OptionalServiceError loadError;
  items[0]->LoadAsTexture(*requester, [&](auto, OptionalServiceError error) { loadError = error; });
  Settle();
  ASSERT_TRUE(loadError);
  // A failed load names the file, so the message is searched for the path of the broken picture.
  EXPECT_NE(loadError->message.find(broken.string()), std::string::npos) << loadError->message;

  OptionalServiceError selectError;
  gallery->SelectMedia(*requester, MediaSelectOptions::Images(1),
                       [&](auto, OptionalServiceError error) { selectError = error; });
  engine->RunFrame();
  ASSERT_TRUE(selectError);
  EXPECT_EQ(selectError->ToString(), "The user has not allowed access to the pictures. (code 3)");

  bool answered = false;
  gallery->SelectMedia(*requester, MediaSelectOptions::Images(1),
                       [&](auto chosen, OptionalServiceError error) {
                         answered = true;
                         EXPECT_TRUE(chosen.empty()) << "nothing scripted: the user chose nothing";
                         EXPECT_FALSE(error);
                       });
  engine->RunFrame();
  EXPECT_TRUE(answered);
}

TEST_F(DesktopGalleryTest, APictureOverTheLimitsIsRefusedWithTheLimitNamed) {
  const fs::path path = folder / "wide.png";
  {
    const auto bytes = Png(40, 2);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ImageLimits limits;
  // The picture is 40 wide and 2 high, so its width alone breaks the limit of 32. The selection
  // still hands it over as an item; the refusal comes when it is loaded, and its message gives
  // both numbers.
  limits.maxSide = 32;
  DesktopGallery strict(folder / "strict", limits);
  strict.ScriptSelection({path});
  std::vector<std::shared_ptr<MediaItem>> items;
  strict.SelectMedia(*requester, MediaSelectOptions::Images(1), [&](auto chosen, auto) { items = chosen; });
  engine->RunFrame();
  ASSERT_EQ(items.size(), 1u);
  OptionalServiceError error;
  std::shared_ptr<ImageTexture> texture;
  items[0]->LoadAsTexture(*requester, [&](auto loaded, OptionalServiceError e) {
    texture = loaded;
    error = e;
  });
  strict.WaitForIdle();
  engine->RunFrame();
  EXPECT_EQ(texture, nullptr);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("40"), std::string::npos) << error->message;
  EXPECT_NE(error->message.find("32"), std::string::npos) << error->message;
}

TEST_F(DesktopGalleryTest, AnswersForADestroyedRequesterAreDropped) {
  bool answered = false;
  gallery->SaveMedia(*requester, Png(), "image/png", {"Logos", "x"}, [&](bool, auto) { answered = true; });
  gallery->SelectMedia(*requester, MediaSelectOptions::Images(1), [&](auto, auto) { answered = true; });
  // The requester goes before a frame has run, so both answers are still outstanding. The save
  // itself does not depend on it: the file is written, and just the callback is dropped.
  DestroyComponent(*requester);
  Settle();
  EXPECT_FALSE(answered);
  EXPECT_EQ(Files(), std::vector<std::string>{"Logos/x.png"});
}

// A filesystem that makes no hard links (FAT, some mounts): link() fails as it does there; with
// `renameError`, a rename that must not replace fails too, as on a filesystem that cannot make one.
class NoHardLinks final : public GalleryFileSystem {
 public:
  explicit NoHardLinks(int error, int renameError = 0) : error_(error), renameError_(renameError) {}
  int Link(const char*, const char*) override {
    ++links;
    // Sets errno as a failed system call would, because the error code is how the caller learns
    // why the link was refused.
    errno = error_;
    return -1;
  }
  int RenameNoReplace(const char* from, const char* to) override {
    // Counted before the outcome is decided, so a rename that finds its name taken counts as well
    // as one that succeeds.
    ++renames;
    if (renameError_ == 0) return GalleryFileSystem::RenameNoReplace(from, to);
    errno = renameError_;
    return -1;
  }
  // Atomic because the gallery's file work raises these counters on its own thread while the test
  // reads them on the main one.
  std::atomic<int> links{0};
  std::atomic<int> renames{0};

 private:
  int error_;
  int renameError_;
};

struct LinkErrorCase {
  const char* name;
  int error;
  int renameError;
};

void PrintTo(const LinkErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture is already a Test, so just the parameter interface is added; TestWithParam would
// bring in a second Test base.
class WithoutHardLinks : public DesktopGalleryTest, public ::testing::WithParamInterface<LinkErrorCase> {};

TEST_P(WithoutHardLinks, SavesNeverOverwriteAPictureNorLeaveATemporaryFile) {
  auto files = std::make_shared<NoHardLinks>(GetParam().error, GetParam().renameError);
  DesktopGallery fat(folder / "fat", {}, files);
  fs::create_directories(fat.root() / "Logos");
  std::ofstream(fat.root() / "Logos" / "Logo.png") << "keep me";
  // The two pictures differ in size, so the contents show which save took which name.
  const auto first = Png(3, 2);
  const auto second = Png(5, 4);
  const SaveAnswer answer = Save(fat, first, "image/png", {"Logos", "Logo"});
  EXPECT_TRUE(answer.success);
  // The streamed message is evaluated just when the check fails, so the error is not dereferenced
  // when there is none.
  EXPECT_FALSE(answer.error) << answer.error->message;
  EXPECT_TRUE(Save(fat, second, "image/png", {"Logos", "Logo"}).success);
  EXPECT_EQ(Files(fat.root()),
            (std::vector<std::string>{"Logos/Logo (2).png", "Logos/Logo (3).png", "Logos/Logo.png"}))
      << "no temporary file is left either";
  EXPECT_EQ(Read(fat.root() / "Logos" / "Logo (2).png"), first);
  EXPECT_EQ(Read(fat.root() / "Logos" / "Logo (3).png"), second);
  const auto kept = Read(fat.root() / "Logos" / "Logo.png");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me");
  EXPECT_EQ(files->links, 1) << "the album is known to have no hard links after the first refusal";
}

// The first three cases refuse links with different error codes but still allow a rename that does
// not replace. The last one refuses that as well, so the save has to succeed without either.
INSTANTIATE_TEST_SUITE_P(LinkErrors, WithoutHardLinks,
                         ::testing::Values(LinkErrorCase{"NotPermittedAsOnFat", EPERM, 0},
                                           LinkErrorCase{"NotSupported", EOPNOTSUPP, 0},
                                           LinkErrorCase{"NotImplemented", ENOSYS, 0},
                                           LinkErrorCase{"NeitherLinkNorRename", EPERM, EINVAL}),
                         [](const ::testing::TestParamInfo<LinkErrorCase>& p) { return p.param.name; });

// Without hard links the picture is written under a temporary name and renamed into place, so a write
// that fails (or a crash during it) never leaves a half-written picture under the final name.
TEST_F(DesktopGalleryTest, WithoutHardLinksThePictureIsRenamedIntoPlaceOnceWhole) {
  auto files = std::make_shared<NoHardLinks>(EPERM);
  DesktopGallery fat(folder / "fat", {}, files);
  const auto picture = Png(3, 2);
  ASSERT_TRUE(Save(fat, picture, "image/png", {"Logos", "Logo"}).success);
  ASSERT_TRUE(Save(fat, picture, "image/png", {"Logos", "Logo"}).success);
  EXPECT_EQ(Files(fat.root()), (std::vector<std::string>{"Logos/Logo (2).png", "Logos/Logo.png"}));
  EXPECT_EQ(files->links, 1);
  // The first save needs one rename and the second needs two, which makes three.
  EXPECT_EQ(files->renames, 3) << "the second save renames onto the taken name once, then the free one";
}

TEST_F(DesktopGalleryTest, AFailedWriteWithoutHardLinksLeavesNothingHalfWritten) {
  // With both links and renames refused, the picture is written straight under its final name. A
  // failed write then leaves a partial file under that name, which the gallery has to remove
  // itself.
  DesktopGallery fat(folder / "fat", {}, std::make_shared<NoHardLinks>(EPERM, EINVAL));
  const auto big = Png(256, 256);
  fs::create_directories(fat.root() / "Logos");
  SaveAnswer answer;
  {
    FileSizeLimit limit(1024);
    answer = Save(fat, big, "image/png", {"Logos", "Logo"});
  }
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->message,
            "Writing 'Logo.png' into album 'Logos' failed (File too large); nothing was saved.");
  EXPECT_TRUE(Files(fat.root()).empty()) << "the picture begun under its name is removed";
  EXPECT_TRUE(Save(fat, big, "image/png", {"Logos", "Logo"}).success);
  // The second attempt gets the plain name and not "(2)", so the failed one gave its name back.
  EXPECT_EQ(Files(fat.root()), std::vector<std::string>{"Logos/Logo.png"});
}

// A disk that holds every write until the test lets it go, and tells on which thread writes ran.
class HeldDisk final : public GalleryFileSystem {
 public:
  bool WriteAndSync(int fd, std::span<const std::uint8_t> bytes) override {
    {
      // The lock covers the announcement and the wait, and is let go before the real write, so
      // writer() and Release() are not held up by the disk.
      std::unique_lock lock(mutex_);
      writer_ = std::this_thread::get_id();
      writing_ = true;
      // One condition variable serves two waits, for a write that has begun and for the release,
      // so all waiters are woken and each checks its own flag.
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
    return GalleryFileSystem::WriteAndSync(fd, bytes);
  }
  void WaitUntilWriting() {
    std::unique_lock lock(mutex_);
    // The flag is checked before waiting, so a write that began earlier is not missed and this
    // returns at once.
    changed_.wait(lock, [this] { return writing_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    // The flag stays set, so later writes pass straight through.
    released_ = true;
    changed_.notify_all();
  }
  std::thread::id writer() {
    std::lock_guard lock(mutex_);
    return writer_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool writing_ = false;
  bool released_ = false;
  std::thread::id writer_;
};

TEST_F(DesktopGalleryTest, ASlowDiskDoesNotHoldUpTheFramesAndTheAnswersComeLaterOnTheMainThread) {
  auto disk = std::make_shared<HeldDisk>();
  DesktopGallery slow(folder / "slow", {}, disk);
  // Declared after the gallery, so that a failed expectation below never leaves its end waiting.
  struct ReleaseAtEnd {
    HeldDisk& disk;
    // When the test has already released the disk, this sets the same flag again and changes
    // nothing.
    ~ReleaseAtEnd() { disk.Release(); }
  } releaseAtEnd{*disk};
  const std::thread::id mainThread = std::this_thread::get_id();

  bool saved = false;
  std::thread::id answeredOn;
  slow.SaveMedia(*requester, Png(), "image/png", {"Logos", "Logo"},
                 [&](bool success, OptionalServiceError e) {
                   saved = success && !e;
                   answeredOn = std::this_thread::get_id();
                 });
  // From here on the save is certainly under way and held, so the frames below really run during a
  // write.
  disk->WaitUntilWriting();
  // A picture picked meanwhile is loaded behind the held save, off the main thread too.
  slow.ScriptSelection({PictureFile("cat.png", 5, 4)});
  std::vector<std::shared_ptr<MediaItem>> items;
  slow.SelectMedia(*requester, MediaSelectOptions::Images(1), [&](auto chosen, auto) { items = chosen; });
  // Picking a picture needs no file work, so one frame delivers the item even while the disk is
  // held. Loading it does need file work, so the texture stays null until the release.
  engine->RunFrame();
  ASSERT_EQ(items.size(), 1u);
  std::shared_ptr<ImageTexture> texture;
  items[0]->LoadAsTexture(*requester, [&](auto loaded, auto) { texture = loaded; });
  engine->RunFrames(3);
  EXPECT_FALSE(saved) << "frames went on while the disk held the write";
  EXPECT_EQ(texture, nullptr);

  disk->Release();
  slow.WaitForIdle();
  EXPECT_FALSE(saved) << "the answer waits for the main thread's next frame";
  engine->RunFrame();
  EXPECT_TRUE(saved);
  EXPECT_EQ(answeredOn, mainThread);
  // The write ran on another thread, while the answer above came on the main one.
  EXPECT_NE(disk->writer(), mainThread);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(Files(slow.root()), std::vector<std::string>{"Logos/Logo.png"});
}

// A disk that does what the real one does and keeps the order of the calls; the folder sync can fail.
class RecordingDisk final : public GalleryFileSystem {
 public:
  explicit RecordingDisk(int folderSyncError = 0) : folderSyncError_(folderSyncError) {}
  int Link(const char* existing, const char* name) override {
    // Recorded before the real call, so an attempt that finds the name taken counts too. Just the
    // file name of the new link is kept, which leaves the changing temporary paths out of the
    // expected list.
    calls.push_back("link " + fs::path(name).filename().string());
    return GalleryFileSystem::Link(existing, name);
  }
  bool WriteAndSync(int fd, std::span<const std::uint8_t> bytes) override {
    calls.push_back("write and sync");
    return GalleryFileSystem::WriteAndSync(fd, bytes);
  }
  bool SyncFolder(const fs::path& folder) override {
    calls.push_back("sync " + folder.filename().string());
    if (folderSyncError_ == 0) return GalleryFileSystem::SyncFolder(folder);
    errno = folderSyncError_;
    return false;
  }
  long Links() const {
    return std::count_if(calls.begin(), calls.end(),
                         [](const std::string& c) { return c.starts_with("link"); });
  }
  // Read by the test only after the gallery's WaitForIdle.
  std::vector<std::string> calls;

 private:
  int folderSyncError_;
};

struct FolderSyncCase {
  const char* name;
  int error;
  const char* failure;  // null: the save succeeds
};

void PrintTo(const FolderSyncCase& c, std::ostream* os) {
  *os << c.name;
}

class FolderSync : public DesktopGalleryTest, public ::testing::WithParamInterface<FolderSyncCase> {};

// The order is what keeps a saved picture whole after a power cut: the bytes are synced before the
// final name exists, and the folder that holds the name is synced last.
TEST_P(FolderSync, FollowsTheLinkAndASaveIsReportedOnlyOnceItsNameIsOnTheDisk) {
  auto disk = std::make_shared<RecordingDisk>(GetParam().error);
  DesktopGallery synced(folder / "synced", {}, disk);
  const SaveAnswer answer = Save(synced, Png(), "image/png", {"Logos", "Logo"});
  EXPECT_EQ(disk->calls, (std::vector<std::string>{"write and sync", "link Logo.png", "sync Logos"}));
  if (GetParam().failure == nullptr) {
    EXPECT_TRUE(answer.success);
    EXPECT_FALSE(answer.error);
    EXPECT_EQ(synced.saved().size(), 1u);
  } else {
    EXPECT_FALSE(answer.success);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->message, GetParam().failure);
    // After a failed folder sync the picture is left out of the saved list, even though its file
    // has been written under the final name.
    EXPECT_TRUE(synced.saved().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FolderSync,
    ::testing::Values(FolderSyncCase{"Synced", 0, nullptr},
                      // Some filesystems cannot sync a folder at all; that is no failure of the save.
                      FolderSyncCase{"NotSupportedByTheFilesystem", EINVAL, nullptr},
                      FolderSyncCase{
                          "DiskError", EIO,
                          "The picture was written as 'Logos/Logo.png', but the album folder could "
                          "not be synced (Input/output error), so it may not survive a power cut."}),
    [](const ::testing::TestParamInfo<FolderSyncCase>& p) { return p.param.name; });

TEST_F(DesktopGalleryTest, EachSameNameSaveTriesOneNameOnceTheNameWasTaken) {
  auto disk = std::make_shared<RecordingDisk>();
  DesktopGallery counted(folder / "counted", {}, disk);
  constexpr int kSaves = 30;
  const auto bytes = Png();
  for (int i = 0; i < kSaves; ++i) ASSERT_TRUE(Save(counted, bytes, "image/png", {"Logos", "Logo"}).success);
  // The first save takes the name, the second finds it taken and tries "(2)", every later one its own number.
  EXPECT_EQ(disk->Links(), kSaves + 1);
  const auto files = Files(counted.root());
  EXPECT_EQ(files.size(), static_cast<std::size_t>(kSaves));
  // The first picture has no number and the second is "(2)", so the thirtieth is "(30)".
  EXPECT_EQ(counted.saved().back(), counted.root() / "Logos" / "Logo (30).png");
}

TEST_F(DesktopGalleryTest, AnAlbumWithTenThousandPicturesOfOneNameStillTakesAnother) {
  const fs::path album = gallery->root() / "Logos";
  fs::create_directories(album);
  std::ofstream(album / "Logo.png") << "first";
  // Empty files will do, because just their names are in the way. Together with Logo.png they make
  // 10,000. This gallery saved none of them, so it has to find the first free number, 10001, by
  // itself.
  for (int n = 2; n <= 10'000; ++n) std::ofstream(album / ("Logo (" + std::to_string(n) + ").png"));
  EXPECT_TRUE(Save(Png(), "image/png", {"Logos", "Logo"}).success);
  EXPECT_TRUE(Save(Png(), "image/png", {"Logos", "Logo"}).success);
  EXPECT_EQ(gallery->saved(),
            (std::vector<fs::path>{album / "Logo (10001).png", album / "Logo (10002).png"}));
}

TEST_F(DesktopGalleryTest, TheGallerysEndFinishesEverySaveAskedForAndItsAnswersStillCome) {
  auto ending = std::make_shared<DesktopGallery>(folder / "ending");
  ending->ScriptSelection({PictureFile("cat.png", 5, 4)});
  std::vector<std::shared_ptr<MediaItem>> items;
  ending->SelectMedia(*requester, MediaSelectOptions::Images(1), [&](auto chosen, auto) { items = chosen; });
  engine->RunFrame();
  ASSERT_EQ(items.size(), 1u);

  int saved = 0;
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int i = 0; i < 3; ++i) {
    // The widths 4, 5 and 6 make the pictures differ, so reading the files back shows that the
    // saves ran in the order they were asked for.
    pictures.push_back(Png(4 + i, 3));
    ending->SaveMedia(*requester, pictures.back(), "image/png", {"Logos", "Logo"},
                      [&](bool success, auto) { saved += success ? 1 : 0; });
  }
  ending.reset();  // at once, with the saves most likely still queued
  // The files are checked right after the reset, with no wait and no frame, so the gallery's end
  // itself has to finish the queued saves.
  EXPECT_EQ(Files(folder / "ending"),
            (std::vector<std::string>{"Logos/Logo (2).png", "Logos/Logo (3).png", "Logos/Logo.png"}));
  EXPECT_EQ(Read(folder / "ending" / "Logos" / "Logo.png"), pictures[0]);
  EXPECT_EQ(Read(folder / "ending" / "Logos" / "Logo (3).png"), pictures[2]);
  // The answers do not go away with the gallery: one frame of the engine delivers all three.
  engine->RunFrame();
  EXPECT_EQ(saved, 3);

  OptionalServiceError loadError;
  // The item outlives its gallery. Loading it now gives an error through the callback in the next
  // frame, rather than silence.
  items[0]->LoadAsTexture(*requester, [&](auto, OptionalServiceError error) { loadError = error; });
  engine->RunFrame();
  ASSERT_TRUE(loadError) << "a picture picked from a gallery that has ended cannot load";
  EXPECT_EQ(loadError->message, "The gallery has been closed; nothing was done.");
}

}  // namespace
}  // namespace quillora
