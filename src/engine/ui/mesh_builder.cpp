#include "platform/mesh_builder.h"

#include <cstddef>
#include <functional>
#include <numeric>
#include <ranges>

#include "platform/mesh.h"

namespace quillora {

MeshBuilder::MeshBuilder(const Mesh& mesh) {
  FillFrom(mesh);
}

void MeshBuilder::Clear() {
  vertices_.clear();
  indices_.clear();
}

void MeshBuilder::AddVertex(const MeshVertex& vertex) {
  vertices_.push_back(vertex);
}

void MeshBuilder::AddVertex(Vector3D position, RgbaColour32 colour, Vector2D uv0) {
  MeshVertex& v = vertices_.emplace_back();
  v.position = position;
  v.colour = colour;
  v.uv0 = {uv0.x, uv0.y, 0.0f, 0.0f};
}

bool MeshBuilder::AddTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
  const std::size_t n = vertices_.size();
  if (i0 >= n || i1 >= n || i2 >= n) {
    return false;
  }
  indices_.push_back(i0);
  indices_.push_back(i1);
  indices_.push_back(i2);
  return true;
}

bool MeshBuilder::IsTriangleStream() const {
  if (indices_.size() != vertices_.size()) return false;
  for (std::size_t i = 0; i < indices_.size(); ++i) {
    if (indices_[i] != i) return false;
  }
  return true;
}

void MeshBuilder::CopyTriangleStreamTo(std::vector<MeshVertex>& stream) const {
  // assign() from a sized range copies each vertex straight into place: no default vertex is built
  // first only to be overwritten, which would double the writes into an emptied (pooled) list.
  const MeshVertex* source = vertices_.data();
  const auto gathered = indices_ | std::views::transform([source](std::uint32_t index) -> const MeshVertex& {
                          return source[index];
                        });
  stream.assign(gathered.begin(), gathered.end());
}

void MeshBuilder::TakeTriangleStream(std::vector<MeshVertex>& stream) {
  vertices_.swap(stream);
  stream.clear();
  SetStreamIndices();
}

void MeshBuilder::ReplaceWithTriangleStream(std::span<const MeshVertex> stream) {
  // A stream taken from this builder's own vertices would be invalidated by assign(); copy it first.
  const MeshVertex* begin = vertices_.data();
  const MeshVertex* end = begin + vertices_.size();
  if (!stream.empty() && !std::less<>{}(stream.data(), begin) && std::less<>{}(stream.data(), end)) {
    std::vector<MeshVertex> copy(stream.begin(), stream.end());
    ReplaceWithTriangleStream(copy);
    return;
  }
  vertices_.assign(stream.begin(), stream.end());
  SetStreamIndices();
}

void MeshBuilder::MoveInto(std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices) {
  vertices_.swap(vertices);
  indices_.swap(indices);
  Clear();
}

void MeshBuilder::SetStreamIndices() {
  const std::size_t indexCount = vertices_.size() / 3 * 3;
  indices_.resize(indexCount);
  std::iota(indices_.begin(), indices_.end(), std::uint32_t{0});
}

void MeshBuilder::FillFrom(const Mesh& mesh) {
  const std::size_t n = mesh.positions_.size();
  vertices_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    MeshVertex& v = vertices_[i];
    v.position = mesh.positions_[i];
    v.normal = mesh.normals_[i];
    v.tangent = mesh.tangents_[i];
    v.colour = mesh.colours_[i];
    v.uv0 = mesh.uvs_[0][i];
    v.uv1 = mesh.uvs_[1][i];
    v.uv2 = mesh.uvs_[2][i];
    v.uv3 = mesh.uvs_[3][i];
  }
  // The mesh keeps its indices in range, so they can be taken as they are.
  indices_.assign(mesh.indices_.begin(), mesh.indices_.end());
}

void MeshBuilder::WriteTo(Mesh& mesh) const {
  const std::size_t n = vertices_.size();
  mesh.indices_.clear();  // before the resize, so no triangle is checked against the new count in vain
  mesh.SetVertexCount(static_cast<std::int32_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const MeshVertex& v = vertices_[i];
    mesh.positions_[i] = v.position;
    mesh.normals_[i] = v.normal;
    mesh.tangents_[i] = v.tangent;
    mesh.colours_[i] = v.colour;
    mesh.uvs_[0][i] = v.uv0;
    mesh.uvs_[1][i] = v.uv1;
    mesh.uvs_[2][i] = v.uv2;
    mesh.uvs_[3][i] = v.uv3;
  }
  mesh.indices_.assign(indices_.begin(), indices_.end());
}

}  // namespace quillora
