#pragma once

#include "platform/engine_object.h"
#include "platform/script_component.h"
#include "shared/vector.h"

namespace quillora {

class Collider3D;

// Where a ray met a collider.
struct RayHit3D {
  // The point of the hit in the screen's space.
  Vector3D point{};
  // Distance from the ray's origin to the point, in world units.
  float distance = 0.0f;
  Ref<Collider3D> collider;
  // The mesh's first texture coordinates (uv0) interpolated at the hit; (0, 0) for colliders without a
  // mesh.
  Vector2D textureCoord{};
};

// A shape on an object that rays can hit. The component's own switch turns it off for ray casts; an
// object that is not active in the screen is never hit either.
class Collider3D : public ScriptComponent {
 public:
  // The nearest crossing of the ray (origin + t * direction, 0 <= t <= maxDistance) with this shape in the
  // screen's space. `direction` must be of unit length, so t is the distance. On a hit `hit` is filled
  // (its collider is this one) and true returned; otherwise `hit` is left as it was.
  virtual bool IntersectRay(Vector3D origin, Vector3D direction, float maxDistance, RayHit3D& hit) const = 0;
};

// A box of `size` around `centre`, both in the object's own space, turned and scaled with the object. A
// ray that starts inside the box does not hit it.
class BoxCollider : public Collider3D {
 public:
  Vector3D centre() const { return centre_; }
  void SetCentre(Vector3D centre) { centre_ = centre; }
  // Negative extents count as their magnitude.
  Vector3D size() const { return size_; }
  void SetSize(Vector3D size) { size_ = size; }

  bool IntersectRay(Vector3D origin, Vector3D direction, float maxDistance, RayHit3D& hit) const override;

 private:
  Vector3D centre_{};
  Vector3D size_{1.0f, 1.0f, 1.0f};
};

}  // namespace quillora
