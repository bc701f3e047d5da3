#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/mesh_collider.h"
#include "platform/renderer3d.h"
#include "platform/scene_object.h"

namespace quillora::testing {

// A 2 x 2 square in its object's xy plane, centred on the origin, facing -z; uv0 runs from (0, 0) at
// the corner (-1, -1) to (1, 1) at (1, 1), so a hit at local (x, y) has texture coordinate
// ((x + 1) / 2, (y + 1) / 2).
inline std::shared_ptr<Mesh> MakeQuadMesh() {
  auto mesh = std::make_shared<Mesh>();
  const std::vector<Vector3D> positions{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  const std::vector<Vector4D> uvs{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
  const std::vector<std::uint32_t> triangles{0, 1, 2, 2, 3, 0};
  mesh->SetVertexPositions(positions);
  mesh->SetUvs(0, uvs);
  mesh->SetTriangles(triangles);
  return mesh;
}

// An object at `position` carrying a mesh collider of the quad.
inline MeshCollider& AddQuadCollider(SceneObject& object, Vector3D position, int layer = 0) {
  object.transform().localPosition = position;
  object.SetLayer(layer);
  return object.AddComponent<MeshCollider>([](MeshCollider& c) { c.SetMesh(MakeQuadMesh()); });
}

// A mesh renderer of the quad drawn with `material`.
inline MeshRenderer3D& AddQuadRenderer(SceneObject& object, std::shared_ptr<Material> material) {
  return object.AddComponent<MeshRenderer3D>([&](MeshRenderer3D& r) {
    r.SetMesh(MakeQuadMesh());
    r.SetSharedMaterial(std::move(material));
  });
}

}  // namespace quillora::testing
