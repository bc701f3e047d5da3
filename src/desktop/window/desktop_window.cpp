/*
 * Opens one SDL window, copies the app's finished picture into a texture and scales it onto the
 * window, and turns SDL's events into WindowEvents for the caller. Open builds the window,
 * renderer and texture in that order and gives back nothing unless each step worked. Present
 * uploads a new picture and PresentAgain draws the one already in the texture, so a Redraw event
 * needs no new picture. ToScreen and PresentAgain read the current window size at each call, so a
 * resize leaves no stored layout to update.
 */
#include "desktop/window/desktop_window.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/render/rasteriser.h"
#include "platform/log.h"

namespace quillora {

struct DesktopWindow::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  // Released in the reverse order of creation, as a texture belongs to its renderer and a renderer
  // to its window. The null checks let a half-finished Open clean up by simply returning.
  ~Sdl() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
};

namespace {

std::string SdlError(std::string_view what) {
  return fmt::format("{}: {}", what, SDL_GetError());
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, ServiceError& why) {
  if (options.screenWidth <= 0 || options.screenHeight <= 0) {
    why = ServiceError(
        fmt::format("The screen size {} x {} is not a size.", options.screenWidth, options.screenHeight));
    return nullptr;
  }
  // A touch also moves the mouse, so mouse and finger reach the pointer through one path.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // Read by SDL when a texture is created, so it must be set before SDL_CreateTexture below.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The picture is drawn in software already; SDL's own software renderer only scales and shows it, and
  // needs no graphics driver.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The input method shows the text it is composing in its own window.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Only a desktop's display: without one SDL would fall back to drawing on the console or off screen,
  // where no person sees the app. SDL_VIDEODRIVER still chooses otherwise.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
  std::unique_ptr<DesktopWindow> self(new DesktopWindow());
  self->options_ = options;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // The message is built first because SDL_Quit may clear SDL's error text. With sdl_ still
    // null, no destructor does the quitting, so it is done here.
    why = ServiceError(SdlError("There is no display to open the window on"));
    SDL_Quit();
    return nullptr;
  }
  self->sdl_ = std::make_unique<Sdl>();
  int width = options.width;
  int height = options.height;
  // One missing dimension discards the other too, so a width of 600 with a height of 0 is fitted
  // to the display as a whole.
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, options.screenWidth / 2, options.screenHeight / 2};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const WindowSize fit = FitWindow(usable.w, usable.h, options.screenWidth, options.screenHeight, 0.9f);
    width = fit.width;
    height = fit.height;
  }
  self->sdl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (self->sdl_->window == nullptr) {
    why = ServiceError(SdlError("The window cannot be opened"));
    return nullptr;
  }
  SDL_SetWindowMinimumSize(self->sdl_->window, 180, 320);
  self->sdl_->renderer = SDL_CreateRenderer(self->sdl_->window, -1, 0);
  if (self->sdl_->renderer == nullptr) {
    why = ServiceError(SdlError("The window has no way to draw"));
    return nullptr;
  }
  // The texture has the app's screen size, not the window's, so resizing the window changes only
  // how it is scaled.
  self->sdl_->texture =
      SDL_CreateTexture(self->sdl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                        options.screenWidth, options.screenHeight);
  if (self->sdl_->texture == nullptr) {
    why = ServiceError(SdlError("The window cannot hold a picture of the screen's size"));
    return nullptr;
  }
  // Always on: text typed right after a tap on a field then reaches it in order, in the same frame as the
  // tap that gave it the focus.
  SDL_StartTextInput();
  return self;
}

DesktopWindow::~DesktopWindow() {
  if (sdl_) SDL_StopTextInput();
}

void DesktopWindow::Present(const PixelCanvas& canvas) {
  // SDL_UpdateTexture reads as many rows and columns as the texture has, so a smaller canvas would
  // be read past its end. The previous picture stays.
  if (canvas.width() != options_.screenWidth || canvas.height() != options_.screenHeight) {
    LogError(fmt::format("Window: a picture of {} x {} pixels cannot be shown on a screen of {} x {}.",
                         canvas.width(), canvas.height(), options_.screenWidth, options_.screenHeight));
    return;
  }
  SDL_UpdateTexture(sdl_->texture, nullptr, canvas.pixels().data(),
                    options_.screenWidth * static_cast<int>(sizeof(RgbaColour32)));
  hasPicture_ = true;
  PresentAgain();
}

void DesktopWindow::PresentAgain() {
  int drawableWidth = 0;
  int drawableHeight = 0;
  SDL_GetRendererOutputSize(sdl_->renderer, &drawableWidth, &drawableHeight);
  SDL_SetRenderDrawColor(sdl_->renderer, 32, 32, 36, 255);
  SDL_RenderClear(sdl_->renderer);
  if (hasPicture_) {
    const ScreenViewport v =
        FitScreen(drawableWidth, drawableHeight, options_.screenWidth, options_.screenHeight);
    const SDL_Rect target{v.x, v.y, v.width, v.height};
    // The canvas holds its bottom row first.
    SDL_RenderCopyEx(sdl_->renderer, sdl_->texture, nullptr, &target, 0.0, nullptr, SDL_FLIP_VERTICAL);
  }
  SDL_RenderPresent(sdl_->renderer);
}

