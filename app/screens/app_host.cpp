#include "screens/app_host.h"

#include <utility>

#include "engine/scene/screen.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/text_field.h"
#include "engine/ui/keyboard_input.h"
#include "screens/app_screens.h"
#include "screens/kit.h"

namespace quillora::screens {

AppHost::AppHost(AppHostOptions options, std::shared_ptr<const AppAssets> assets)
    : assets_(std::move(assets)),
      gallery_(std::make_shared<DesktopGallery>(options.galleryFolder)),
      dialogs_(std::make_shared<DesktopAlertDialogs>()),
      filePicker_(std::make_shared<DesktopFilePicker>()),
      shareSheets_(std::make_shared<DesktopShareSheets>(options.shareOutbox)),
      notifications_(std::make_shared<DesktopNotifications>()),
      application_(std::make_shared<DesktopApplication>()),
      haptics_(std::make_shared<DesktopHaptics>()),
      storeReview_(std::make_shared<DesktopStoreReview>()),
      ads_({}, options.consent) {
  EngineOptions engineOptions(options.frameClock);
  engineOptions.calendar = std::make_shared<DesktopCalendar>(options.localClock, options.culture);
  engineOptions.application = application_;
  engineOptions.haptics = haptics_;
  engineOptions.storeReview = storeReview_;
  engineOptions.gallery = gallery_;
  engineOptions.alertDialogs = dialogs_;
  engineOptions.filePicker = filePicker_;
  engineOptions.shareSheets = shareSheets_;
  engineOptions.notifications = notifications_;
  engineOptions.ads = ads_.network;
  engineOptions.consent = ads_.consent;
  engine_ = std::make_unique<Engine>(std::move(engineOptions));
  RegisterAppScreens(*engine_, assets_);
}

AppHost::~AppHost() {
  // The screen's components withdraw from the SDK before its thread stops.
  engine_.reset();
}

void AppHost::Start() {
  engine_->LoadScreenNow(kFirstScreen);
  Settle();
}

bool AppHost::Settle(int maxFrames) {
  // The SDK's thread is held while a frame runs and let go between frames, so that its answers land
  // between frames, never while the screens' scripts read what they set; the gallery's worker is waited
  // for after each frame. The run is the same on a busy machine and an idle one.
  bool quiet = false;
  for (int i = 0; i < maxFrames; ++i) {
    ads_.thread->Pause();
    engine_->RunFrame();
    ads_.thread->Resume();
    ads_.Settle();
    // The gallery's file work runs on its own worker; its answers are due in the next frame.
    gallery_->WaitForIdle();
    if (engine_->mainThread().pending() != 0) {
      quiet = false;
    } else if (quiet) {
      return true;  // a second frame in a row that left nothing to do
    } else {
      quiet = true;
    }
  }
  return false;
}

SceneObject* AppHost::Find(std::string_view path) const {
  SceneObject* object = engine_->screen().Find(path);
  return object != nullptr && object->activeInHierarchy() ? object : nullptr;
}

bool AppHost::Tap(std::string_view path) {
  SceneObject* object = Find(path);
  if (object == nullptr) return false;
  TapAt(ScreenCentre(*object));
  return true;
}

bool AppHost::TypeInto(std::string_view path, std::initializer_list<std::string_view> lines) {
  SceneObject* object = Find(path);
  const TextField* field = object != nullptr ? object->FindComponent<TextField>() : nullptr;
  if (field == nullptr || !Tap(path)) return false;
  KeyboardInput& keyboard = engine_->keyboard();
  keyboard.PressKey(Key::End);
  for (std::size_t i = 0; i < field->text().size(); ++i) keyboard.PressKey(Key::Backspace);
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) keyboard.PressKey(Key::Enter);
    keyboard.TypeText(line);
    first = false;
  }
  Settle();
  return true;
}

bool AppHost::SetSlider(std::string_view path, float value) {
  SceneObject* object = Find(path);
  if (object != nullptr && object->FindComponent<Slider>() == nullptr) object = object->FindChild("Slider");
  const Slider* slider = object != nullptr ? object->FindComponent<Slider>() : nullptr;
  const SceneObject* track = object != nullptr ? object->FindChild("Track") : nullptr;
  if (slider == nullptr || track == nullptr || !object->activeInHierarchy()) return false;
  const Rectangle2D r = ScreenRect(*track);
  const float range = slider->maxValue() - slider->minValue();
  const float share = range > 0.0f ? (value - slider->minValue()) / range : 0.0f;
  TapAt({r.x + share * r.width, r.y + r.height / 2.0f});
  return true;
}

void AppHost::TapAt(Vector2D point) {
  PointerInput& pointer = engine_->pointer();
  pointer.MoveTo(point);
  pointer.Press();
  pointer.Release();
  Settle();
}

TextureResult<std::shared_ptr<ImageTexture>> AppHost::Picture() {
  return renderer_.Capture(*engine_, static_cast<std::int32_t>(kScreenWidth),
                           static_cast<std::int32_t>(kScreenHeight), theme::kPaper);
}

}  // namespace quillora::screens
