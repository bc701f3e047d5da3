#pragma once

#include <memory>
#include <utility>

#include "platform/collider.h"
#include "platform/mesh.h"

namespace quillora {

// A collider shaped by the triangles of a mesh, placed by the object's position, rotation and scale. Its
// hits report the texture coordinate under the hit. Triangles are hit from either side.
class MeshCollider : public Collider3D {
 public:
  // Shared with the screen that made the mesh; without one nothing is hit.
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  bool IntersectRay(Vector3D origin, Vector3D direction, float maxDistance, RayHit3D& hit) const override;

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace quillora
