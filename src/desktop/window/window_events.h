#pragma once

#include <string>

#include "shared/vector.h"

namespace quillora {

// What the window tells the app, already in the app's terms: pointer positions in screen pixels (origin at
// the bottom-left corner, y up), typed text as UTF-8.
struct WindowEvent {
  enum class Kind {
    PointerMove,
    PointerDown,
    PointerUp,
    Scroll,       // a wheel turned at `position` by `delta` screen pixels (y positive: turned away)
    Text,         // committed text: typed, or from an input method
    Composition,  // an input method's text still being composed (empty: composition ended)
    Backspace,
    Delete,
    Enter,
    CaretLeft,
    CaretRight,
    CaretHome,
    CaretEnd,
    Paste,       // the clipboard's text, in `text`
    Background,  // the window lost the focus or was minimised
    Foreground,  // it has the focus again
    Redraw,      // shown anew or resized: the picture must be presented again
    Quit,        // the user closed the window, or the process was asked to stop
  };
  Kind kind = Kind::Redraw;
  Vector2D position;
  std::string text;
  Vector2D delta;
};

}  // namespace quillora
