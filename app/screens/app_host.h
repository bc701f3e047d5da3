#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/ads/simulated_ads.h"
#include "desktop/desktop_alert_dialogs.h"
#include "desktop/desktop_app_shell.h"
#include "desktop/desktop_calendar.h"
#include "desktop/desktop_file_picker.h"
#include "desktop/desktop_gallery.h"
#include "desktop/desktop_notifications.h"
#include "desktop/desktop_share_sheets.h"
#include "engine/core/frame_clock.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "screens/assets.h"

namespace quillora::screens {

struct AppHostOptions {
  std::filesystem::path galleryFolder = "out/gallery";
  std::filesystem::path shareOutbox = "out/share";
  SimulatedConsentModule::Script consent{};
  // Null: the machine's clocks.
  std::shared_ptr<const LocalClock> localClock;
  std::shared_ptr<FrameClock> frameClock;
  std::string culture = "en_US";
};

// The app on a desktop without a window: the engine with every desktop service and the simulated ads,
// the screens registered, and a scripted user who taps what a person would tap.
class AppHost {
 public:
  AppHost(AppHostOptions options, std::shared_ptr<const AppAssets> assets);
  ~AppHost();
  AppHost(const AppHost&) = delete;
  AppHost& operator=(const AppHost&) = delete;

  // Opens the first screen and lets the consent pass finish.
  void Start();

  // Runs frames, letting the ads SDK and the gallery's worker answer between them, until two frames in a
  // row leave nothing for the main thread (at most `maxFrames`). False when it did not settle.
  bool Settle(int maxFrames = 60);

  // A live, shown object of the current screen by path ("Canvas/Save").
  SceneObject* Find(std::string_view path) const;
  // Taps the middle of the object at `path` and settles; false when it is not there or hidden.
  bool Tap(std::string_view path);
  // Taps the text field at `path`, clears it with Backspace and types `lines` with Enter between them
  // through the keyboard, then settles; false when the field is not there.
  bool TypeInto(std::string_view path, std::initializer_list<std::string_view> lines);
  // Taps the slider at `path` (or the slider of the row there) where the track shows `value`, and
  // settles; false when there is none.
  bool SetSlider(std::string_view path, float value);
  // Taps at a point of the screen (pixels, origin bottom-left) and settles.
  void TapAt(Vector2D point);

  // The current screen as the user sees it, 1080 x 1920.
  TextureResult<std::shared_ptr<ImageTexture>> Picture();

  Engine& engine() { return *engine_; }
  const std::string& screenName() const { return engine_->currentScreenName(); }
  DesktopGallery& gallery() { return *gallery_; }
  DesktopAlertDialogs& dialogs() { return *dialogs_; }
  DesktopFilePicker& filePicker() { return *filePicker_; }
  DesktopShareSheets& shareSheets() { return *shareSheets_; }
  DesktopNotifications& notifications() { return *notifications_; }
  DesktopApplication& application() { return *application_; }
  DesktopHaptics& haptics() { return *haptics_; }
  DesktopStoreReview& storeReview() { return *storeReview_; }
  SimulatedAds& ads() { return ads_; }

 private:
  std::shared_ptr<const AppAssets> assets_;
  std::shared_ptr<DesktopGallery> gallery_;
  std::shared_ptr<DesktopAlertDialogs> dialogs_;
  std::shared_ptr<DesktopFilePicker> filePicker_;
  std::shared_ptr<DesktopShareSheets> shareSheets_;
  std::shared_ptr<DesktopNotifications> notifications_;
  std::shared_ptr<DesktopApplication> application_;
  std::shared_ptr<DesktopHaptics> haptics_;
  std::shared_ptr<DesktopStoreReview> storeReview_;
  SimulatedAds ads_;
  // Last: its screen goes before the services and the SDK thread it uses.
  std::unique_ptr<Engine> engine_;
  Renderer renderer_;
};

}  // namespace quillora::screens
