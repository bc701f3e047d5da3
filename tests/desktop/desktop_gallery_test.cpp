#include "desktop/desktop_gallery.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "desktop/requester.h"
#include "engine/scene/engine.h"
#include "engine/media/image_codec.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

class DesktopGalleryTest : public ::testing::Test {
 protected:
  DesktopGalleryTest() {
    std::string pattern = (fs::temp_directory_path() / "quillora-gallery-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    gallery = std::make_shared<DesktopGallery>(folder / "gallery");
    EngineOptions options;
    options.gallery = gallery;
    engine = std::make_unique<Engine>(options);
    requester = &engine->screen().CreateObject("Asker").AddComponent<testing::Requester>();
  }
  ~DesktopGalleryTest() override {
    engine.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::vector<std::uint8_t> Png(int width = 3, int height = 2) {
    ImageTexture texture(width, height);
    // Noise, so that a large picture stays large once compressed.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        state = state * 1664525u + 1013904223u;
        const auto b = static_cast<std::uint8_t>(state >> 24);
        texture.SetPixel32(x, y, {b, static_cast<std::uint8_t>(b ^ 0x5a), static_cast<std::uint8_t>(x), 255});
      }
    }
    return *EncodePng(texture);
  }

  struct SaveAnswer {
    bool answered = false;
    bool success = false;
    OptionalServiceError error;
  };
  SaveAnswer Save(const std::vector<std::uint8_t>& bytes, const std::string& type,
                  GallerySaveOptions options) {
    SaveAnswer answer;
    gallery->SaveMedia(*requester, bytes, type, options, [&](bool success, OptionalServiceError error) {
      answer = {true, success, std::move(error)};
    });
    EXPECT_FALSE(answer.answered) << "never inside the call";
    engine->RunFrame();
    EXPECT_TRUE(answer.answered);
    return answer;
  }

  // Every file under the gallery folder, relative to it.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    if (!fs::exists(gallery->root())) return out;
    for (const auto& entry : fs::recursive_directory_iterator(gallery->root())) {
      if (entry.is_regular_file()) out.push_back(entry.path().lexically_relative(gallery->root()).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  testing::LogCapture log;
  fs::path folder;
  std::shared_ptr<DesktopGallery> gallery;
  std::unique_ptr<Engine> engine;
  testing::Requester* requester = nullptr;
};

struct NameCase {
  const char* album;
  const char* file;
  const char* savedAs;  // null: refused
};

TEST_F(DesktopGalleryTest, NamesFromComponentsCannotLeaveTheirAlbum) {
  const std::string longName(201, 'x');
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
  EXPECT_FALSE(fs::exists(folder / "outside"));
}

TEST_F(DesktopGalleryTest, AnExistingPictureIsNeverOverwritten) {
  fs::create_directories(gallery->root() / "Logos");
  std::ofstream(gallery->root() / "Logos" / "Logo.png") << "keep me";
  EXPECT_TRUE(Save(Png(), "image/png", {"Logos", "Logo"}).success);
  EXPECT_TRUE(Save(Png(), "image/png", {"Logos", "Logo"}).success);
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
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(DesktopGalleryTest, AFailedWriteLeavesNothingHalfWritten) {
  const auto big = Png(256, 256);
  ASSERT_GT(big.size(), 1024u);
  fs::create_directories(gallery->root() / "Logos");
  SaveAnswer answer;
  {
    FileSizeLimit limit(1024);
    answer = Save(big, "image/png", {"Logos", "Logo"});
  }
  EXPECT_FALSE(answer.success);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->message,
            "Writing 'Logo.png' into album 'Logos' failed (File too large); nothing was saved.");
  EXPECT_TRUE(Files().empty()) << "neither the picture nor the temporary file";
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
    std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
  }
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
  EXPECT_EQ(texture, nullptr);
  engine->RunFrame();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(texture->height(), 4);
  EXPECT_TRUE(texture->isReadable());
  // The picture belongs to the requester's screen, not to whoever took the answer.
  const Ref<ImageTexture> loaded = texture.get();
  texture.reset();
  EXPECT_TRUE(IsAlive(loaded));
  EXPECT_EQ(engine->screen().keptCount(), 1u);

  gallery->SelectMedia(*requester, MediaSelectOptions::Images(1), [&](auto chosen, auto) { items = chosen; });
  engine->RunFrame();
  ASSERT_EQ(items.size(), 1u);
  OptionalServiceError loadError;
  items[0]->LoadAsTexture(*requester, [&](auto, OptionalServiceError error) { loadError = error; });
  engine->RunFrame();
  ASSERT_TRUE(loadError);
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
  DestroyComponent(*requester);
  engine->RunFrame();
  EXPECT_FALSE(answered);
  EXPECT_EQ(Files(), std::vector<std::string>{"Logos/x.png"});
}

}  // namespace
}  // namespace quillora
