/*
 * Tests a ray against the colliders on scene objects and fills in the nearest hit. A mesh is
 * carried out into screen space triangle by triangle, while for a box the ray is carried into the
 * box's space instead. Both rebuild the object's matrix through its parents on each call, and both
 * write to `hit` only once a hit is certain. Distances count in lengths of `direction`, so a
 * caller passes a unit vector to get real ones.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/collider.h"
#include "platform/mesh_collider.h"
#include "platform/scene_object.h"
#include "shared/matrix.h"

namespace quillora {

namespace {

// The object's own space in the screen's space, composed through its parents.
TransformMatrix4 WorldMatrix(const SceneObject& object) {
  TransformMatrix4 m = TransformMatrix4::Identity();
  for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
    const Transform& t = o->transform();
    // Each parent goes on the left, so a point meets the object's own transform first and the
    // root's last: the origin of a child at x = 1, under a parent at x = 10 scaled by 2, lands at
    // 12.
    m = TransformMatrix4::TranslateRotateScale(t.localPosition, t.localRotation, t.localScale) * m;
  }
  return m;
}

struct DVec {
  double x, y, z;
};
DVec D(Vector3D v) {
  return {v.x, v.y, v.z};
}
DVec Sub(DVec a, DVec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
DVec Cross(DVec a, DVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(DVec a, DVec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

// Moeller-Trumbore against every triangle, in double precision so that thin or far-away triangles keep
// their hits; both faces count.
bool MeshCollider::IntersectRay(Vector3D origin, Vector3D direction, float maxDistance, RayHit3D& hit) const {
  if (!mesh_ || mesh_->triangles().empty()) return false;
  const TransformMatrix4 world = WorldMatrix(sceneObject());
  const std::span<const Vector3D> positions = mesh_->vertexPositions();
  const std::span<const Vector4D> uvs = mesh_->uvs(0);
  const std::span<const std::uint32_t> indices = mesh_->triangles();
  const DVec o = D(origin);
  const DVec d = D(direction);

  bool found = false;
  double bestT = static_cast<double>(maxDistance);
  std::size_t bestTriangle = 0;
  double bestU = 0.0;
  double bestV = 0.0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const DVec v0 = D(world.MultiplyPoint3x4(positions[indices[i]]));
    const DVec e1 = Sub(D(world.MultiplyPoint3x4(positions[indices[i + 1]])), v0);
    const DVec e2 = Sub(D(world.MultiplyPoint3x4(positions[indices[i + 2]])), v0);
    const DVec p = Cross(d, e2);
    // The determinant is judged relative to the edge lengths, so a tiny triangle is not mistaken
    // for a parallel one; the negated test below drops NaN as well.
    const double det = Dot(e1, p);
    // Parallel to the triangle, or a triangle without area.
    if (!(std::fabs(det) > 1e-12 * std::sqrt(Dot(e1, e1) * Dot(e2, e2)))) continue;
    const double inverse = 1.0 / det;
    const DVec s = Sub(o, v0);
    const double u = Dot(s, p) * inverse;
    if (u < 0.0 || u > 1.0) continue;
    const DVec q = Cross(s, e1);
    const double v = Dot(d, q) * inverse;
    if (v < 0.0 || u + v > 1.0) continue;
    const double t = Dot(e2, q) * inverse;
    // A hit behind the origin or a NaN fails the first test. A hit exactly at maxDistance counts,
    // and of two triangles at the same distance the earlier one stays.
    if (!(t >= 0.0) || t > bestT || (found && t == bestT)) continue;
    found = true;
    bestT = t;
    bestTriangle = i;
    bestU = u;
    bestV = v;
  }
  if (!found) return false;

  const Vector4D& a = uvs[indices[bestTriangle]];
  const Vector4D& b = uvs[indices[bestTriangle + 1]];
  const Vector4D& c = uvs[indices[bestTriangle + 2]];
  const double w = 1.0 - bestU - bestV;
  const float t = static_cast<float>(bestT);
  hit.point = origin + direction * t;
  hit.distance = t;
  hit.collider = Ref<Collider3D>(const_cast<MeshCollider*>(this));
  hit.textureCoord = {static_cast<float>(w * a.x + bestU * b.x + bestV * c.x),
                      static_cast<float>(w * a.y + bestU * b.y + bestV * c.y)};
  return true;
}

// The ray is taken into the box's own space, where the box is axis-aligned; the map is affine, so the
// ray's parameter there is still the distance in the screen.
bool BoxCollider::IntersectRay(Vector3D origin, Vector3D direction, float maxDistance, RayHit3D& hit) const {
  const std::optional<TransformMatrix4> toLocal = WorldMatrix(sceneObject()).Inverse();
  if (!toLocal) return false;  // scaled to nothing on some axis: no volume to hit
  const Vector3D lo = toLocal->MultiplyPoint3x4(origin);
  // The direction must not be normalised again, or t would no longer fit the screen: for a unit
  // box scaled by 2 and a ray from x = -5 along +x, the local ray starts at -2.5 with step 0.5 and
  // enters at (-0.5 + 2.5) / 0.5 = 4.
  const Vector3D ld = toLocal->MultiplyVector(direction);
  const float o[3] = {lo.x, lo.y, lo.z};
  const float d[3] = {ld.x, ld.y, ld.z};
  const float c[3] = {centre_.x, centre_.y, centre_.z};
  const float h[3] = {std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f};

  double enter = -INFINITY;
  double exit = INFINITY;
  for (int axis = 0; axis < 3; ++axis) {
    const double min = static_cast<double>(c[axis]) - h[axis];
    const double max = static_cast<double>(c[axis]) + h[axis];
    // A ray parallel to this pair of faces has no crossing to divide for: it misses if it starts
    // outside them, else this axis sets no bound.
    if (d[axis] == 0.0f) {
      if (o[axis] < min || o[axis] > max) return false;
      continue;
    }
    double t1 = (min - o[axis]) / d[axis];
    double t2 = (max - o[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) enter = t1;
    if (t2 < exit) exit = t2;
  }
  // The ranges of all axes must overlap. A ray that starts inside the box has a negative entry and
  // counts as a miss, like a box behind it.
  if (!(enter <= exit) || enter < 0.0 || enter > static_cast<double>(maxDistance)) return false;

  const float t = static_cast<float>(enter);
  hit.point = origin + direction * t;
  hit.distance = t;
  hit.collider = Ref<Collider3D>(const_cast<BoxCollider*>(this));
  hit.textureCoord = {};
  return true;
}

}  // namespace quillora
