/*
 * Takes two opposite corners of an object's layout rectangle to the screen and returns the span
 * between them.
 */
#include "engine/ui/screen_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {

Rectangle2D ScreenRectOf(const SceneObject& object) {
  const RectLayout* layout = object.FindComponent<RectLayout>();
  if (layout == nullptr) return {};
  const Rectangle2D local = layout->rect();
  const Vector3D a = object.TransformPoint({local.x, local.y, 0.0f});
  const Vector3D b = object.TransformPoint({local.xMax(), local.yMax(), 0.0f});
  // Mirroring swaps the corners, so the smaller coordinates give the origin and the size stays
  // positive.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace quillora
