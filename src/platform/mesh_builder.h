#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/colour.h"
#include "shared/mesh_vertex.h"
#include "shared/vector.h"

namespace quillora {

class Mesh;

// The UI toolkit's vertex builder: a graphic adds its vertices and triangles here, then every vertex
// modifier on its object rewrites them before the toolkit hands the result to the canvas.
//
// Indices are 32-bit throughout (a deformed 200 x 200 grid reaches 240,000 stream vertices). Every
// operation reuses the storage it already has, so a builder that is refilled each frame allocates only
// while it grows.
class MeshBuilder {
 public:
  MeshBuilder() = default;
  // Filled from a finished mesh (see FillFrom).
  explicit MeshBuilder(const Mesh& mesh);

  // Removes every vertex and triangle; the storage stays for the next fill.
  void Clear();

  void AddVertex(const MeshVertex& vertex);
  // The common case: a default vertex with this position, colour and first texture coordinate (u, v, 0, 0).
  void AddVertex(Vector3D position, RgbaColour32 colour, Vector2D uv0);

  // Adds the triangle (i0, i1, i2). A triangle that names a vertex not added yet is refused (false) and
  // not stored, so reading the builder out can never index past its vertices.
  bool AddTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2);

  std::int32_t vertexCount() const { return static_cast<std::int32_t>(vertices_.size()); }
  std::int32_t triangleCount() const { return static_cast<std::int32_t>(indices_.size() / 3); }

  // Direct access for modifiers that move vertices without changing the triangles.
  std::span<const MeshVertex> vertices() const { return vertices_; }
  std::span<MeshVertex> vertices() { return vertices_; }
  std::span<const std::uint32_t> triangleIndices() const { return indices_; }

  // True when the builder already is its own triangle stream: triangle i is made of vertices 3i, 3i + 1
  // and 3i + 2, and every vertex belongs to one triangle.
  bool IsTriangleStream() const;

  // Writes the triangles into `stream` as three vertices per triangle, triangle after triangle, so a
  // vertex shared by several triangles appears once for each. `stream` is resized to fit and its capacity
  // reused; what it held before is overwritten.
  void CopyTriangleStreamTo(std::vector<MeshVertex>& stream) const;

  // Replaces the contents with `stream`: one vertex per entry, and one triangle per three consecutive
  // entries (a last incomplete group adds vertices but no triangle).
  void ReplaceWithTriangleStream(std::span<const MeshVertex> stream);
  // The same without copying: the builder takes over the storage of `stream` and gives it its own old
  // vertex storage back, emptied. Both keep their capacity, so a list that makes this round trip every
  // frame and the builder allocate nothing once both have held the largest stream.
  void TakeTriangleStream(std::vector<MeshVertex>& stream);

  // Moves the vertices and triangle indices into the caller's lists without copying: the lists take the
  // builder's storage and give it theirs back, emptied, so the builder is left empty and both sides keep
  // their capacity.
  void MoveInto(std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices);

  // Replaces the contents with the vertices and triangles of a finished mesh.
  void FillFrom(const Mesh& mesh);
  // Replaces the vertices and triangles of `mesh` with the builder's.
  void WriteTo(Mesh& mesh) const;

 private:
  // Triangle i made of vertices 3i, 3i + 1 and 3i + 2, for every whole group of three.
  void SetStreamIndices();

  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace quillora
