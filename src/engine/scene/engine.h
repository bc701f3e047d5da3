#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/frame_clock.h"
#include "engine/scene3d/scene_physics.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_services.h"
#include "engine/ui/ui_toolkit.h"
#include "platform/engine_context.h"
#include "platform/main_thread_dispatcher.h"
#include "platform/text_events.h"

namespace quillora {

class Font;
class FontLibrary;

struct EngineOptions {
  EngineOptions() = default;
  // Only a clock: what most tests need (Engine engine{{clock}}).
  EngineOptions(std::shared_ptr<FrameClock> frameClock)  // NOLINT(google-explicit-constructor)
      : clock(std::move(frameClock)) {}

  // Defaults to the steady clock of the machine.
  std::shared_ptr<FrameClock> clock;
  // Device services; each one left empty is absent: it answers every request with an error.
  std::shared_ptr<Calendar> calendar;
  std::shared_ptr<Application> application;
  std::shared_ptr<Haptics> haptics;
  std::shared_ptr<StoreReviewPrompt> storeReview;
  std::shared_ptr<PhotoGallery> gallery;
  std::shared_ptr<AlertDialogs> alertDialogs;
  std::shared_ptr<FilePicker> filePicker;
  std::shared_ptr<ShareSheets> shareSheets;
  std::shared_ptr<LocalNotifications> notifications;
  // The ads SDK and its consent module; left empty, absent ones (absent_ads.cpp) answer every request
  // with an error.
  std::shared_ptr<AdsSdk> ads{};
  std::shared_ptr<ConsentModule> consent{};
};

// The absent ads SDK and consent module; they answer through `dispatcher`, as they have no thread.
std::shared_ptr<AdsSdk> MakeAbsentAdsSdk(MainThreadDispatcher& dispatcher);
std::shared_ptr<ConsentModule> MakeAbsentConsentModule(MainThreadDispatcher& dispatcher);

// Fills every device service left empty with the absent one (absent_device_services.cpp).
void UseAbsentDeviceServices(EngineOptions& options);

// Builds the objects and components of a screen.
using ScreenBuilder = std::function<void(Screen&)>;

// Our engine: owns the current screen, runs the frame loop and hands work to the main thread.
//
// One frame: the pointer's input, the keyboard's input, the start hooks of components that have not started,
// the per-frame hooks, the UI toolkit's rebuild, the main-thread queue, a pending screen change, and the
// release of what was destroyed.
class Engine final : public EngineContext {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Engine code reaches the concrete engine from a component's context; ours is the only implementation.
  static Engine& Of(EngineContext& context) { return static_cast<Engine&>(context); }

  Screen& screen() { return *screen_; }
  UiToolkit& ui() { return ui_; }
  // The pointer (scripted by tests: MoveTo, Press, Release take effect at the next frame), its event system
  // and the white texture of plain graphics.
  UiServices& uiServices() { return uiServices_; }
  PointerInput& pointer() override { return uiServices_.pointer(); }
  // The keyboard (scripted by tests: TypeText, PressKey, Paste take effect at the next frame) and the focus.
  KeyboardInput& keyboard() { return uiServices_.keyboard(); }
  // The fonts of this engine, made on first use.
  FontLibrary& fonts();
  // The font a label starts with (the shipped sans-serif family); null, after one error line, when it
  // cannot be found.
  std::shared_ptr<Font> defaultFont();

  void RegisterScreen(std::string name, ScreenBuilder builder);
  // Replaces the current screen at once, for start-up. False, with an error line, for an unknown name.
  bool LoadScreenNow(std::string_view name);
  const std::string& currentScreenName() const { return currentScreen_; }

  void RunFrame();
  void RunFrames(int count);

  // EngineContext
  float TimeSinceStart() const override { return timeSinceStart_; }
  long frameCount() const override { return frameCount_; }
  int targetFrameRate() const override { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
  void LoadScreen(std::string_view name) override;
  void KeepUntilScreenUnloaded(std::shared_ptr<EngineObject> object) override;
  MainThreadDispatcher& mainThread() override { return dispatcher_; }
  Physics3D& physics() override { return physics_; }
  void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) override;
  TextEvents& textEvents() override { return textEvents_; }
  Calendar& calendar() override { return *calendar_; }
  Application& application() override { return *application_; }
  Haptics& haptics() override { return *haptics_; }
  StoreReviewPrompt& storeReview() override { return *storeReview_; }
  PhotoGallery& gallery() override { return *gallery_; }
  AlertDialogs& alertDialogs() override { return *alertDialogs_; }
  FilePicker& filePicker() override { return *filePicker_; }
  ShareSheets& shareSheets() override { return *shareSheets_; }
  LocalNotifications& notifications() override { return *notifications_; }
  AdsSdk& ads() override { return *ads_; }
  ConsentModule& consent() override { return *consent_; }

 private:
  void SwitchScreen(const std::string& name);

  std::shared_ptr<FrameClock> clock_;
  double startSeconds_;
  float timeSinceStart_ = 0.0f;
  long frameCount_ = 0;
  int targetFrameRate_ = -1;

  MainThreadDispatcher dispatcher_;
  UiToolkit ui_;
  UiServices uiServices_;
  TextEvents textEvents_;
  std::unique_ptr<FontLibrary> fonts_;
  std::shared_ptr<Font> defaultFont_;
  bool defaultFontTried_ = false;
  std::map<std::string, ScreenBuilder, std::less<>> screens_;
  std::string currentScreen_;
  std::string pendingScreen_;
  bool screenChangePending_ = false;
  std::shared_ptr<Calendar> calendar_;
  std::shared_ptr<Application> application_;
  std::shared_ptr<Haptics> haptics_;
  std::shared_ptr<StoreReviewPrompt> storeReview_;
  std::shared_ptr<PhotoGallery> gallery_;
  std::shared_ptr<AlertDialogs> alertDialogs_;
  std::shared_ptr<FilePicker> filePicker_;
  std::shared_ptr<ShareSheets> shareSheets_;
  std::shared_ptr<LocalNotifications> notifications_;
  std::shared_ptr<AdsSdk> ads_;
  std::shared_ptr<ConsentModule> consent_;
  std::unique_ptr<Screen> screen_;
  // Reads the screen at each query, so it may sit anywhere among the members.
  ScenePhysics physics_{*this};
};

}  // namespace quillora
