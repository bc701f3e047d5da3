#include "desktop/window/panel_kit.h"

#include <algorithm>
#include <cmath>

#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {

SceneObject& PlaceChild(SceneObject& parent, std::string name, Rectangle2D rect) {
  SceneObject& o = parent.CreateChild(std::move(name));
  o.AddComponent<RectLayout>([&](RectLayout& r) {
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition({rect.x, rect.y});
    r.SetSizeRelativeToAnchors({rect.width, rect.height});
  });
  return o;
}

Rectangle2D ScreenRectOf(const SceneObject& object) {
  const RectLayout* layout = object.FindComponent<RectLayout>();
  if (layout == nullptr) return {};
  const Rectangle2D local = layout->rect();
  const Vector3D a = object.TransformPoint({local.x, local.y, 0.0f});
  const Vector3D b = object.TransformPoint({local.xMax(), local.yMax(), 0.0f});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace quillora
