#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "desktop/window/window_events.h"
#include "engine/render/renderer.h"
#include "platform/ads_sdk.h"
#include "platform/pointer_input.h"
#include "shared/colour.h"

namespace quillora {

class DesktopWindow;
class Engine;
class ServicePanels;

// Where the window's keyboard goes: the focused text field of the app.
class TextInputTarget {
 public:
  virtual ~TextInputTarget() = default;
  virtual void InsertText(std::string_view text) = 0;
  // The clipboard's text, which may hold line breaks.
  virtual void Paste(std::string_view text) = 0;
  // An input method's text being composed, shown but not yet committed; empty when composition ends.
  virtual void Compose(std::string_view text) = 0;
  virtual void Backspace() = 0;
  virtual void Delete() = 0;
  virtual void Enter() = 0;
  virtual void CaretLeft() = 0;
  virtual void CaretRight() = 0;
  virtual void CaretHome() = 0;
  virtual void CaretEnd() = 0;
};

struct WindowLoopHooks {
  // The app went to the background or came back (changes only).
  std::function<void(AppState)> appState;
  // Once per frame, before the app's frame: the platform's own timers (due reminders).
  std::function<void()> tick;
  // The keyboard's target; null, the keys go nowhere.
  TextInputTarget* text = nullptr;
};

// Runs the app in its window: each frame takes the window's input to the app's pointer and keyboard (or
// to the platform's panels, where one is open or an ad is tapped), runs the app's frame and the panels',
// and draws and shows the screen only when something may have changed: input came, work was handed to the
// main thread, a UI element was rebuilt, the screen changed or the panels did. Between frames it waits
// for input for what is left of the frame time that `FrameRate` set, so an idle app costs next to nothing.
class WindowLoop {
 public:
  WindowLoop(Engine& app, ServicePanels& panels, WindowLoopHooks hooks, int screenWidth, int screenHeight,
             RgbaColour background);

  // Until the window is closed. Returns after the frame that saw the close. Writes a line each time the
  // window first shows a screen.
  void Run(DesktopWindow& window);

  // One event, as the window gives it.
  void Handle(const WindowEvent& event);
  // One frame of the app and the panels; true when the screen was drawn anew (into canvas()).
  bool Step();

  bool quit() const { return quit_; }
  AppState appState() const { return appState_; }
  const PixelCanvas& canvas() const { return renderer_.canvas(); }
  long framesDrawn() const { return framesDrawn_; }

 private:
  void SetAppState(AppState state);
  PointerInput& PointerFor(Vector2D position, bool press);

  Engine& app_;
  ServicePanels& panels_;
  WindowLoopHooks hooks_;
  int screenWidth_;
  int screenHeight_;
  RgbaColour background_;
  Renderer renderer_;
  bool quit_ = false;
  bool dirty_ = true;
  bool keysPending_ = false;        // keyboard input handed on since the last frame
  bool panelPressPending_ = false;  // a press on the panels not yet delivered
  AppState appState_ = AppState::Foreground;
  PointerInput* pressedOn_ = nullptr;
  std::uint64_t rebuildsSeen_ = 0;
  std::string screenSeen_;
  std::string screenShown_;  // the screen the window last showed
  long framesDrawn_ = 0;
};

}  // namespace quillora
