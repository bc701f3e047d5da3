#pragma once

#include <vector>

#include "platform/collider.h"
#include "platform/physics.h"

namespace quillora {

class Engine;
class SceneObject;

// The ray queries of an engine, against the colliders of its current screen. Nothing is cached between
// queries: each one walks the screen's live, active objects, so colliders added, moved, switched or
// destroyed count at once. A warm query allocates nothing.
class ScenePhysics final : public Physics3D {
 public:
  explicit ScenePhysics(Engine& engine) : engine_(&engine) {}

  bool RayCast(Vector3D origin, Vector3D direction, float maxDistance, LayerMask layers,
               RayHit3D& hit) override;

 private:
  Engine* engine_;
  std::vector<SceneObject*> stack_;
  std::vector<Collider3D*> colliders_;
};

}  // namespace quillora
