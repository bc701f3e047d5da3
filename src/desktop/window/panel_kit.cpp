/*
 * Pins both anchors and the pivot to the parent's bottom-left corner, so the position is the
 * child's own corner and its size does not follow the parent's.
 */
#include "desktop/window/panel_kit.h"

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

}  // namespace quillora
