#pragma once

#include <memory>

#include "platform/sprite.h"
#include "platform/ui_graphic.h"
#include "shared/vector.h"

namespace quillora {

// A UI graphic that shows a sprite as one rectangle over its pixel-adjusted rectangle, tinted by its
// colour. Without a sprite it draws the plain white rectangle of UiGraphic. Builds with the builder-based
// mesh generation.
class UiImage : public UiGraphic {
 public:
  UiImage();

  // The sprite shown; the image keeps it. Assigning another sprite marks everything dirty.
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);

  // Keep the sprite's width-to-height ratio inside the rectangle, about the pivot. A change marks the
  // vertices dirty.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve);

  // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference pixels per
  // unit, each 100 when there is no sprite or no canvas.
  float pixelsPerUnit() const;

  // Sizes the rectangle to the sprite: both anchors at the minimum anchor and a size of the sprite's
  // pixels over pixelsPerUnit, then marks everything dirty. Does nothing without a sprite.
  void SetNativeSize() override;

  // (left, bottom, right, top) of the area the sprite is drawn in, in local units: the pixel-adjusted
  // rectangle less the sprite's padding, fitted to the sprite's ratio when preserveAspect is set.
  Vector4D drawingDimensions() const;

  // The sprite's texture, or the white texture.
  std::shared_ptr<ImageTexture> mainTexture() const override;

  // The sprite's size over pixelsPerUnit; 0 without a sprite.
  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void OnPopulateMesh(MeshBuilder& builder) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  bool preserveAspect_ = false;
};

}  // namespace quillora
