// Cost of the per-frame mesh path of a grid graphic: filling the builder with a grid and reading it out
// as a triangle stream, against the floor of copying as many vertices with std::copy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "plain_copy.h"
#include "platform/mesh_builder.h"

namespace quillora {
namespace {

void FillGrid(MeshBuilder& builder, std::uint32_t cells) {
  builder.Clear();
  const std::uint32_t row = cells + 1;
  const float step = 1.0f / static_cast<float>(cells);
  for (std::uint32_t i = 0; i <= cells; ++i) {
    for (std::uint32_t k = 0; k <= cells; ++k) {
      const float u = step * static_cast<float>(k);
      const float v = step * static_cast<float>(i);
      builder.AddVertex({u * 100.0f, v * 100.0f, 0.0f}, RgbaColour32(255, 255, 255, 255), {u, v});
    }
  }
  for (std::uint32_t j = 0; j < cells; ++j) {
    for (std::uint32_t k = 0; k < cells; ++k) {
      const std::uint32_t idx = j * row + k;
      builder.AddTriangle(idx, idx + 1, idx + row);
      builder.AddTriangle(idx + 1, idx + row, idx + row + 1);
    }
  }
}

// Build the grid and read it out as a stream, as a deformer does before it moves the vertices.
void BM_BuildGridAndReadStream(benchmark::State& state) {
  const auto cells = static_cast<std::uint32_t>(state.range(0));
  MeshBuilder builder;
  std::vector<MeshVertex> stream;
  for (auto _ : state) {
    FillGrid(builder, cells);
    builder.CopyTriangleStreamTo(stream);
    benchmark::DoNotOptimize(stream.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
  state.counters["stream_vertices"] = static_cast<double>(stream.size());
}

// The whole deformer round trip: build, read out, write back from the stream.
void BM_BuildReadAndReplaceFromStream(benchmark::State& state) {
  const auto cells = static_cast<std::uint32_t>(state.range(0));
  MeshBuilder builder;
  std::vector<MeshVertex> stream;
  for (auto _ : state) {
    FillGrid(builder, cells);
    builder.CopyTriangleStreamTo(stream);
    builder.ReplaceWithTriangleStream(stream);
    benchmark::DoNotOptimize(builder.vertices().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

// The floor: copying as many vertices as the stream holds into a preallocated vector.
void BM_PlainCopyOfAsManyVertices(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0) * state.range(0) * 6);
  bench::TimePlainCopy<MeshVertex>(state, count);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

BENCHMARK(BM_BuildGridAndReadStream)->Arg(10)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildReadAndReplaceFromStream)->Arg(10)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopyOfAsManyVertices)->Arg(10)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillora
