#pragma once

#include "shared/vector.h"

namespace quillora {

// An axis-aligned rectangle given by its minimum corner and its size.
struct Rectangle2D {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2D min() const { return {x, y}; }
  constexpr Vector2D max() const { return {x + width, y + height}; }
  constexpr Vector2D size() const { return {width, height}; }
  constexpr Vector2D center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vector2D p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }

  friend constexpr bool operator==(const Rectangle2D&, const Rectangle2D&) = default;
};

}  // namespace quillora
