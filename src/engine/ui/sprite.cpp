/*
 * Builds sprites, which are checked rectangles cut from a texture, and works out the texture
 * coordinates needed to draw them. Create tests the settings one after another and returns an
 * error for the first that fails; only then does it run the constructor, which relies on those
 * checks and makes none of its own. FromTexture fills in settings that cover a whole texture and
 * goes through the same checks. The constructor trims the padding first, since both the outer and
 * the inner coordinates are measured from the trimmed rectangle.
 */
#include "platform/sprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {

bool Finite(Vector4D v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool NonNegative(Vector4D v) {
  return v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f && v.w >= 0.0f;
}

// Builds the whole message from the sprite's name, the texture with its size, and `what`, which
// must read as the end of the sentence. A null texture leaves the middle part out.
TextureError Invalid(const SpriteSettings& s, const ImageTexture* texture, const std::string& what) {
  const std::string sprite = s.name.empty() ? "An unnamed sprite" : "Sprite '" + s.name + "'";
  std::string on;
  if (texture != nullptr) {
    on = fmt::format(
        " on {} ({} x {} pixels)",
        texture->name().empty() ? std::string("an unnamed texture") : "texture '" + texture->name() + "'",
        texture->width(), texture->height());
  }
  return {TextureErrorKind::InvalidArgument, fmt::format("{}{} cannot be made: {}", sprite, on, what)};
}

// Padding and border share this order of sides: x and z lie across the width, y and w across the
// height.
std::string Describe(Vector4D v) {
  return fmt::format("(left {}, bottom {}, right {}, top {})", v.x, v.y, v.z, v.w);
}

}  // namespace

TextureResult<std::shared_ptr<Sprite>> Sprite::Create(std::shared_ptr<ImageTexture> texture,
                                                      SpriteSettings settings) {
  const SpriteSettings& s = settings;
  if (!texture) return Invalid(s, nullptr, "it has no texture.");
  const ImageTexture* t = texture.get();
  const Rectangle2D& r = s.rect;
  // Must come before the bounds test below: comparisons with NaN are false, so a NaN position
  // would pass as lying inside the texture.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
      r.width < 0.0f || r.height < 0.0f) {
    return Invalid(s, t,
                   fmt::format("its rectangle (x {}, y {}, width {}, height {}) needs finite numbers and a "
                               "size of at least 0.",
                               r.x, r.y, r.width, r.height));
  }
  if (r.x < 0.0f || r.y < 0.0f || r.xMax() > static_cast<float>(t->width()) ||
      r.yMax() > static_cast<float>(t->height())) {
    return Invalid(s, t,
                   fmt::format("its rectangle (x {}, y {}, width {}, height {}) reaches outside the texture.",
                               r.x, r.y, r.width, r.height));
  }
  const Vector4D& p = s.padding;
  // Opposite sides may add up to exactly the full size, which leaves a trimmed area of zero width
  // or height.
  if (!Finite(p) || !NonNegative(p) || p.x + p.z > r.width || p.y + p.w > r.height) {
    return Invalid(s, t,
                   fmt::format("its padding {} must be at least 0 and fit inside its {} x {} rectangle.",
                               Describe(p), r.width, r.height));
  }
  const Vector4D& b = s.border;
  if (!Finite(b) || !NonNegative(b) || b.x + b.z > r.width || b.y + b.w > r.height) {
    return Invalid(s, t,
                   fmt::format("its border {} must be at least 0 and fit inside its {} x {} rectangle.",
                               Describe(b), r.width, r.height));
  }
  if (!std::isfinite(s.pixelsPerUnit) || !(s.pixelsPerUnit > 0.0f)) {
    return Invalid(s, t, fmt::format("its pixels per unit ({}) must be a positive number.", s.pixelsPerUnit));
  }
  // `s`, `t` and the other references point into what is moved away here, so nothing may use them
  // after this line.
  return std::make_shared<Sprite>(Key{}, std::move(texture), std::move(settings));
}

TextureResult<std::shared_ptr<Sprite>> Sprite::FromTexture(std::shared_ptr<ImageTexture> texture,
                                                           float pixelsPerUnit) {
  SpriteSettings settings;
  // A null texture is passed on as it is, so that Create reports it.
  if (texture) {
    settings.name = texture->name();
    settings.rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  }
  settings.pixelsPerUnit = pixelsPerUnit;
  return Create(std::move(texture), std::move(settings));
}

Sprite::Sprite(Key, std::shared_ptr<ImageTexture> texture, SpriteSettings settings)
    : texture_(std::move(texture)), settings_(std::move(settings)) {
  const Rectangle2D& r = settings_.rect;
  const Vector4D& p = settings_.padding;
  const Vector4D& b = settings_.border;
  // A rectangle at (10, 20) of 100 x 50 with padding left 4, bottom 2, right 6, top 8 becomes (14,
  // 22) of 90 x 40.
  textureRect_ = {r.x + p.x, r.y + p.y, r.width - p.x - p.z, r.height - p.y - p.w};

  const auto w = static_cast<float>(texture_->width());
  const auto h = static_cast<float>(texture_->height());
  const Rectangle2D& t = textureRect_;
  // Stored as left, bottom, right, top edges, not as a position and size. On a 200 x 100 texture,
  // a trimmed area at (14, 22) of 90 x 40 gives 0.07, 0.22, 0.52, 0.62.
  outerUv_ = {t.x / w, t.y / h, t.xMax() / w, t.yMax() / h};
  // The border is measured from the sprite's outer edge; the trimmed padding has used part of it up.
  const float left = std::max(b.x - p.x, 0.0f);
  const float bottom = std::max(b.y - p.y, 0.0f);
  const float right = std::max(b.z - p.z, 0.0f);
  const float top = std::max(b.w - p.w, 0.0f);
  // Borders that overlap in the trimmed area leave an empty inner part rather than an inverted one.
  const float x0 = std::min(t.x + left, t.xMax());
  const float y0 = std::min(t.y + bottom, t.yMax());
  // Overlap can occur even though the border fits the full rectangle. For one from x 0 to 100 with
  // left padding 50 and right border 100, the trimmed area starts at 50; x1 would be 0 and is held
  // at 50.
  const float x1 = std::max(t.xMax() - right, x0);
  const float y1 = std::max(t.yMax() - top, y0);
  innerUv_ = {x0 / w, y0 / h, x1 / w, y1 / h};
}

}  // namespace quillora
