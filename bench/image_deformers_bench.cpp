// Cost of one mesh rewrite by each image deformer on grids of 10 x 10, 100 x 100 and 200 x 200 cells
// (600, 60,000 and 240,000 stream vertices). Each iteration restores the grid into the builder first, as
// a graphic refills it before its modifiers run; BM_RestoreGrid measures that copy alone so the
// deformers' own share can be read off. BM_RoundTrip is the rewrite with nothing deformed (the read-out
// into the pooled list and the write-back), and BM_PlainCopyOfStream the floor: copying as many vertices
// as the stream holds. The ratio lines give each deformer's own frame, and the round trip's, in plain
// copies of its stream.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/scene/engine.h"
#include "image_deformation/deformable_image.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/noise_deformer_ui.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "image_deformation/wave_deformer_ui.h"
#include "plain_copy.h"
#include "platform/image_texture.h"
#include "platform/mesh_builder.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "ratio_report.h"

namespace quillora {
namespace {

// A grid of cells by cells over (-150, -150) to (150, 150), laid out as the grid image lays out its own:
// the lens and ripple circles (radius 100) cover about a third of it.
MeshBuilder Grid(std::int64_t cells) {
  MeshBuilder grid;
  const auto c = static_cast<std::uint32_t>(cells);
  const float step = 300.0f / static_cast<float>(cells);
  for (std::uint32_t i = 0; i <= c; ++i) {
    for (std::uint32_t k = 0; k <= c; ++k) {
      grid.AddVertex(
          {-150.0f + step * static_cast<float>(k), -150.0f + step * static_cast<float>(i), 0.0f},
          {255, 255, 255, 255},
          {static_cast<float>(k) / static_cast<float>(c), static_cast<float>(i) / static_cast<float>(c)});
    }
  }
  for (std::uint32_t j = 0; j < c; ++j) {
    for (std::uint32_t k = 0; k < c; ++k) {
      const std::uint32_t idx = j * (c + 1) + k;
      grid.AddTriangle(idx, idx + 1, idx + c + 1);
      grid.AddTriangle(idx + 1, idx + c + 1, idx + c + 2);
    }
  }
  return grid;
}

void SetStreamVertices(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * 6 * state.range(0) * state.range(0));
  state.SetLabel("items = stream vertices");
}

void BM_RestoreGrid(benchmark::State& state) {
  const MeshBuilder grid = Grid(state.range(0));
  MeshBuilder work = grid;
  for (auto _ : state) {
    work = grid;
    benchmark::DoNotOptimize(work.vertices().data());
  }
  SetStreamVertices(state);
}

// The floor: copying as many vertices as the stream holds.
void BM_PlainCopyOfStream(benchmark::State& state) {
  bench::TimePlainCopy<MeshVertex>(state, static_cast<std::size_t>(6 * state.range(0) * state.range(0)));
  SetStreamVertices(state);
}

// The shared rewrite with nothing deformed: what every deformer pays before its own arithmetic.
class RoundTripOnly final : public ImageDeformer {
 public:
  using ImageDeformer::ModifyMesh;
  void ModifyMesh(MeshBuilder& vh) override {
    RewriteAsTriangleStream(vh, [](std::span<MeshVertex> verts) { benchmark::DoNotOptimize(verts.data()); });
  }
};

template <class Deformer>
void BM_Rewrite(benchmark::State& state) {
  Engine engine;
  Deformer& deformer = engine.screen().CreateObject("deformed").AddComponent<Deformer>();
  const MeshBuilder grid = Grid(state.range(0));
  MeshBuilder work = grid;
  deformer.ModifyMesh(work);  // warms the pooled list and the builder's storage
  for (auto _ : state) {
    work = grid;
    deformer.ModifyMesh(work);
    benchmark::DoNotOptimize(work.vertices().data());
  }
  SetStreamVertices(state);
}

// A grid image of cells x cells with an animated noise deformer, as a screen shows one. Every frame the
// image builds its mesh in its own per-frame hook, with the phase the deformer set in the frame before;
// the deformer's hook, later in the same frame, takes the new clock and marks the image dirty, and the
// toolkit builds it again late in the frame. When the clock has moved the second build differs from the
// first, so it cannot reuse it: BM_AnimatedGridFrame costs two builds, BM_GridBuild one.
struct AnimatedGrid {
  explicit AnimatedGrid(std::int64_t cells) {
    auto texture = std::make_shared<ImageTexture>(64, 64, "Picture");
    sprite = Sprite::FromTexture(texture).value();
    SceneObject& object = engine.screen().CreateObject("grid");
    object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {300.0f, 300.0f}); });
    image = &object.AddComponent<DeformableImage>([&](DeformableImage& i) {
      i.sprite(sprite.get());
      i.xDivisions(static_cast<std::int32_t>(cells));
      i.yDivisions(static_cast<std::int32_t>(cells));
    });
    object.AddComponent<NoiseDeformerUI>();
    for (int i = 0; i < 3; ++i) Frame();
  }
  void Frame() {
    clock->Advance(1.0 / 60.0);
    engine.RunFrame();
  }

  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  Engine engine{{clock}};
  std::shared_ptr<Sprite> sprite;
  DeformableImage* image = nullptr;
};

