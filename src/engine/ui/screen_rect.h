#pragma once

#include "shared/rectangle.h"

namespace quillora {

class SceneObject;

// The object's UI rectangle on the screen, in screen pixels (y up); empty when it has none. Screens and the
// window's panels use it to find where a control is drawn.
Rectangle2D ScreenRectOf(const SceneObject& object);

}  // namespace quillora
