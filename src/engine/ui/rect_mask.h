#pragma once

#include "platform/script_component.h"
#include "shared/rectangle.h"

namespace quillora {

class SceneObject;

// Cuts what the object's children draw to the object's RectLayout rectangle (its bounding box on the
// screen, for a turned object), and lets the pointer reach them only inside it: a scrolling list shows
// its rows only within its own area. The object's own graphics are not cut. Masks nest: a child inside
// two masks is cut to both. Switched off, it cuts nothing.
class RectMask : public UiBehaviour {
 public:
  // The rectangle's bounding box in screen pixels (x, y of its bottom-left corner, width and height);
  // empty when the object has no RectLayout.
  Rectangle2D screenRect() const;

  // The switched-on mask on `object`, or null.
  static const RectMask* On(const SceneObject& object);
};

}  // namespace quillora
