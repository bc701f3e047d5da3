#pragma once

#include <cstdint>
#include <limits>

#include "platform/collider.h"
#include "shared/vector.h"

namespace quillora {

// A set of the screen's 32 layers: bit n stands for layer n. The empty set (0) lets nothing through.
using LayerMask = std::uint32_t;

// The 3D scene's ray queries, against every collider of the current screen.
class Physics3D {
 public:
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  virtual ~Physics3D() = default;

  // The nearest hit of the ray from `origin` along `direction` (any length but zero; it is normalised),
  // no farther than `maxDistance` (kUnlimited for no limit), on a switched-on collider of an object that is
  // active in the screen and whose layer is in `layers`. A ray with a zero or non-finite direction, a
  // non-finite origin, or a negative or NaN distance hits nothing. On a hit `hit` is filled and true
  // returned; otherwise `hit` is left as it was. Of two hits at the same distance the collider met first
  // in tree order wins.
  virtual bool RayCast(Vector3D origin, Vector3D direction, float maxDistance, LayerMask layers,
                       RayHit3D& hit) = 0;
};

}  // namespace quillora
