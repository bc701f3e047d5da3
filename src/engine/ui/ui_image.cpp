/*
 * Draws a sprite as one quad over the graphic's rectangle, or a plain coloured one when it has no
 * sprite. The quad's position comes from drawingDimensions and its texture coordinates from the
 * sprite's outer UV. Both leave out the trimmed padding, so the two must change together or the
 * picture is stretched.
 */
#include "platform/ui_image.h"

#include "platform/canvas.h"
#include "platform/rect_layout.h"

namespace quillora {

UiImage::UiImage() {
  SetUseLegacyMeshGeneration(false);
}

void UiImage::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetAllDirty();
}

void UiImage::SetPreserveAspect(bool preserve) {
  if (preserve == preserveAspect_) return;
  preserveAspect_ = preserve;
  SetVerticesDirty();
}

// Sprite pixels per layout unit. A sprite of 200 on a canvas with a reference of 100 gives 2, so
// 64 sprite pixels take up 32 units.
float UiImage::pixelsPerUnit() const {
  const float spritePixels = sprite_ ? sprite_->pixelsPerUnit() : 100.0f;
  const Canvas* c = canvas();
  const float reference = c != nullptr ? c->referencePixelsPerUnit() : 100.0f;
  return spritePixels / reference;
}

void UiImage::SetNativeSize() {
  RectLayout* layout = rectLayout();
  if (!sprite_ || layout == nullptr) return;
  const float ppu = pixelsPerUnit();
  const Rectangle2D r = sprite_->rect();
  // Closes the anchor span first; otherwise the parent's size would be added to the native size.
  layout->SetAnchorMax(layout->anchorMin());
  layout->SetSizeRelativeToAnchors({r.width / ppu, r.height / ppu});
  SetAllDirty();
}

// Returns edges (left, bottom, right, top), not a position and size.
Vector4D UiImage::drawingDimensions() const {
  Rectangle2D r = pixelAdjustedRect();
  if (!sprite_) return {r.x, r.y, r.xMax(), r.yMax()};

  const Vector4D padding = sprite_->padding();
  const float sw = sprite_->rect().width;
  const float sh = sprite_->rect().height;
  if (preserveAspect_ && sw > 0.0f && sh > 0.0f) {
    const RectLayout* layout = rectLayout();
    const Vector2D pivot = layout != nullptr ? layout->pivot() : Vector2D{0.5f, 0.5f};
    const float spriteRatio = sw / sh;
    const float rectRatio = r.width / r.height;
    // A sprite wider in proportion than the rectangle keeps the full width and loses height;
    // otherwise the width shrinks. The pivot shares out the spare room: 200 x 100 in a 100 x 100
    // rectangle becomes 50 high and, with pivot y 0.5, moves up by 25.
    if (spriteRatio > rectRatio) {
      const float height = r.width / spriteRatio;
      r.y += (r.height - height) * pivot.y;
      r.height = height;
    } else {
      const float width = r.height * spriteRatio;
      r.x += (r.width - width) * pivot.x;
      r.width = width;
    }
  }
  // A sprite of no size has nothing to trim.
  const float left = sw > 0.0f ? padding.x / sw : 0.0f;
  // The edges are fractions of the untrimmed sprite. At 100 wide with padding left 10 and right
  // 20, they are 0.1 and 0.8, so a rectangle 50 wide is drawn from 5 to 40.
  const float right = sw > 0.0f ? (sw - padding.z) / sw : 1.0f;
  const float bottom = sh > 0.0f ? padding.y / sh : 0.0f;
  const float top = sh > 0.0f ? (sh - padding.w) / sh : 1.0f;
  return {r.x + r.width * left, r.y + r.height * bottom, r.x + r.width * right, r.y + r.height * top};
}

std::shared_ptr<ImageTexture> UiImage::mainTexture() const {
  return sprite_ ? sprite_->texture() : whiteTexture();
}

float UiImage::preferredWidth() const {
  return sprite_ ? sprite_->rect().width / pixelsPerUnit() : 0.0f;
}

float UiImage::preferredHeight() const {
  return sprite_ ? sprite_->rect().height / pixelsPerUnit() : 0.0f;
}

void UiImage::OnPopulateMesh(MeshBuilder& builder) {
  if (!sprite_) {
    // The base quad uses the full 0 to 1 UV range, which suits the white texture that mainTexture
    // gives without a sprite.
    UiGraphic::OnPopulateMesh(builder);
    return;
  }
  const Vector4D v = drawingDimensions();
  const Vector4D uv = sprite_->outerUv();
  const RgbaColour32 c(colour());
  builder.AddVertex({v.x, v.y, 0.0f}, c, {uv.x, uv.y});
  builder.AddVertex({v.x, v.w, 0.0f}, c, {uv.x, uv.w});
  builder.AddVertex({v.z, v.w, 0.0f}, c, {uv.z, uv.w});
  builder.AddVertex({v.z, v.y, 0.0f}, c, {uv.z, uv.y});
  builder.AddTriangle(0, 1, 2);
  builder.AddTriangle(2, 3, 0);
}

}  // namespace quillora
