#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/controls/text_field.h"
#include "platform/plain_text_label.h"
#include "platform/rich_text_label.h"
#include "screens/app_host.h"
#include "screens/app_screens.h"
#include "screens/studio_kit.h"
#include "shared/local_date_time.h"
#include "support/log_capture.h"

namespace quillora::testing {

// The shipped pictures, loaded once for every test.
inline std::shared_ptr<const screens::AppAssets> ShippedAssets() {
  static const std::shared_ptr<const screens::AppAssets> assets = [] {
    screens::AssetsResult loaded = screens::LoadAppAssets(screens::DefaultAssetsFolder());
    EXPECT_TRUE(loaded.assets.has_value()) << loaded.error;
    return loaded.assets ? std::make_shared<const screens::AppAssets>(std::move(*loaded.assets))
                         : std::make_shared<const screens::AppAssets>();
  }();
  return assets;
}

// A folder of its own for one test, removed afterwards.
class TestFolder {
 public:
  TestFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps two runs of the suite at once out of each other's folders.
    path_ = std::filesystem::temp_directory_path() / "quillora-app-tests" /
            (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The app on the desktop services with a fixed local time, its gallery and share outbox in a folder of
// the test, driven through the scripted pointer. The log is captured from the start.
class AppJourney : public ::testing::Test {
 protected:
  enum class Gallery { Working, Refusing };
  explicit AppJourney(SimulatedConsentModule::Script consent = {}, Gallery gallery = Gallery::Working)
      : host(Options(consent, gallery), ShippedAssets()) {}

  screens::AppHostOptions Options(const SimulatedConsentModule::Script& consent, Gallery gallery) {
    screens::AppHostOptions options;
    options.galleryFolder = folder.path() / "gallery";
    if (gallery == Gallery::Refusing) {
      // A file where the gallery's folder should be: no album can be made, every save fails.
      std::ofstream(options.galleryFolder) << "not a folder";
    }
    options.shareOutbox = folder.path() / "outbox";
    options.consent = consent;
    options.localClock = localClock;
    options.frameClock = frameClock;
    return options;
  }

  void Tap(std::string_view path) { ASSERT_TRUE(host.Tap(path)) << path << " on " << host.screenName(); }
  void TapTimes(std::string_view path, int times) {
    for (int i = 0; i < times; ++i) Tap(path);
  }

  screens::StudioScript& Script() {
    SceneObject* scripts = host.Find("Canvas/Scripts");
    screens::StudioScript* script =
        scripts != nullptr ? scripts->FindComponent<screens::StudioScript>() : nullptr;
    EXPECT_NE(script, nullptr) << "no studio script on " << host.screenName();
    return *script;
  }
  RichTextLabel& DesignText() { return *Script().designText; }

  void TypeLines(std::initializer_list<std::string_view> lines) {
    ASSERT_TRUE(host.TypeInto("Canvas/Text field", lines)) << "no text field on " << host.screenName();
  }

  // Runs frames until `done` holds (the gallery and the share sheet answer later).
  template <class Done>
  bool FramesUntil(Done done, int maxFrames = 60) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      host.Settle(1);
    }
    return done();
  }

  LogCapture log;
  TestFolder folder;
  std::shared_ptr<FixedLocalClock> localClock =
      std::make_shared<FixedLocalClock>(*LocalDateTime::FromFields(2026, 12, 30, 9, 41, 7));
  std::shared_ptr<ManualFrameClock> frameClock = std::make_shared<ManualFrameClock>();
  screens::AppHost host;
};

}  // namespace quillora::testing
