/*
 * Finds the screen area of a mask by taking all four corners of its layout rectangle to the screen
 * and boxing them in, which the hit test uses to reject points outside.
 */
#include "engine/ui/rect_mask.h"

#include <algorithm>

#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {

Rectangle2D RectMask::screenRect() const {
  if (!attached()) return {};
  const SceneObject& object = sceneObject();
  const RectLayout* layout = object.FindComponent<RectLayout>();
  if (layout == nullptr) return {};
  const Rectangle2D r = layout->rect();
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  const Vector2D corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  for (int i = 0; i < 4; ++i) {
    const Vector3D p = object.TransformPoint({corners[i].x, corners[i].y, 0.0f});
    // The first corner seeds the bounds; starting from 0 would stretch the box to the screen's
    // origin.
    x0 = i == 0 ? p.x : std::min(x0, p.x);
    y0 = i == 0 ? p.y : std::min(y0, p.y);
    x1 = i == 0 ? p.x : std::max(x1, p.x);
    y1 = i == 0 ? p.y : std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

const RectMask* RectMask::On(const SceneObject& object) {
  const RectMask* mask = object.FindComponent<RectMask>();
  return mask != nullptr && mask->IsActive() ? mask : nullptr;
}

}  // namespace quillora
