/*
 * Stores a mesh as parallel per-vertex arrays plus a triangle index list. SetVertexCount keeps the
 * arrays equally long, and the index list holds whole triangles whose indices are in range.
 * Setting positions also sets the count, so it comes before the other attributes, whose setters
 * refuse a different length.
 */
#include "platform/mesh.h"

#include <algorithm>
#include <cstddef>

#include "shared/mesh_vertex.h"

namespace quillora {
namespace {

// A refused copy leaves the old contents untouched.
template <class T>
bool CopyIfSameLength(std::vector<T>& into, std::span<const T> from) {
  if (from.size() != into.size()) {
    return false;
  }
  std::copy(from.begin(), from.end(), into.begin());
  return true;
}

}  // namespace

void Mesh::SetVertexCount(std::int32_t count) {
  // A negative count is treated as zero.
  const auto n = static_cast<std::size_t>(std::max<std::int32_t>(count, 0));
  if (n == positions_.size()) {
    return;
  }
  // Growing fills the new vertices with these defaults; existing ones keep their data.
  const MeshVertex defaults;
  positions_.resize(n, defaults.position);
  normals_.resize(n, defaults.normal);
  tangents_.resize(n, defaults.tangent);
  colours_.resize(n, defaults.colour);
  for (auto& uv : uvs_) {
    uv.resize(n, Vector4D{});
  }
  // Keep only whole triangles whose three indices are still in range.
  std::size_t kept = 0;
  // Compacts in place: kept never passes t, so no unread index is overwritten. Shrinking from 4
  // vertices to 3 with indices 0 1 2, 0 2 3 drops the second triangle and leaves kept at 3.
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    if (indices_[t] < n && indices_[t + 1] < n && indices_[t + 2] < n) {
      indices_[kept++] = indices_[t];
      indices_[kept++] = indices_[t + 1];
      indices_[kept++] = indices_[t + 2];
    }
  }
  indices_.resize(kept);
}

void Mesh::SetVertexPositions(std::span<const Vector3D> positions) {
  SetVertexCount(static_cast<std::int32_t>(positions.size()));
  std::copy(positions.begin(), positions.end(), positions_.begin());
}

bool Mesh::SetNormals(std::span<const Vector3D> normals) {
  return CopyIfSameLength(normals_, normals);
}
bool Mesh::SetTangents(std::span<const Vector4D> tangents) {
  return CopyIfSameLength(tangents_, tangents);
}
bool Mesh::SetColours(std::span<const RgbaColour32> colours) {
  return CopyIfSameLength(colours_, colours);
}

bool Mesh::SetUvs(int channel, std::span<const Vector4D> uvs) {
  if (channel < 0 || channel >= static_cast<int>(uvs_.size())) {
    return false;
  }
  return CopyIfSameLength(uvs_[static_cast<std::size_t>(channel)], uvs);
}

// The span views the mesh's own storage, so a later change of vertex count can invalidate it.
std::span<const Vector4D> Mesh::uvs(int channel) const {
  if (channel < 0 || channel >= static_cast<int>(uvs_.size())) {
    return {};
  }
  return uvs_[static_cast<std::size_t>(channel)];
}

// Everything is checked before the assignment, so a refused list leaves the old triangles in
// place. With 4 vertices, index 4 is refused; an empty list is accepted and removes all triangles.
bool Mesh::SetTriangles(std::span<const std::uint32_t> indices) {
  if (indices.size() % 3 != 0) {
    return false;
  }
  const std::size_t n = positions_.size();
  if (std::any_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i >= n; })) {
    return false;
  }
  indices_.assign(indices.begin(), indices.end());
  return true;
}

void Mesh::Clear() {
  positions_.clear();
  normals_.clear();
  tangents_.clear();
  colours_.clear();
  for (auto& uv : uvs_) {
    uv.clear();
  }
  indices_.clear();
}

}  // namespace quillora
