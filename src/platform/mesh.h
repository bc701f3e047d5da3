#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine_object.h"
#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

// A finished mesh: one array per vertex attribute, all of the same length (the vertex count), and a list
// of triangles as 32-bit indices into them. Attributes nobody set keep the values of a default
// `MeshVertex`, so a mesh always has every attribute and a builder can be filled from it without checks.
class Mesh : public EngineObject {
 public:
  Mesh() = default;

  std::int32_t vertexCount() const { return static_cast<std::int32_t>(positions_.size()); }

  // Grows or shrinks every attribute array to `count` vertices; new vertices are default vertices, and
  // triangles that use a removed vertex are dropped so no index ever points past the end.
  void SetVertexCount(std::int32_t count);

  // Sets the positions from an array; the vertex count becomes the array's length (see SetVertexCount).
  void SetVertexPositions(std::span<const Vector3D> positions);
  std::span<const Vector3D> vertexPositions() const { return positions_; }

  // The other attributes must come with one value per vertex; an array of another length is refused
  // (false) and changes nothing.
  bool SetNormals(std::span<const Vector3D> normals);
  bool SetTangents(std::span<const Vector4D> tangents);
  bool SetColours(std::span<const RgbaColour32> colours);
  // `channel` 0 to 3.
  bool SetUvs(int channel, std::span<const Vector4D> uvs);

  std::span<const Vector3D> normals() const { return normals_; }
  std::span<const Vector4D> tangents() const { return tangents_; }
  std::span<const RgbaColour32> colours() const { return colours_; }
  // Empty for a channel outside 0 to 3.
  std::span<const Vector4D> uvs(int channel) const;

  // Three indices per triangle. Refused (false, nothing changes) when the length is not a multiple of 3
  // or an index is not below the vertex count.
  bool SetTriangles(std::span<const std::uint32_t> indices);
  std::span<const std::uint32_t> triangles() const { return indices_; }

  // Removes every vertex and triangle; storage is kept for the next fill.
  void Clear();

 private:
  friend class MeshBuilder;

  std::vector<Vector3D> positions_;
  std::vector<Vector3D> normals_;
  std::vector<Vector4D> tangents_;
  std::vector<RgbaColour32> colours_;
  std::array<std::vector<Vector4D>, 4> uvs_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace quillora
