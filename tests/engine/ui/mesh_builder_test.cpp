/*
 * Checks how MeshBuilder collects vertices and triangles and passes them on: as a flat stream with
 * three vertices per triangle, as lists moved out of it, and through a Mesh. BuildGrid fills a
 * builder with shared vertices whose values reveal their index, so a mix-up shows as a wrong
 * vertex. Reading a stream repeats the shared vertices, and replacing from a stream gives
 * consecutive indices. The tests that count allocations rely on storage being kept by, or traded
 * between, the builder and the caller's lists. The Mesh tests cover default attributes, shrinking
 * and refused input.
 */
#include "platform/mesh_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/mesh.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

// A vertex whose every attribute depends on n, so a vertex read from the wrong index shows.
MeshVertex DistinctVertex(std::uint32_t n) {
  const auto f = static_cast<float>(n);
  MeshVertex v;
  v.position = {f, f * 2.0f, f * 3.0f};
  v.normal = {0.0f, f, -1.0f};
  v.tangent = {1.0f, 0.0f, f, -1.0f};
  // The colour bytes wrap at 256, so n = 100 gives 100, 188 and 20, and n = 356 gives the same
  // colour; the position still tells such vertices apart.
  v.colour = RgbaColour32(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n * 7),
                          static_cast<std::uint8_t>(n * 13), 255);
  v.uv0 = {f * 0.5f, f * 0.25f, 0.0f, 0.0f};
  v.uv1 = {f, 0.0f, 0.0f, 1.0f};
  v.uv2 = {0.0f, f, 1.0f, 0.0f};
  v.uv3 = {f, f, f, f};
  return v;
}

// A grid of cells x cells quads, two triangles per cell, vertices shared between cells.
void BuildGrid(MeshBuilder& builder, std::uint32_t cells) {
  // Starting from an empty builder lets the tests call this again on a filled one and get the same
  // grid.
  builder.Clear();
  // A row has one more vertex than it has cells: 2 cells give 3 vertices per row and 9 in all.
  const std::uint32_t row = cells + 1;
  for (std::uint32_t i = 0; i < row * row; ++i) {
    builder.AddVertex(DistinctVertex(i));
  }
  for (std::uint32_t j = 0; j < cells; ++j) {
    for (std::uint32_t k = 0; k < cells; ++k) {
      // The cell's first corner. With 2 cells per side, j = 1 and k = 0 give index 3, and the
      // cell's triangles are 3, 4, 6 and 4, 6, 7.
      const std::uint32_t idx = j * row + k;
      builder.AddTriangle(idx, idx + 1, idx + row);
      builder.AddTriangle(idx + 1, idx + row, idx + row + 1);
    }
  }
}

class MeshBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildGrid(builder_, 2); }
  MeshBuilder builder_;
};

TEST_F(MeshBuilderTest, CountsVerticesAndTriangles) {
  EXPECT_EQ(builder_.vertexCount(), 9);
  EXPECT_EQ(builder_.triangleCount(), 8);
  builder_.Clear();
  EXPECT_EQ(builder_.vertexCount(), 0);
  EXPECT_EQ(builder_.triangleCount(), 0);
}

TEST_F(MeshBuilderTest, StreamHasThreeVerticesPerTriangleInTriangleOrder) {
  std::vector<MeshVertex> stream(100, DistinctVertex(99));  // stale contents must be overwritten
  builder_.CopyTriangleStreamTo(stream);
  ASSERT_EQ(stream.size(), 24u);
  const auto indices = builder_.triangleIndices();
  for (std::size_t k = 0; k < stream.size(); ++k) {
    // Each stream entry is the vertex that the index at the same place names, so the 8 triangles
    // give 24 entries from 9 vertices.
    EXPECT_EQ(stream[k], DistinctVertex(indices[k])) << "stream entry " << k;
  }
  // The first cell: bottom-left, bottom-right, top-left, then bottom-right, top-left, top-right.
  EXPECT_EQ(stream[0], DistinctVertex(0));
  EXPECT_EQ(stream[1], DistinctVertex(1));
  EXPECT_EQ(stream[2], DistinctVertex(3));
  // The last corner of the first cell is idx + row + 1, which is 0 + 3 + 1 = 4.
  EXPECT_EQ(stream[5], DistinctVertex(4));
}

