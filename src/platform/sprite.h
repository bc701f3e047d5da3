#pragma once

#include <memory>
#include <string>

#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "shared/rectangle.h"
#include "shared/vector.h"

namespace quillora {

// How a sprite cuts its picture out of a texture. All sizes are in pixels of the texture; the four-value
// fields are (left, bottom, right, top).
struct SpriteSettings {
  std::string name;
  // The sprite's whole area, transparent margins included, measured from the texture's bottom-left corner.
  Rectangle2D rect;
  // Transparent margins that were trimmed away: the texture holds pixels only inside rect less padding.
  Vector4D padding{};
  // The parts of each edge that keep their size when the sprite is stretched.
  Vector4D border{};
  // How many of the sprite's pixels make one unit at the canvas's reference density.
  float pixelsPerUnit = 100.0f;
};

// A picture cut out of a texture, drawn by UI images. Immutable once made. Screens own their sprites
// (shared_ptr); an image keeps the sprite it shows, and components keep Ref<Sprite>, which tests false
// once the last owner has let the sprite go.
class Sprite : public EngineObject {
 public:
  // Checks the settings against the texture: a texture is required, every number must be finite, the
  // rectangle must lie inside the texture, padding and border must be non-negative and fit inside the
  // rectangle, and pixelsPerUnit must be positive. A failure names the sprite, the texture and the value.
  static TextureResult<std::shared_ptr<Sprite>> Create(std::shared_ptr<ImageTexture> texture,
                                                       SpriteSettings settings);
  // The whole texture as one sprite.
  static TextureResult<std::shared_ptr<Sprite>> FromTexture(std::shared_ptr<ImageTexture> texture,
                                                            float pixelsPerUnit = 100.0f);

  const std::string& name() const { return settings_.name; }
  const std::shared_ptr<ImageTexture>& texture() const { return texture_; }

  // The sprite's area in pixels, padding included; its width and height are the sprite's size.
  Rectangle2D rect() const { return settings_.rect; }
  // The part of the texture that holds the sprite's pixels: rect less padding.
  Rectangle2D textureRect() const { return textureRect_; }
  Vector4D padding() const { return settings_.padding; }
  Vector4D border() const { return settings_.border; }
  float pixelsPerUnit() const { return settings_.pixelsPerUnit; }

  // Texture coordinates (xMin, yMin, xMax, yMax), 0 to 1 over the texture: of textureRect, and of
  // textureRect less the border (the border counted from the sprite's outer edge, so padding uses it up
  // first).
  Vector4D outerUv() const { return outerUv_; }
  Vector4D innerUv() const { return innerUv_; }

  struct Key {
   private:
    friend class Sprite;
    Key() = default;
  };
  Sprite(Key, std::shared_ptr<ImageTexture> texture, SpriteSettings settings);

 private:
  std::shared_ptr<ImageTexture> texture_;
  SpriteSettings settings_;
  Rectangle2D textureRect_;
  Vector4D outerUv_;
  Vector4D innerUv_;
};

}  // namespace quillora
