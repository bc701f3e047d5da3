// Deformed graphics rebuilt every frame allocate nothing once warm: every deformer borrows the one pooled
// vertex list and gives it back, and the graphic and the finished-mesh form reuse their storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "deformer_test_support.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/noise_deformer_ui.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "image_deformation/wave_deformer_ui.h"
#include "platform/scene_object.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

using testing::MakeGrid;
using testing::ShapeGraphic;
using testing::VertexListPool;

// An engine with one graphic carrying all five deformers, three of them animated.
struct DeformedScene {
  explicit DeformedScene(int cells, bool legacy) {
    SceneObject& object = engine->screen().CreateObject("deformed");
    graphic = &object.AddComponent<ShapeGraphic>([&](ShapeGraphic& g) {
      g.shape = MakeGrid(cells, cells, {-100.0f, -100.0f}, {200.0f / cells, 200.0f / cells});
      g.SetUseLegacyMeshGeneration(legacy);
    });
    object.AddComponent<LensDeformerUI>();
    object.AddComponent<NoiseDeformerUI>();
    object.AddComponent<RippleDeformerUI>();
    object.AddComponent<TwirlDeformerUI>();
    object.AddComponent<WaveDeformerUI>();
  }
  void Frame() {
    clock->Advance(1.0 / 60.0);
    engine->RunFrame();
  }

  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(testing::OnClock(clock));
  ShapeGraphic* graphic = nullptr;
};

TEST(DeformerWarmFramesTest, AnimatedDeformersAllocateNothingOnceWarm) {
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy generation, finished-mesh form" : "builder form");
    DeformedScene scene(10, legacy);
    for (int i = 0; i < 5; ++i) scene.Frame();
    ASSERT_EQ(scene.graphic->finalVertices().size(), 600u);
    const long builds = scene.graphic->geometryUpdateCount();
    const std::int32_t lists = VertexListPool::countAll();

    std::size_t allocations = 0;
    {
      testing::AllocationCounter counter;
      for (int i = 0; i < 200; ++i) scene.Frame();
      allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(scene.graphic->geometryUpdateCount() - builds, 200) << "rebuilt every frame";
    EXPECT_EQ(VertexListPool::countAll(), lists) << "no list made for a warm rebuild";
    EXPECT_TRUE(testing::AllFinite(scene.graphic->finalVertices()));
  }
}

// The pool is shared by every engine of the process: engines that take turns, with meshes of different
// sizes, each get exactly what they would get alone, and one going away leaves the other unharmed.
TEST(DeformerWarmFramesTest, EnginesSideBySideShareThePoolWithoutSeeingEachOther) {
  std::vector<std::vector<MeshVertex>> alone;
  {
    DeformedScene solo(6, false);
    for (int i = 0; i < 8; ++i) {
      solo.Frame();
      alone.push_back(solo.graphic->finalVertices());
    }
  }

  DeformedScene first(6, false);
  auto second = std::make_unique<DeformedScene>(20, false);
  const std::int32_t lists = VertexListPool::countAll();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    if (second) second->Frame();
    first.Frame();
    EXPECT_EQ(first.graphic->finalVertices(), alone[static_cast<std::size_t>(i)]);
    if (i == 3) second.reset();
  }
  EXPECT_EQ(VertexListPool::countAll(), lists) << "the pool was warm already";
}

}  // namespace
}  // namespace quillora
