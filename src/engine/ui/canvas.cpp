/*
 * Keeps a canvas's scale and pixel settings and passes changes on to the graphics below it. The
 * scale is written to the object's transform, while every effective change of a setting marks the
 * graphics in the whole subtree dirty. Settings may be changed before the canvas is attached: they
 * are stored, and OnCreate applies the scale.
 */
#include "platform/canvas.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "platform/ui_graphic.h"

namespace quillora {
namespace {

bool IsPositive(float v) {
  return std::isfinite(v) && v > 0.0f;
}

void MarkTreeDirty(SceneObject& object, std::vector<UiGraphic*>& graphics) {
  object.FindComponents<UiGraphic>(graphics);
  // The list is finished with before the recursion passes the same vector to the children, so one
  // buffer serves the whole tree.
  for (UiGraphic* g : graphics) g->SetVerticesDirty();
  for (std::size_t i = 0; i < object.childCount(); ++i) MarkTreeDirty(object.child(i), graphics);
}

}  // namespace

void Canvas::SetScaleFactor(float factor) {
  // Zero, negative, infinite and NaN factors are refused here, which also keeps the divisions in
  // CoverScreen valid.
  if (!IsPositive(factor)) {
    LogError(fmt::format("Canvas scale factor {} refused: it must be a positive number; it stays {}.", factor,
                         scaleFactor_),
             attached() ? &sceneObject() : nullptr);
    return;
  }
  if (factor == scaleFactor_) return;
  scaleFactor_ = factor;
  ApplyScale();
  MarkGraphicsDirty();
}

void Canvas::SetReferencePixelsPerUnit(float pixelsPerUnit) {
  if (!IsPositive(pixelsPerUnit)) {
    LogError(fmt::format("Canvas reference pixels per unit {} refused: it must be a positive number; it "
                         "stays {}.",
                         pixelsPerUnit, referencePixelsPerUnit_),
             attached() ? &sceneObject() : nullptr);
    return;
  }
  if (pixelsPerUnit == referencePixelsPerUnit_) return;
  referencePixelsPerUnit_ = pixelsPerUnit;
  MarkGraphicsDirty();
}

void Canvas::SetPixelPerfect(bool pixelPerfect) {
  if (pixelPerfect == pixelPerfect_) return;
  pixelPerfect_ = pixelPerfect;
  MarkGraphicsDirty();
}

void Canvas::CoverScreen(Vector2D screenPixels) {
  if (!attached()) return;
  SceneObject& object = sceneObject();
  RectLayout* layout = object.FindLiveComponent<RectLayout>();
  if (layout == nullptr) layout = &object.AddComponent<RectLayout>();
  object.transform().localPosition = {};
  layout->SetPivot({0.0f, 0.0f});
  // The transform multiplies by the factor again: 1080 pixels at factor 2 become 540 units, drawn
  // 1080 wide. SetScaleFactor doesn't redo this size, so call CoverScreen after changing the
  // factor.
  layout->SetSizeRelativeToAnchors({screenPixels.x / scaleFactor_, screenPixels.y / scaleFactor_});
}

Canvas* Canvas::Of(const SceneObject& object) {
  for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
    Canvas* c = o->FindLiveComponent<Canvas>();
    // A disabled canvas is passed over and the search goes on to its ancestors.
    if (c != nullptr && c->enabled()) return c;
  }
  return nullptr;
}

void Canvas::OnCreate() {
  ApplyScale();
}

void Canvas::ApplyScale() {
  if (attached()) sceneObject().transform().localScale = {scaleFactor_, scaleFactor_, scaleFactor_};
}

void Canvas::MarkGraphicsDirty() {
  if (!attached()) return;
  std::vector<UiGraphic*> graphics;
  MarkTreeDirty(sceneObject(), graphics);
}

}  // namespace quillora