TEST_F(MeshBuilderTest, ReplacingFromStreamAndReadingAgainGivesTheSameStream) {
  std::vector<MeshVertex> first;
  builder_.CopyTriangleStreamTo(first);
  builder_.ReplaceWithTriangleStream(first);

  // The grid had 9 vertices; the stream repeats the shared ones, so the builder now holds one per
  // triangle corner, 8 x 3.
  EXPECT_EQ(builder_.vertexCount(), 24);
  EXPECT_EQ(builder_.triangleCount(), 8);
  const auto indices = builder_.triangleIndices();
  for (std::size_t i = 0; i < indices.size(); ++i) {
    ASSERT_EQ(indices[i], i) << "no vertex is shared after a replace";
  }
  std::vector<MeshVertex> second;
  builder_.CopyTriangleStreamTo(second);
  EXPECT_EQ(second, first);
}

TEST_F(MeshBuilderTest, IncompleteStreamTailAddsVerticesButNoTriangle) {
  std::vector<MeshVertex> stream;
  for (std::uint32_t i = 0; i < 7; ++i) stream.push_back(DistinctVertex(i));
  builder_.ReplaceWithTriangleStream(stream);
  EXPECT_EQ(builder_.vertexCount(), 7);
  // Seven vertices make two whole triangles, 0 to 5; the seventh is kept but no triangle uses it.
  EXPECT_EQ(builder_.triangleCount(), 2);

  builder_.ReplaceWithTriangleStream({});
  EXPECT_EQ(builder_.vertexCount(), 0);
  EXPECT_EQ(builder_.triangleCount(), 0);
}

TEST_F(MeshBuilderTest, ReplacingFromItsOwnVerticesIsSafe) {
  // A real copy is needed here, because vertices() gives access to the builder's own storage,
  // which the next call rewrites.
  const std::vector<MeshVertex> before(builder_.vertices().begin(), builder_.vertices().end());
  builder_.ReplaceWithTriangleStream(builder_.vertices());
  EXPECT_EQ(std::vector<MeshVertex>(builder_.vertices().begin(), builder_.vertices().end()), before);
  // The 9 grid vertices are now read as a stream, so they make 3 triangles in place of the grid's
  // 8.
  EXPECT_EQ(builder_.triangleCount(), 3);
}

// Taking the stream over gives the builder exactly what a copying replace gives it, and hands the
// builder's old vertex storage to the stream, emptied.
TEST_F(MeshBuilderTest, TakingTheStreamMatchesReplacingAndSwapsTheStorage) {
  // The lengths cover whole triangles, a stream with one vertex left over, and an empty stream.
  for (const std::size_t length : {std::size_t{24}, std::size_t{7}, std::size_t{0}}) {
    SCOPED_TRACE(::testing::Message() << "stream of " << length);
    BuildGrid(builder_, 2);
    std::vector<MeshVertex> stream;
    // Counting from 100 keeps these vertices different from the grid's 0 to 8, so leftovers of the
    // grid would show.
    for (std::uint32_t i = 0; i < length; ++i) stream.push_back(DistinctVertex(100 + i));
    MeshBuilder copied;
    // The copying replace must run first, since the take empties the stream.
    copied.ReplaceWithTriangleStream(stream);

    // Both addresses are noted before the trade and are afterwards only compared, to show which
    // side owns which block.
    const MeshVertex* builderStorage = builder_.vertices().data();
    const MeshVertex* streamStorage = stream.data();
    builder_.TakeTriangleStream(stream);

    EXPECT_EQ(std::vector<MeshVertex>(builder_.vertices().begin(), builder_.vertices().end()),
              std::vector<MeshVertex>(copied.vertices().begin(), copied.vertices().end()));
    EXPECT_EQ(
        std::vector<std::uint32_t>(builder_.triangleIndices().begin(), builder_.triangleIndices().end()),
        std::vector<std::uint32_t>(copied.triangleIndices().begin(), copied.triangleIndices().end()));
    EXPECT_TRUE(stream.empty());
    EXPECT_EQ(stream.data(), builderStorage) << "the builder's old storage goes to the stream";
    // That storage held the grid's 9 vertices, so it has room for at least as many.
    EXPECT_GE(stream.capacity(), 9u) << "and keeps its capacity";
    // An empty vector may have no storage at all, so its address proves nothing at length 0.
    if (length > 0) {
      EXPECT_EQ(builder_.vertices().data(), streamStorage) << "no copy of the stream";
    }
  }
}

