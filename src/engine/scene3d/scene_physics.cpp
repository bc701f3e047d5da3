/*
 * Finds the nearest collider along a ray by walking the screen's object tree depth first, parents
 * before children. Each accepted hit shortens the limit handed to later colliders. The stack and
 * the collider list are members reused as scratch space, so queries on one instance must not
 * overlap.
 */
#include "engine/scene3d/scene_physics.h"

#include <cmath>

#include "engine/scene/engine.h"
#include "engine/scene/screen.h"
#include "platform/scene_object.h"

namespace quillora {

namespace {

bool Finite(Vector3D v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool InMask(int layer, LayerMask layers) {
  return layer >= 0 && layer < 32 && ((layers >> layer) & 1u) != 0;
}

}  // namespace

bool ScenePhysics::RayCast(Vector3D origin, Vector3D direction, float maxDistance, LayerMask layers,
                           RayHit3D& hit) {
  // The negated comparison also turns away a NaN distance, while infinity passes.
  if (layers == 0 || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f)) return false;
  const double length = std::sqrt(static_cast<double>(direction.x) * direction.x +
                                  static_cast<double>(direction.y) * direction.y +
                                  static_cast<double>(direction.z) * direction.z);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  const Vector3D unit{static_cast<float>(direction.x / length), static_cast<float>(direction.y / length),
                      static_cast<float>(direction.z / length)};

  const Screen& screen = engine_->screen();
  stack_.clear();
  // Pushed last to first so that the first root is popped first; this order decides which of two
  // equally near colliders wins.
  for (std::size_t i = screen.rootCount(); i-- > 0;) stack_.push_back(&screen.root(i));

  bool found = false;
  float limit = maxDistance;
  while (!stack_.empty()) {
    SceneObject* object = stack_.back();
    stack_.pop_back();
    // An inactive object hides everything below it.
    if (!object->alive() || !object->activeSelf()) continue;
    for (std::size_t i = object->childCount(); i-- > 0;) stack_.push_back(&object->child(i));
    // Only this object's colliders are skipped; its children are already on the stack with layers
    // of their own.
    if (!InMask(object->layer(), layers)) continue;
    object->FindComponents(colliders_);
    for (Collider3D* collider : colliders_) {
      if (!collider->enabled()) continue;
      RayHit3D candidate;
      if (!collider->IntersectRay(origin, unit, limit, candidate)) continue;
      // A later collider must be strictly nearer to replace an earlier one.
      if (found && !(candidate.distance < limit)) continue;
      found = true;
      limit = candidate.distance;
      hit = candidate;
    }
  }
  colliders_.clear();
  return found;
}

}  // namespace quillora
