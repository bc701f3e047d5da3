/*
 * Drives the frame loop and refills the one Screen it owns. RunFrame takes the time, passes input
 * and hooks to the screen, rebuilds the UI, drains the main-thread queue and only then carries out
 * a requested screen change. SwitchScreen empties the screen and has the registered builder fill
 * it again. LoadScreen merely records a name, so a hook can call it without its own object being
 * freed while it runs.
 */
#include "engine/scene/engine.h"

#include <fmt/format.h>

#include "engine/text/font_library.h"
#include "platform/log.h"

namespace quillora {

Engine::Engine(EngineOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_shared<SteadyFrameClock>()),
      startSeconds_(clock_->Seconds()),
      screen_(std::make_unique<Screen>(*this)) {
  // Must come before the moves below: the accessors dereference these pointers without a check.
  UseAbsentDeviceServices(options);
  calendar_ = std::move(options.calendar);
  application_ = std::move(options.application);
  haptics_ = std::move(options.haptics);
  storeReview_ = std::move(options.storeReview);
  gallery_ = std::move(options.gallery);
  alertDialogs_ = std::move(options.alertDialogs);
  filePicker_ = std::move(options.filePicker);
  shareSheets_ = std::move(options.shareSheets);
  notifications_ = std::move(options.notifications);
  // The absent versions of these two need dispatcher_, which the options do not carry.
  ads_ = options.ads ? std::move(options.ads) : MakeAbsentAdsSdk(dispatcher_);
  consent_ = options.consent ? std::move(options.consent) : MakeAbsentConsentModule(dispatcher_);
}

Engine::~Engine() {
  // Components' destruction hooks may still use the engine, so the screen goes first.
  screen_->DestroyAll();
  screen_.reset();
}

FontLibrary& Engine::fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
  return *fonts_;
}

std::shared_ptr<Font> Engine::defaultFont() {
  if (!defaultFontTried_) {
    // Set before loading, so a failure is logged once and later calls return null without another
    // try.
    defaultFontTried_ = true;
    FontLoadResult result = fonts().LoadShipped("DejaVu Sans");
    if (result) {
      defaultFont_ = std::move(result.font);
    } else {
      LogError(fmt::format("The default font cannot be loaded: {}",
                           result.error ? result.error->message : std::string("unknown error")));
    }
  }
  return defaultFont_;
}

void Engine::RegisterScreen(std::string name, ScreenBuilder builder) {
  screens_.insert_or_assign(std::move(name), std::move(builder));
}

bool Engine::LoadScreenNow(std::string_view name) {
  // Checked before any teardown, so an unknown name leaves the current screen as it is.
  if (screens_.find(name) == screens_.end()) {
    LogError(fmt::format("Screen '{}' cannot be loaded: no screen of that name is registered.", name));
    return false;
  }
  SwitchScreen(std::string(name));
  return true;
}

void Engine::LoadScreen(std::string_view name) {
  // A later request in the same frame overwrites an earlier one.
  pendingScreen_ = name;
  screenChangePending_ = true;
}

void Engine::KeepUntilScreenUnloaded(std::shared_ptr<EngineObject> object) {
  screen_->Keep(std::move(object));
}

void Engine::SwitchScreen(const std::string& name) {
  screen_->DestroyAll();
  currentScreen_ = name;
  // Look the builder up again: a builder may have been replaced by the screen being torn down.
  if (auto it = screens_.find(name); it != screens_.end()) it->second(*screen_);
}

void Engine::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) {
  screen_->FindWithTag(tag, out);
}

void Engine::RunFrame() {
  ++frameCount_;
  // Subtracted in double and then narrowed: 1000.5 - 1000.25 gives 0.25. The value stays the same
  // for the whole frame.
  timeSinceStart_ = static_cast<float>(clock_->Seconds() - startSeconds_);

  uiServices_.DispatchPointer(*screen_);
  uiServices_.DispatchKeyboard();
  screen_->RunStartHooks();
  screen_->RunFrameHooks();
  ui_.Rebuild();
  dispatcher_.Drain();

  if (screenChangePending_) {
    // Cleared before the switch, so a LoadScreen call from a destroy hook or a builder stays
    // pending for the next frame.
    screenChangePending_ = false;
    const std::string name = std::move(pendingScreen_);
    LoadScreenNow(name);
  }
  screen_->CollectGarbage();
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

}  // namespace quillora