void BM_AnimatedGridFrame(benchmark::State& state) {
  AnimatedGrid grid(state.range(0));
  const long builds = grid.image->geometryUpdateCount();
  for (auto _ : state) grid.Frame();
  state.counters["builds_per_frame"] = static_cast<double>(grid.image->geometryUpdateCount() - builds) /
                                       static_cast<double>(state.iterations());
  SetStreamVertices(state);
}

void BM_GridBuild(benchmark::State& state) {
  AnimatedGrid grid(state.range(0));
  for (auto _ : state) {
    grid.image->UpdateGeometry();
    benchmark::DoNotOptimize(grid.image->finalVertices().data());
  }
  SetStreamVertices(state);
}

void Grids(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_PlainCopyOfStream)->Apply(Grids);
BENCHMARK(BM_RestoreGrid)->Apply(Grids);
BENCHMARK_TEMPLATE(BM_Rewrite, RoundTripOnly)->Apply(Grids);
BENCHMARK_TEMPLATE(BM_Rewrite, LensDeformerUI)->Apply(Grids);
BENCHMARK_TEMPLATE(BM_Rewrite, NoiseDeformerUI)->Apply(Grids);
BENCHMARK_TEMPLATE(BM_Rewrite, RippleDeformerUI)->Apply(Grids);
BENCHMARK_TEMPLATE(BM_Rewrite, TwirlDeformerUI)->Apply(Grids);
BENCHMARK_TEMPLATE(BM_Rewrite, WaveDeformerUI)->Apply(Grids);
BENCHMARK(BM_AnimatedGridFrame)->Apply(Grids);
BENCHMARK(BM_GridBuild)->Apply(Grids);

}  // namespace
}  // namespace quillora

int main(int argc, char** argv) {
  std::vector<quillora::bench::RatioPair> pairs;
  for (const char* grid : {"10", "100", "200"}) {
    const std::string arg = std::string("/") + grid;
    for (const char* deformer : {"RoundTripOnly", "LensDeformerUI", "NoiseDeformerUI", "RippleDeformerUI",
                                 "TwirlDeformerUI", "WaveDeformerUI"}) {
      pairs.push_back({std::string("BM_Rewrite<") + deformer + ">" + arg, "BM_PlainCopyOfStream" + arg,
                       "BM_RestoreGrid" + arg});
    }
    pairs.push_back({"BM_AnimatedGridFrame" + arg, "BM_GridBuild" + arg});
  }
  return quillora::bench::RunWithRatios(argc, argv, std::move(pairs));
}
