#pragma once

#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

// One vertex of a UI mesh. A default-constructed vertex is the toolkit's default vertex: position 0,
// normal (0, 0, -1), tangent (1, 0, 0, -1), opaque white and all texture coordinates 0.
struct MeshVertex {
  Vector3D position{};
  Vector3D normal{0.0f, 0.0f, -1.0f};
  Vector4D tangent{1.0f, 0.0f, 0.0f, -1.0f};
  RgbaColour32 colour{255, 255, 255, 255};
  Vector4D uv0{};
  Vector4D uv1{};
  Vector4D uv2{};
  Vector4D uv3{};

  friend constexpr bool operator==(const MeshVertex&, const MeshVertex&) = default;
};

}  // namespace quillora
