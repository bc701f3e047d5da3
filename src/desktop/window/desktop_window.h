#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/window/viewport.h"
#include "desktop/window/window_events.h"
#include "shared/service_error.h"

namespace quillora {

class PixelCanvas;

struct WindowOptions {
  std::string title = "Quillora";
  // The app's screen in pixels; the window keeps its shape.
  int screenWidth = 1080;
  int screenHeight = 1920;
  // The window's size in window units; 0 fits it into 90% of the display.
  int width = 0;
  int height = 0;
};

// The desktop window (SDL2): phone-portrait, resizable, high-DPI aware. Shows the app's screen as the
// software renderer drew it, scaled into the window with a plain border, and turns the window's input into
// WindowEvents. Main thread only; one per process, as SDL's video is.
class DesktopWindow {
 public:
  // Opens the window; the error says why not (above all: no display).
  static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, ServiceError& why);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows `canvas` (bottom row first), which must be of the screen's size.
  void Present(const PixelCanvas& canvas);
  // Presents the last picture again, for a window that was uncovered or resized.
  void PresentAgain();

  // Waits up to `timeout` for input, then hands every waiting event to `handle`. Returns how many.
  int WaitEvents(std::chrono::microseconds timeout, const std::function<void(const WindowEvent&)>& handle);

  int displayRefreshRate() const;
  std::string ClipboardText() const;
  bool SetClipboardText(std::string_view text);

 private:
  DesktopWindow() = default;
  bool Translate(const void* sdlEvent, WindowEvent& out) const;
  Vector2D ToScreen(int x, int y) const;

  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  WindowOptions options_;
  bool pointerDown_ = false;
  bool hasPicture_ = false;
};

}  // namespace quillora