// Mouse positions come in window units, which on a high-DPI display are larger than pixels: in a
// window of 540 x 960 units with 1080 x 1920 pixels, (270, 480) lies at pixel (540, 960).
// WindowToScreen therefore gets both sizes.
Vector2D DesktopWindow::ToScreen(int x, int y) const {
  int windowWidth = 0;
  int windowHeight = 0;
  int drawableWidth = 0;
  int drawableHeight = 0;
  SDL_GetWindowSize(sdl_->window, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(sdl_->renderer, &drawableWidth, &drawableHeight);
  return WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, windowWidth, windowHeight,
                        drawableWidth, drawableHeight, options_.screenWidth, options_.screenHeight);
}

// Returns false for events the app has no use for. The output may be partly filled even then, as
// with a paste from an empty clipboard, so it counts only on true.
bool DesktopWindow::Translate(const void* sdlEvent, WindowEvent& out) const {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  using Kind = WindowEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      out.kind = Kind::Quit;
      return true;
    case SDL_MOUSEMOTION:
      out.kind = Kind::PointerMove;
      out.position = ToScreen(e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
      out.position = ToScreen(e.button.x, e.button.y);
      return true;
    case SDL_MOUSEWHEEL: {
      // A wheel's notch scrolls about three lines of text.
      constexpr float kPixelsPerNotch = 120.0f;
      // Undoes the system's reversed scrolling: a preciseY of 0.5 gives 60 pixels, and -60 when
      // the event is marked as flipped.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      out.kind = Kind::Scroll;
      out.position = ToScreen(e.wheel.mouseX, e.wheel.mouseY);
      out.delta = {e.wheel.preciseX * flip * kPixelsPerNotch, e.wheel.preciseY * flip * kPixelsPerNotch};
      return true;
    }
    case SDL_TEXTINPUT:
      out.kind = Kind::Text;
      out.text = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      out.kind = Kind::Composition;
      out.text = e.edit.text;
      return true;
    // Letter keys yield nothing here; their characters come as SDL_TEXTINPUT, and handling both
    // would enter them twice. A held key repeats, since repeats are not filtered out.
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      if ((ctrl && key == SDLK_v) || (shift && key == SDLK_INSERT)) {
        out.kind = Kind::Paste;
        out.text = ClipboardText();
        return !out.text.empty();
      }
      switch (key) {
        case SDLK_BACKSPACE:
          out.kind = Kind::Backspace;
          return true;
        case SDLK_DELETE:
          out.kind = Kind::Delete;
          return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          out.kind = Kind::Enter;
          return true;
        case SDLK_LEFT:
          out.kind = Kind::CaretLeft;
          return true;
        case SDLK_RIGHT:
          out.kind = Kind::CaretRight;
          return true;
        case SDLK_HOME:
          out.kind = Kind::CaretHome;
          return true;
        case SDLK_END:
          out.kind = Kind::CaretEnd;
          return true;
        default:
          return false;
      }
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // Minimising can send more than one of these, so the handler must accept Background twice
        // in a row.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          out.kind = Kind::Background;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          out.kind = Kind::Foreground;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.kind = Kind::Redraw;
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

int DesktopWindow::WaitEvents(std::chrono::microseconds timeout,
                              const std::function<void(const WindowEvent&)>& handle) {
  SDL_Event e;
  // Whole milliseconds from 0 to 1000: 16667 microseconds wait 16 ms, 5 seconds are cut to 1000
  // ms, and a negative timeout becomes 0, since SDL takes -1 as waiting without end.
  const int milliseconds = static_cast<int>(std::clamp<std::int64_t>(timeout.count() / 1000, 0, 1000));
  if (SDL_WaitEventTimeout(&e, milliseconds) == 0) return 0;
  int count = 0;
  // The wait already took the first event out of the queue, so it is handled before polling. The
  // count covers only translated events, so 0 does not mean the queue was empty.
  do {
    WindowEvent event;
    if (Translate(&e, event)) {
      handle(event);
      ++count;
    }
  } while (SDL_PollEvent(&e) != 0);
  return count;
}

int DesktopWindow::displayRefreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(sdl_->window);
  // 0 stands for an unknown rate, which SDL itself may also report.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

std::string DesktopWindow::ClipboardText() const {
  if (SDL_HasClipboardText() != SDL_TRUE) return {};
  char* text = SDL_GetClipboardText();
  std::string copy = text != nullptr ? text : "";
  SDL_free(text);
  return copy;
}

bool DesktopWindow::SetClipboardText(std::string_view text) {
  // A string_view need not end in a zero byte, which SDL expects.
  const std::string copy(text);
  return SDL_SetClipboardText(copy.c_str()) == 0;
}

}  // namespace quillora
