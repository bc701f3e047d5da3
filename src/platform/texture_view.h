#pragma once

#include <memory>

#include "platform/image_texture.h"
#include "platform/ui_graphic.h"
#include "shared/rectangle.h"

namespace quillora {

// A UI graphic that shows a whole texture (or the part uvRect names) as one rectangle over its
// pixel-adjusted rectangle, tinted by its colour. Without a texture it draws the plain white rectangle.
// Builds with the builder-based mesh generation.
class TextureView : public UiGraphic {
 public:
  TextureView();

  // The texture shown, or null. The view only refers to it: the texture belongs to whoever made it (the
  // engine, the screen that keeps it), and once its last owner lets it go the view shows nothing.
  // Assigning a different texture marks everything dirty.
  std::shared_ptr<ImageTexture> texture() const { return texture_.lock(); }
  void SetTexture(const std::shared_ptr<ImageTexture>& texture);

  // The part of the texture shown, in texture coordinates; (0, 0, 1, 1) by default. A change marks the
  // vertices dirty.
  Rectangle2D uvRect() const { return uvRect_; }
  void SetUvRect(Rectangle2D uvRect);

  // Sizes the rectangle to the texture's pixels inside uvRect (both anchors at the minimum anchor), then
  // marks everything dirty. Does nothing without a texture.
  void SetNativeSize() override;

  // The texture, or the white texture.
  std::shared_ptr<ImageTexture> mainTexture() const override;

  // The texture's pixels inside uvRect; 0 without a texture.
  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void OnPopulateMesh(MeshBuilder& builder) override;

 private:
  std::weak_ptr<ImageTexture> texture_;
  Rectangle2D uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace quillora
