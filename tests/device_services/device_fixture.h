#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "desktop/desktop_alert_dialogs.h"
#include "desktop/desktop_app_shell.h"
#include "desktop/desktop_calendar.h"
#include "desktop/desktop_file_picker.h"
#include "desktop/desktop_gallery.h"
#include "desktop/desktop_notifications.h"
#include "desktop/desktop_share_sheets.h"
#include "engine/scene/engine.h"
#include "shared/local_date_time.h"
#include "support/log_capture.h"

namespace quillora::testing {

// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillora-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline LocalDateTime At(int year, int month, int day, int hour, int minute, int second) {
  return *LocalDateTime::FromFields(year, month, day, hour, minute, second);
}

// An engine running the real desktop services: a fixed local clock in an English culture, folders of
// its own, scripted answers. The log is captured from the start.
class DeviceServicesTest : public ::testing::Test {
 protected:
  DeviceServicesTest() : engine(MakeOptions()) {}

  EngineOptions MakeOptions() {
    EngineOptions options;
    options.clock = frameClock;
    options.calendar = calendar;
    options.application = application;
    options.haptics = haptics;
    options.storeReview = storeReview;
    options.gallery = gallery;
    options.alertDialogs = dialogs;
    options.filePicker = filePicker;
    options.shareSheets = shareSheets;
    options.notifications = notifications;
    return options;
  }

  // Frames that each begin once the gallery's file work asked for so far is done, so that its answers come
  // in them, as on a machine whose disk keeps up with the frames.
  void FramesAfterTheGallery(Engine& on, int count = 1) {
    for (int i = 0; i < count; ++i) {
      gallery->WaitForIdle();
      on.RunFrame();
    }
  }

  // Lines written so far in their text form, then forgets them.
  std::vector<std::string> TakeLog() {
    auto texts = log.texts();
    log.clear();
    return texts;
  }

  LogCapture log;
  TempFolder folder;
  std::shared_ptr<ManualFrameClock> frameClock = std::make_shared<ManualFrameClock>();
  std::shared_ptr<FixedLocalClock> localClock = std::make_shared<FixedLocalClock>(At(2024, 3, 5, 14, 7, 9));
  std::shared_ptr<DesktopCalendar> calendar = std::make_shared<DesktopCalendar>(localClock, "en_US");
  std::shared_ptr<DesktopApplication> application = std::make_shared<DesktopApplication>();
  std::shared_ptr<DesktopHaptics> haptics = std::make_shared<DesktopHaptics>();
  std::shared_ptr<DesktopStoreReview> storeReview = std::make_shared<DesktopStoreReview>();
  std::shared_ptr<DesktopGallery> gallery = std::make_shared<DesktopGallery>(folder.path() / "gallery");
  std::shared_ptr<DesktopAlertDialogs> dialogs = std::make_shared<DesktopAlertDialogs>();
  std::shared_ptr<DesktopFilePicker> filePicker = std::make_shared<DesktopFilePicker>();
  std::shared_ptr<DesktopShareSheets> shareSheets =
      std::make_shared<DesktopShareSheets>(folder.path() / "outbox");
  std::shared_ptr<DesktopNotifications> notifications = std::make_shared<DesktopNotifications>();
  Engine engine;
};

}  // namespace quillora::testing
