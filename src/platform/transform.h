#pragma once

#include "shared/rotation.h"
#include "shared/vector.h"

namespace quillora {

// Placement of a screen object relative to its parent.
struct Transform {
  Vector3D localPosition{};
  Rotation3D localRotation{};
  Vector3D localScale{1.0f, 1.0f, 1.0f};
};

}  // namespace quillora
