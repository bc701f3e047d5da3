#include "platform/ui_graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/ui/ui_services.h"
#include "platform/canvas.h"
#include "platform/image_texture.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "platform/vertex_modifier.h"

namespace quillora {
namespace {

// Halves go up, so that snapping does not depend on which side of the origin a rectangle lies.
float SnapToPixel(float v) {
  return std::floor(v + 0.5f);
}

bool Near(float a, float b) {
  return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace

const std::shared_ptr<ImageTexture>& UiServices::whiteTexture() {
  if (!white_) {
    constexpr int kSide = 4;
    white_ = std::make_shared<ImageTexture>(kSide, kSide, "White");
    const std::vector<RgbaColour32> pixels(kSide * kSide, RgbaColour32(255, 255, 255, 255));
    white_->SetPixels32(pixels);
    white_->Apply();
  }
  return white_;
}

UiGraphic::UiGraphic() = default;
UiGraphic::~UiGraphic() = default;

void UiGraphic::SetColour(RgbaColour colour) {
  if (colour == colour_) return;
  colour_ = colour;
  SetVerticesDirty();
}

std::shared_ptr<ImageTexture> UiGraphic::mainTexture() const {
  return whiteTexture();
}

std::shared_ptr<ImageTexture> UiGraphic::whiteTexture() const {
  if (!attached()) return nullptr;
  return Engine::Of(engine()).uiServices().whiteTexture();
}

RectLayout* UiGraphic::rectLayout() const {
  if (!rectLayout_ && attached()) rectLayout_ = sceneObject().FindLiveComponent<RectLayout>();
  return rectLayout_.get();
}

Rectangle2D UiGraphic::rect() const {
  const RectLayout* layout = rectLayout();
  return layout != nullptr ? layout->rect() : Rectangle2D{};
}

Canvas* UiGraphic::canvas() const {
  return attached() ? Canvas::Of(sceneObject()) : nullptr;
}

Rectangle2D UiGraphic::pixelAdjustedRect() const {
  const Rectangle2D r = rect();
  const Canvas* c = canvas();
  if (c == nullptr || !c->pixelPerfect() || !(c->scaleFactor() > 0.0f)) return r;

  // The canvas's world space is the screen's pixels: snap the corners there and bring them back. A
  // rectangle turned against the screen has no pixel-aligned edges to snap to.
  const SceneObject& object = sceneObject();
  const Vector3D bottomLeft = object.TransformPoint({r.x, r.y, 0.0f});
  const Vector3D topLeft = object.TransformPoint({r.x, r.yMax(), 0.0f});
  const Vector3D bottomRight = object.TransformPoint({r.xMax(), r.y, 0.0f});
  if (!Near(bottomLeft.x, topLeft.x) || !Near(bottomLeft.y, bottomRight.y)) return r;

  Vector3D min;
  Vector3D max;
  if (!object.InverseTransformPoint({SnapToPixel(bottomLeft.x), SnapToPixel(bottomLeft.y), bottomLeft.z},
                                    min) ||
      !object.InverseTransformPoint({SnapToPixel(bottomRight.x), SnapToPixel(topLeft.y), bottomLeft.z},
                                    max)) {
    return r;
  }
  // A mirrored object maps the corners the other way round.
  const float x0 = std::min(min.x, max.x);
  const float y0 = std::min(min.y, max.y);
  return {x0, y0, std::max(min.x, max.x) - x0, std::max(min.y, max.y) - y0};
}

void UiGraphic::SetVerticesDirty() {
  if (!attached() || !IsActive()) return;
  verticesDirty_ = true;
  Engine::Of(engine()).ui().QueueGraphic(*this, *this);
}

void UiGraphic::SetAllDirty() {
  SetVerticesDirty();
}

void UiGraphic::UpdateGeometry() {
  if (building_ || !attached() || !IsActive()) return;
  building_ = true;
  verticesDirty_ = false;

  builder_.Clear();
  const Rectangle2D r = rect();
  if (r.width >= 0.0f && r.height >= 0.0f) OnPopulateMesh(builder_);

  sceneObject().FindComponents<VertexModifier>(modifiers_);
  if (legacyMeshGeneration_) {
    builder_.WriteTo(legacyMesh_);
    for (VertexModifier* modifier : modifiers_) modifier->ModifyMesh(legacyMesh_);
    builder_.FillFrom(legacyMesh_);
  } else {
    for (VertexModifier* modifier : modifiers_) modifier->ModifyMesh(builder_);
  }

  // A modifier may have switched the graphic off meanwhile; then it draws nothing. The builder starts
  // from empty at every build, so its mesh moves into the final lists instead of being copied.
  if (IsActive()) builder_.MoveInto(finalVertices_, finalIndices_);
  ++geometryUpdateCount_;
  building_ = false;
}

void UiGraphic::Rebuild(UiRebuildStage stage) {
  if (stage == UiRebuildStage::Graphics && verticesDirty_) UpdateGeometry();
}

void UiGraphic::RebuildGraphic() {
  if (IsActive()) Rebuild(UiRebuildStage::Graphics);
}

void UiGraphic::OnPopulateMesh(MeshBuilder& builder) {
  const Rectangle2D r = pixelAdjustedRect();
  const RgbaColour32 colour(colour_);
  builder.AddVertex({r.x, r.y, 0.0f}, colour, {0.0f, 0.0f});
  builder.AddVertex({r.x, r.yMax(), 0.0f}, colour, {0.0f, 1.0f});
  builder.AddVertex({r.xMax(), r.yMax(), 0.0f}, colour, {1.0f, 1.0f});
  builder.AddVertex({r.xMax(), r.y, 0.0f}, colour, {1.0f, 0.0f});
  builder.AddTriangle(0, 1, 2);
  builder.AddTriangle(2, 3, 0);
}

void UiGraphic::OnEnable() {
  SetAllDirty();
}

void UiGraphic::OnDisable() {
  finalVertices_.clear();
  finalIndices_.clear();
}

}  // namespace quillora
