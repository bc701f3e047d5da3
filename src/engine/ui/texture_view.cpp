/*
 * Draws a texture, or the part of it that a UV rectangle selects, over the graphic's layout
 * rectangle. Setters mark the graphic dirty only on a real change, and the queued rebuild then
 * calls OnPopulateMesh for the new quad.
 */
#include "platform/texture_view.h"

#include <cmath>

#include "platform/rect_layout.h"

namespace quillora {

TextureView::TextureView() {
  // Makes UiGraphic::UpdateGeometry hand the builder straight to the vertex modifiers, without the
  // round trip through the legacy mesh.
  SetUseLegacyMeshGeneration(false);
}

void TextureView::SetTexture(const std::shared_ptr<ImageTexture>& texture) {
  // Only a weak reference is held, so the view does not keep its texture alive; an expired one
  // compares equal to null.
  if (texture == texture_.lock()) return;
  texture_ = texture;
  SetAllDirty();
}

void TextureView::SetUvRect(Rectangle2D uvRect) {
  if (uvRect == uvRect_) return;
  uvRect_ = uvRect;
  SetVerticesDirty();
}

void TextureView::SetNativeSize() {
  RectLayout* layout = rectLayout();
  if (!texture() || layout == nullptr) return;
  // With both anchors at one point the parent's size drops out of RectLayout::rect(), so the size
  // set next is the full size.
  layout->SetAnchorMax(layout->anchorMin());
  layout->SetSizeRelativeToAnchors({preferredWidth(), preferredHeight()});
  SetAllDirty();
}

std::shared_ptr<ImageTexture> TextureView::mainTexture() const {
  std::shared_ptr<ImageTexture> shown = texture();
  return shown ? shown : whiteTexture();
}

float TextureView::preferredWidth() const {
  const std::shared_ptr<ImageTexture> shown = texture();
  // A negative UV width mirrors the picture but must not give a negative size: -0.5 of a 256 pixel
  // texture prefers 128.
  return shown ? static_cast<float>(shown->width()) * std::fabs(uvRect_.width) : 0.0f;
}

float TextureView::preferredHeight() const {
  const std::shared_ptr<ImageTexture> shown = texture();
  return shown ? static_cast<float>(shown->height()) * std::fabs(uvRect_.height) : 0.0f;
}

void TextureView::OnPopulateMesh(MeshBuilder& builder) {
  const Rectangle2D r = pixelAdjustedRect();
  const Rectangle2D& uv = uvRect_;
  const RgbaColour32 c(colour());
  builder.AddVertex({r.x, r.y, 0.0f}, c, {uv.x, uv.y});
  builder.AddVertex({r.x, r.yMax(), 0.0f}, c, {uv.x, uv.yMax()});
  builder.AddVertex({r.xMax(), r.yMax(), 0.0f}, c, {uv.xMax(), uv.yMax()});
  builder.AddVertex({r.xMax(), r.y, 0.0f}, c, {uv.xMax(), uv.y});
  builder.AddTriangle(0, 1, 2);
  builder.AddTriangle(2, 3, 0);
}

}  // namespace quillora
