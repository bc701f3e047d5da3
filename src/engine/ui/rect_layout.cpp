#include "platform/rect_layout.h"

#include <cmath>

#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/ui_graphic.h"

namespace quillora {
namespace {

Rectangle2D ParentRect(const SceneObject& object) {
  const SceneObject* parent = object.parent();
  if (parent == nullptr) return {};
  const RectLayout* layout = parent->FindLiveComponent<RectLayout>();
  return layout != nullptr ? layout->rect() : Rectangle2D{};
}

}  // namespace

Rectangle2D RectLayout::rect() const {
  const Rectangle2D parent = attached() ? ParentRect(sceneObject()) : Rectangle2D{};
  const float w = parent.width * (anchorMax_.x - anchorMin_.x) + sizeRelativeToAnchors_.x;
  const float h = parent.height * (anchorMax_.y - anchorMin_.y) + sizeRelativeToAnchors_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectLayout::OnCreate() {
  Place();
}

void RectLayout::SetAnchorMin(Vector2D v) {
  anchorMin_ = v;
  Place();
}
void RectLayout::SetAnchorMax(Vector2D v) {
  anchorMax_ = v;
  Place();
}
void RectLayout::SetPivot(Vector2D v) {
  pivot_ = v;
  Place();
}
void RectLayout::SetAnchoredPosition(Vector2D v) {
  anchoredPosition_ = v;
  Place();
}
void RectLayout::SetSizeRelativeToAnchors(Vector2D v) {
  sizeRelativeToAnchors_ = v;
  Place();
}
void RectLayout::SetFixedSize(Vector2D anchor, Vector2D size) {
  anchorMin_ = anchor;
  anchorMax_ = anchor;
  sizeRelativeToAnchors_ = size;
  Place();
}

void RectLayout::Place() {
  if (!attached()) return;
  SceneObject& object = sceneObject();
  if (object.parent() != nullptr) {
    const Rectangle2D parent = ParentRect(object);
    // The pivot sits at the point of the anchor span that the pivot names, moved by the anchored position.
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    Vector3D& p = object.transform().localPosition;
    p.x = parent.x + parent.width * ax + anchoredPosition_.x;
    p.y = parent.y + parent.height * ay + anchoredPosition_.y;
  }
  if (UiGraphic* graphic = object.FindLiveComponent<UiGraphic>()) graphic->SetVerticesDirty();
  const Rectangle2D placed = rect();
  if (placedRect_ != placed) {
    placedRect_ = placed;
    if (auto* receiver = object.FindLiveComponent<RectChangeReceiver>()) receiver->OnRectChanged();
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    if (RectLayout* child = object.child(i).FindLiveComponent<RectLayout>()) child->Place();
  }
}

bool RectLayout::ScreenPointToLocal(Vector2D screenPoint, const Camera* eventCamera, Vector2D& local) const {
  if (eventCamera != nullptr) return false;
  return ScreenPointToLocal(screenPoint, local);
}

bool RectLayout::ScreenPointToLocal(Vector2D screenPoint, Vector2D& local) const {
  if (!attached()) return false;
  Vector3D p;
  if (!sceneObject().InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f}, p)) return false;
  // The point is on the screen's plane; seen along the screen's z axis it meets the rectangle's plane
  // where the local z of the ray reaches 0.
  Vector3D q;
  if (!sceneObject().InverseTransformPoint({screenPoint.x, screenPoint.y, 1.0f}, q)) return false;
  const Vector3D dir = q - p;
  Vector2D reached;
  if (std::fabs(dir.z) < 1e-12f) {
    if (std::fabs(p.z) > 1e-6f) return false;  // edge-on and off the plane
    reached = {p.x, p.y};
  } else {
    const float t = -p.z / dir.z;
    reached = {p.x + dir.x * t, p.y + dir.y * t};
  }
  // A point out of float range is no conversion: the caller's point stays as it was.
  if (!std::isfinite(reached.x) || !std::isfinite(reached.y)) return false;
  local = reached;
  return true;
}

}  // namespace quillora