// The finished mesh moves out of the builder instead of being copied: the caller's lists get exactly
// what the builder held, the builder is left empty with the lists' old storage, and a refill of the same
// size then allocates nothing.
TEST_F(MeshBuilderTest, MovingIntoListsHandsOverTheMeshAndTakesTheirStorage) {
  // Copied out beforehand, because MoveInto leaves the builder empty.
  const std::vector<MeshVertex> vertices(builder_.vertices().begin(), builder_.vertices().end());
  const std::vector<std::uint32_t> indices(builder_.triangleIndices().begin(),
                                           builder_.triangleIndices().end());
  // The lists start larger than the mesh, 40 against 9 vertices and 50 against 24 indices, so
  // stale entries left at the end would show, and the storage handed to the builder has room for a
  // refill.
  std::vector<MeshVertex> finalVertices(40, DistinctVertex(7));
  std::vector<std::uint32_t> finalIndices(50, 3u);

  builder_.MoveInto(finalVertices, finalIndices);
  EXPECT_EQ(finalVertices, vertices);
  EXPECT_EQ(finalIndices, indices);
  EXPECT_EQ(builder_.vertexCount(), 0);
  EXPECT_EQ(builder_.triangleCount(), 0);

  std::size_t allocations = 0;
  {
    testing::AllocationCounter counter;
    BuildGrid(builder_, 2);
    builder_.MoveInto(finalVertices, finalIndices);
    // The second refill uses the storage that the lists held before this MoveInto, so both sets of
    // buffers are tried while counting.
    BuildGrid(builder_, 2);
    // The count is read before the checks below, so that whatever they allocate is not included.
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u) << "both sides keep their storage";
  EXPECT_EQ(finalVertices, vertices);
}

TEST_F(MeshBuilderTest, RefusesTrianglesThatNameMissingVertices) {
  // The valid indices are 0 to 8, so 9 is the first one out of range.
  EXPECT_FALSE(builder_.AddTriangle(0, 1, 9));
  // The largest index would turn into -1 if it were taken as signed, and so pass a check of the
  // upper bound alone.
  EXPECT_FALSE(builder_.AddTriangle(0xffffffffu, 0, 1));
  EXPECT_TRUE(builder_.AddTriangle(8, 7, 6));
  // The grid's 8 triangles plus the accepted one: a refused triangle leaves nothing behind.
  EXPECT_EQ(builder_.triangleCount(), 9);
}

TEST(MeshBuilderVertexTest, ShortFormKeepsTheDefaultAttributes) {
  MeshBuilder builder;
  builder.AddVertex({1.0f, 2.0f, 3.0f}, RgbaColour32(10, 20, 30, 40), {0.25f, 0.75f});
  // Normal, tangent and the other uv sets are left as MeshVertex sets them; the two given uv
  // values fill x and y, with z and w at 0.
  MeshVertex expected;
  expected.position = {1.0f, 2.0f, 3.0f};
  expected.colour = RgbaColour32(10, 20, 30, 40);
  expected.uv0 = {0.25f, 0.75f, 0.0f, 0.0f};
  ASSERT_EQ(builder.vertexCount(), 1);
  EXPECT_EQ(builder.vertices()[0], expected);
}

// A 200 x 200 grid read out and replaced, as a modifier does every frame: stream indices go far past
// 16 bits, and once the buffers are warm a rebuild allocates nothing.
TEST(MeshBuilderLargeTest, LargeGridRoundTripsWithThirtyTwoBitIndicesAndNoWarmAllocation) {
  MeshBuilder builder;
  std::vector<MeshVertex> stream;
  BuildGrid(builder, 200);
  builder.CopyTriangleStreamTo(stream);
  builder.ReplaceWithTriangleStream(stream);
  // The grid has 201 x 201 = 40401 vertices and 200 x 200 x 2 = 80000 triangles; at three corners
  // each, the replace leaves 240000 vertices.
  ASSERT_EQ(builder.vertexCount(), 240000);
  ASSERT_EQ(builder.triangleCount(), 80000);
  EXPECT_EQ(builder.triangleIndices().back(), 239999u);

  std::vector<MeshVertex> again;
  builder.CopyTriangleStreamTo(again);
  EXPECT_EQ(again, stream);

  std::size_t allocations = 0;
  {
    testing::AllocationCounter counter;
    BuildGrid(builder, 200);
    builder.CopyTriangleStreamTo(stream);
    builder.ReplaceWithTriangleStream(stream);
    builder.CopyTriangleStreamTo(again);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(again, stream);
}

// The deformers' round trip: read out into a list emptied with its storage kept, then taken back. The
// list and the builder trade storage each time, so both are warm after two rounds and then allocate
// nothing, and every round gives the stream of a copying round trip.
TEST(MeshBuilderLargeTest, TakingRoundTripAllocatesNothingOnceBothBuffersAreWarm) {
  // A separate builder supplies the expected stream, so it does not depend on the storage trades
  // under test.
  MeshBuilder reference;
  BuildGrid(reference, 200);
  std::vector<MeshVertex> expected;
  reference.CopyTriangleStreamTo(expected);

  MeshBuilder builder;
  std::vector<MeshVertex> list;
  const auto round = [&] {
    BuildGrid(builder, 200);
    builder.CopyTriangleStreamTo(list);
    builder.TakeTriangleStream(list);
  };
  // The first round leaves the list with the builder's first vertex storage, which was filled with
  // just 40401 vertices. The second round grows that one to 240000 as well, so from the third on
  // either block is large enough for both jobs.
  round();
  round();
  std::size_t allocations = 0;
  {
    testing::AllocationCounter counter;
    // The two blocks change places in every round, so three rounds count both arrangements.
    for (int i = 0; i < 3; ++i) round();
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_TRUE(list.empty());
  // This must stop the test on a wrong count, because std::equal below reads as many builder
  // vertices as the expected stream has.
  ASSERT_EQ(builder.vertexCount(), 240000);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), builder.vertices().begin()));
  EXPECT_EQ(builder.triangleIndices().back(), 239999u);
}

