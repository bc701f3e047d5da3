/*
 * Drives the app from window events and a frame clock. Run waits for events, passes them to
 * Handle, and calls Step when the next frame is due, presenting the canvas if Step drew. Handle
 * routes pointer events to the app or the panels and keyboard events to the text target, and may
 * itself call Step to keep input in order. Step runs the app's frame, then the panels', and draws
 * only when one of its change signals is set.
 */
#include "desktop/window/window_loop.h"

#include <fmt/format.h>

#include <chrono>

#include "desktop/window/desktop_window.h"
#include "desktop/window/service_panels.h"
#include "desktop/window/viewport.h"
#include "engine/scene/engine.h"
#include "platform/log.h"

namespace quillora {

WindowLoop::WindowLoop(Engine& app, ServicePanels& panels, WindowLoopHooks hooks, int screenWidth,
                       int screenHeight, RgbaColour background)
    : app_(app),
      panels_(panels),
      hooks_(std::move(hooks)),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      background_(background) {}

void WindowLoop::SetAppState(AppState state) {
  if (state == appState_) return;
  // Stored before the hook runs, so a hook that asks appState() already gets the new state.
  appState_ = state;
  LogInfo(fmt::format("Window: the app is in the {} now.",
                      state == AppState::Foreground ? "foreground" : "background"));
  if (hooks_.appState) hooks_.appState(state);
}

PointerInput& WindowLoop::PointerFor(Vector2D position, bool press) {
  // A press belongs to whoever it began on until it is released, so a drag never changes hands.
  if (pressedOn_ != nullptr && !press) return *pressedOn_;
  // With no press held, or for a new press, the position alone decides: the panels get it if they
  // claim that point, otherwise the app does.
  return panels_.Claims(position) ? panels_.pointer() : app_.pointer();
}

void WindowLoop::Handle(const WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  TextInputTarget* text = hooks_.text;
  dirty_ = true;
  // A release counts as well, so keys typed between press and release also get their frame before
  // the release is delivered.
  const bool press = event.kind == Kind::PointerDown || event.kind == Kind::PointerUp;
  // A frame takes the pointer's input before the keyboard's: keys typed before a press must have their
  // own frame first, or a Save pressed right after typing would keep the old text.
  if (press && keysPending_) Step();
  // A press on the panels may close them: the next press waits for its frame to know where it goes.
  if (event.kind == Kind::PointerDown && panelPressPending_) Step();
  // Whatever is not pointer, focus, redraw or quit counts as keyboard input, so a new event kind
  // lands here unless it is excluded. The flag is set even when there is no text target.
  const bool key = event.kind != Kind::PointerMove && event.kind != Kind::Scroll && !press &&
                   event.kind != Kind::Background && event.kind != Kind::Foreground &&
                   event.kind != Kind::Redraw && event.kind != Kind::Quit;
  if (key) keysPending_ = true;
  switch (event.kind) {
    case Kind::PointerMove:
      PointerFor(event.position, false).MoveTo(event.position);
      break;
    case Kind::PointerDown: {
      PointerInput& pointer = PointerFor(event.position, true);
      // The pointer moves first so that the press happens at the event's position and not at the
      // last one seen.
      pointer.MoveTo(event.position);
      pointer.Press();
      // Remembers the owner of the press: moves, scrolls and the release go to this same pointer
      // even after the position has left its area.
      pressedOn_ = &pointer;
      break;
    }
    case Kind::PointerUp: {
      // Must be looked up before pressedOn_ is cleared below, or a drag from the app that ends
      // over a panel would be released on the panel's pointer.
      PointerInput& pointer = PointerFor(event.position, false);
      pointer.MoveTo(event.position);
      pointer.Release();
      // Set on release, when the click is complete. The next PointerDown then runs a Step before
      // PointerFor asks the panels whether they claim the point.
      if (&pointer == &panels_.pointer()) panelPressPending_ = true;
      pressedOn_ = nullptr;
      break;
    }
    case Kind::Scroll: {
      PointerInput& pointer = PointerFor(event.position, false);
      pointer.MoveTo(event.position);
      pointer.Scroll(event.delta);
      break;
    }
    case Kind::Text:
      if (text != nullptr) text->InsertText(event.text);
      break;
    case Kind::Paste:
      if (text != nullptr) text->Paste(event.text);
      break;
    case Kind::Composition:
      if (text != nullptr) text->Compose(event.text);
      break;
    case Kind::Backspace:
      if (text != nullptr) text->Backspace();
      break;
    case Kind::Delete:
      if (text != nullptr) text->Delete();
      break;
    case Kind::Enter:
      if (text != nullptr) text->Enter();
      break;
    case Kind::CaretLeft:
      if (text != nullptr) text->CaretLeft();
      break;
    case Kind::CaretRight:
      if (text != nullptr) text->CaretRight();
      break;
    case Kind::CaretHome:
      if (text != nullptr) text->CaretHome();
      break;
    case Kind::CaretEnd:
      if (text != nullptr) text->CaretEnd();
      break;
    case Kind::Background:
      SetAppState(AppState::Background);
      break;
    case Kind::Foreground:
      SetAppState(AppState::Foreground);
      break;
    case Kind::Redraw:
      break;
    case Kind::Quit:
      quit_ = true;
      break;
  }
}

bool WindowLoop::Step() {
  // Cleared first, since this frame takes the input handed on so far; input that arrives later
  // sets the flags again for the next one.
  keysPending_ = false;
  panelPressPending_ = false;
  if (hooks_.tick) hooks_.tick();
  // Read before RunFrame, because work that the frame takes from the queue would no longer show up
  // in the count afterwards.
  const bool handedWork = app_.mainThread().pending() > 0;
  app_.RunFrame();
  const bool panelsChanged = panels_.Update();
  const std::uint64_t rebuilds = app_.ui().rebuilds();
  // Only a difference from the last count matters: going from 5 to 7 rebuilds still means one
  // redraw.
  const bool rebuilt = rebuilds != rebuildsSeen_;
  rebuildsSeen_ = rebuilds;
  const bool screenChanged = app_.currentScreenName() != screenSeen_;
  if (screenChanged) screenSeen_ = app_.currentScreenName();
  if (!(dirty_ || handedWork || panelsChanged || rebuilt || screenChanged)) return false;
  // Cleared before drawing, so a failed draw is not repeated, nor its error logged, on every frame
  // while nothing changes.
  dirty_ = false;
  if (const TextureStatus drawn = renderer_.Render(app_.screen(), screenWidth_, screenHeight_, background_);
      !drawn) {
    LogError(fmt::format("Window: the screen cannot be drawn: {}", drawn.error().message));
    return false;
  }
  // Drawn after the screen, so that the panels lie on top of it.
  if (!panels_.empty()) panels_.DrawOver(renderer_);
  ++framesDrawn_;
  return true;
}

void WindowLoop::Run(DesktopWindow& window) {
  using Clock = std::chrono::steady_clock;
  auto nextFrame = Clock::now();
  while (!quit_) {
    const auto interval = FrameInterval(app_.targetFrameRate(), window.displayRefreshRate());
    const auto now = Clock::now();
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(nextFrame - now);
    window.WaitEvents(wait.count() > 0 ? wait : std::chrono::microseconds(0), [&](const WindowEvent& event) {
      // Shows the existing picture at once, without waiting for the next frame to be due.
      if (event.kind == WindowEvent::Kind::Redraw) window.PresentAgain();
      Handle(event);
    });
    // Leaves at once, without another frame.
    if (quit_) break;
    if (Clock::now() < nextFrame) continue;  // input came early: take it, then wait out the frame
    // Normally one interval after the last due time, which keeps the pace steady. After a long
    // stall the present moment is later and wins, so missed frames are dropped instead of run in a
    // burst: due at 100 ms, interval 16 ms, now 150 ms gives 150, not 116.
    nextFrame = std::max(nextFrame + interval, Clock::now());
    if (Step()) {
      window.Present(canvas());
      if (app_.currentScreenName() != screenShown_) {
        screenShown_ = app_.currentScreenName();
        LogInfo(fmt::format("Window: showing '{}'.", screenShown_));
      }
    }
  }
}

}  // namespace quillora
