#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/scene/engine.h"
#include "image_deformation/image_deformer.h"
#include "platform/mesh_builder.h"
#include "platform/scene_object.h"
#include "platform/ui_graphic.h"
#include "shared/mesh_vertex.h"
#include "shared/vector.h"

namespace quillora::testing {

// Vertices and triangles of a mesh as a graphic would add them to its builder.
struct Shape {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> triangles;

  void FillInto(MeshBuilder& builder) const {
    builder.Clear();
    for (const MeshVertex& v : vertices) builder.AddVertex(v);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      builder.AddTriangle(triangles[t], triangles[t + 1], triangles[t + 2]);
    }
  }
};

// A vertex whose every attribute differs from the default and from its neighbours, with a z that a
// deformer must flatten, so that a test sees which attributes were kept.
inline MeshVertex MarkedVertex(Vector2D position, int n) {
  const auto f = static_cast<float>(n);
  MeshVertex v;
  v.position = {position.x, position.y, 7.0f};
  v.normal = {0.01f * f, 0.5f, -1.0f};
  v.tangent = {1.0f, 0.02f * f, 0.5f, -1.0f};
  v.colour = {static_cast<std::uint8_t>(n * 7 % 256), 40, 160, 200};
  v.uv0 = {0.1f * f, 0.2f, 0.0f, 0.0f};
  v.uv1 = {1.0f, 2.0f, 3.0f, f};
  v.uv2 = {f, 5.0f, 6.0f, 7.0f};
  v.uv3 = {8.0f, f, 9.0f, 10.0f};
  return v;
}

// A grid of `columns` by `rows` cells laid out like the grid image graphic's: points row-major from the
// bottom row, two triangles per cell, (i, i + 1, i + C + 1) then (i + 1, i + C + 1, i + C + 2).
inline Shape MakeGrid(int columns, int rows, Vector2D origin, Vector2D cell) {
  Shape grid;
  for (int i = 0; i <= rows; ++i) {
    for (int k = 0; k <= columns; ++k) {
      const Vector2D p{origin.x + cell.x * static_cast<float>(k), origin.y + cell.y * static_cast<float>(i)};
      grid.vertices.push_back(MarkedVertex(p, static_cast<int>(grid.vertices.size())));
    }
  }
  const auto c = static_cast<std::uint32_t>(columns);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rows); ++j) {
    for (std::uint32_t k = 0; k < c; ++k) {
      const std::uint32_t idx = j * (c + 1) + k;
      grid.triangles.insert(grid.triangles.end(),
                            {idx, idx + 1, idx + c + 1, idx + 1, idx + c + 1, idx + c + 2});
    }
  }
  return grid;
}

// One degenerate triangle per point, so each point appears three times in the stream.
inline Shape MakePoints(std::span<const Vector2D> points) {
  Shape shape;
  for (const Vector2D& p : points) {
    const auto i = static_cast<std::uint32_t>(shape.vertices.size());
    shape.vertices.push_back(MarkedVertex(p, static_cast<int>(i)));
    shape.triangles.insert(shape.triangles.end(), {i, i, i});
  }
  return shape;
}

// Checks that `builder` is the triangle stream of `shape` with point n of the shape moved to `moved[n]`:
// one vertex per stream entry, triangles (0, 1, 2), (3, 4, 5) ..., z flattened to 0, every other
// attribute kept.
inline void ExpectMovedStream(const Shape& shape, const MeshBuilder& builder, std::span<const Vector2D> moved,
                              float tolerance) {
  ASSERT_EQ(moved.size(), shape.vertices.size());
  ASSERT_EQ(static_cast<std::size_t>(builder.vertexCount()), shape.triangles.size());
  const auto indices = builder.triangleIndices();
  ASSERT_EQ(indices.size(), shape.triangles.size());
  for (std::size_t i = 0; i < indices.size(); ++i) ASSERT_EQ(indices[i], i);
  for (std::size_t i = 0; i < shape.triangles.size(); ++i) {
    const std::uint32_t point = shape.triangles[i];
    SCOPED_TRACE(::testing::Message()
                 << "stream vertex " << i << ", point " << point << " at ("
                 << shape.vertices[point].position.x << ", " << shape.vertices[point].position.y << ")");
    MeshVertex expected = shape.vertices[point];
    const MeshVertex& actual = builder.vertices()[i];
    EXPECT_NEAR(actual.position.x, moved[point].x, tolerance);
    EXPECT_NEAR(actual.position.y, moved[point].y, tolerance);
    EXPECT_EQ(actual.position.z, 0.0f);
    expected.position = actual.position;
    EXPECT_EQ(actual, expected) << "only the position changes";
  }
}

inline bool AllFinite(std::span<const MeshVertex> vertices) {
  for (const MeshVertex& v : vertices) {
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) {
      return false;
    }
  }
  return true;
}

// A graphic on the builder-based generation (unless switched) whose own mesh is the shape it is given.
class ShapeGraphic : public UiGraphic {
 public:
  ShapeGraphic() { SetUseLegacyMeshGeneration(false); }
  Shape shape;

 protected:
  void OnPopulateMesh(MeshBuilder& builder) override { shape.FillInto(builder); }
};

// Opens the pools nested in the deformer base to the tests; never instantiated.
struct PoolAccess : ImageDeformer {
  using ImageDeformer::ListPool;
  using ImageDeformer::ObjectPool;
};
using VertexListPool = PoolAccess::ListPool<MeshVertex>;

// Engine options with this clock and nothing else.
inline EngineOptions OnClock(std::shared_ptr<FrameClock> clock) {
  EngineOptions options;
  options.clock = std::move(clock);
  return options;
}

// An engine on a manual clock with one screen object, "deformed", that carries no graphic: tests call
// the deformers' builder form on it directly or add a graphic.
class DeformerTest : public ::testing::Test {
 protected:
  template <class D, class Configure>
  D& Add(Configure&& configure) {
    return object->AddComponent<D>(std::forward<Configure>(configure));
  }
  template <class D>
  D& Add() {
    return object->AddComponent<D>();
  }
  ShapeGraphic& AddGraphic(Shape shape) {
    return object->AddComponent<ShapeGraphic>([&](ShapeGraphic& g) { g.shape = std::move(shape); });
  }

  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>(100.0);
  Engine engine{OnClock(clock)};
  SceneObject* object = &engine.screen().CreateObject("deformed");
};

}  // namespace quillora::testing