TEST(MeshBuilderMeshTest, WritingToAMeshAndFillingFromItKeepsEveryAttribute) {
  MeshBuilder builder;
  BuildGrid(builder, 3);
  Mesh mesh;
  mesh.SetVertexPositions(std::vector<Vector3D>(40));  // stale contents of another size
  builder.WriteTo(mesh);
  ASSERT_EQ(mesh.vertexCount(), 16);
  EXPECT_EQ(mesh.colours()[5], DistinctVertex(5).colour);
  EXPECT_EQ(mesh.uvs(3)[7], DistinctVertex(7).uv3);
  // 3 x 3 cells x 2 triangles x 3 corners = 54 indices, over 4 x 4 = 16 vertices.
  ASSERT_EQ(mesh.triangles().size(), 54u);

  const MeshBuilder copy(mesh);
  EXPECT_EQ(std::vector<MeshVertex>(copy.vertices().begin(), copy.vertices().end()),
            std::vector<MeshVertex>(builder.vertices().begin(), builder.vertices().end()));
  EXPECT_EQ(std::vector<std::uint32_t>(copy.triangleIndices().begin(), copy.triangleIndices().end()),
            std::vector<std::uint32_t>(builder.triangleIndices().begin(), builder.triangleIndices().end()));
}

TEST(MeshTest, UnsetAttributesAreThoseOfTheDefaultVertex) {
  Mesh mesh;
  mesh.SetVertexPositions(std::vector<Vector3D>{{1, 2, 3}, {4, 5, 6}});
  const MeshBuilder builder(mesh);
  MeshVertex expected;
  expected.position = {4, 5, 6};
  // Only positions were set, so the second vertex must match a default MeshVertex in all but its
  // position.
  EXPECT_EQ(builder.vertices()[1], expected);
}

TEST(MeshTest, ShrinkingDropsTrianglesThatLostAVertex) {
  Mesh mesh;
  mesh.SetVertexPositions(std::vector<Vector3D>(4));
  ASSERT_TRUE(mesh.SetTriangles(std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3}));
  // Vertex 3 disappears, and with it the triangle 1, 2, 3; the triangle 0, 1, 2 still has all its
  // corners.
  mesh.SetVertexPositions(std::vector<Vector3D>(3));
  EXPECT_EQ(std::vector<std::uint32_t>(mesh.triangles().begin(), mesh.triangles().end()),
            (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(MeshTest, RefusesArraysThatDoNotFit) {
  Mesh mesh;
  mesh.SetVertexPositions(std::vector<Vector3D>(3));
  // Two indices do not make a whole triangle.
  EXPECT_FALSE(mesh.SetTriangles(std::vector<std::uint32_t>{0, 1}));
  // With three vertices the highest valid index is 2.
  EXPECT_FALSE(mesh.SetTriangles(std::vector<std::uint32_t>{0, 1, 3}));
  EXPECT_FALSE(mesh.SetColours(std::vector<RgbaColour32>(2)));
  // The array has the right length here; the set number is refused, as a vertex has uv0 to uv3.
  EXPECT_FALSE(mesh.SetUvs(4, std::vector<Vector4D>(3)));
  EXPECT_TRUE(mesh.SetUvs(1, std::vector<Vector4D>(3, Vector4D{1, 1, 1, 1})));
  // The refused calls changed nothing: there are still no triangles, and the colours below are the
  // default ones.
  EXPECT_TRUE(mesh.triangles().empty());
  EXPECT_EQ(mesh.colours()[0], MeshVertex{}.colour);
  EXPECT_TRUE(mesh.uvs(-1).empty());
  EXPECT_EQ(mesh.uvs(1)[2], (Vector4D{1, 1, 1, 1}));
}

}  // namespace
}  // namespace quillora
