// The deformers on the grid image graphic they are made for.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "deformer_test_support.h"
#include "engine/ui/ui_test_scene.h"
#include "image_deformation/deformable_image.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/noise_deformer_ui.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "image_deformation/wave_deformer_ui.h"
#include "platform/image_texture.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

// A 100 x 100 grid image with its pivot at the bottom-left corner, so its grid points sit at multiples
// of the cell size from (0, 0).
class DeformedGridImageTest : public ::testing::Test, protected testing::UiTestScene {
 protected:
  void SetUp() override {
    object = &AddElement<DeformableImage>("Grid", {0.0f, 0.0f, 100.0f, 100.0f});
    image = object->FindComponent<DeformableImage>();
    auto made = Sprite::Create(texture, {"sprite", {0.0f, 0.0f, 64.0f, 64.0f}, {}, {}, 100.0f});
    // A failure here returns from SetUp and gtest then skips the test body, so value() is read
    // only from a result that holds a sprite.
    ASSERT_TRUE(made.ok()) << made.error().message;
    sprite = made.value();
    // The image is handed a bare pointer; the sprite member holds the ownership that keeps it
    // alive while a test runs.
    image->sprite(sprite.get());
  }

  std::shared_ptr<ImageTexture> texture = std::make_shared<ImageTexture>(64, 64, "picture");
  std::shared_ptr<Sprite> sprite;
  SceneObject* object = nullptr;
  DeformableImage* image = nullptr;
};

TEST_F(DeformedGridImageTest, ALensBendsTheInnerPointsOfTheGrid) {
  // Two divisions each way make 3 x 3 points and four cells, so the stream holds 4 * 6 = 24
  // vertices.
  image->xDivisions(2);
  image->yDivisions(2);
  object->AddComponent<LensDeformerUI>();
  engine.RunFrame();

  // The image's points and triangles are laid out as this grid's.
  const testing::Shape grid = testing::MakeGrid(2, 2, {0.0f, 0.0f}, {50.0f, 50.0f});
  // Indexed by grid point, row by row from the bottom: point 1 goes from (50, 0) to (55, 5), while
  // the corners and points 5 and 7 stay put.
  const Vector2D moved[] = {{0, 0},    {55, 5},  {100, 0},  {5, 55},   {52.92893f, 52.92893f},
                            {100, 50}, {0, 100}, {50, 100}, {100, 100}};
  const auto& v = image->finalVertices();
  ASSERT_EQ(v.size(), grid.triangles.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Cells share points, so a point can be checked several times: the first cell reads 0, 1, 3,
    // 1, 3, 4.
    const std::uint32_t point = grid.triangles[i];
    SCOPED_TRACE(::testing::Message() << "stream vertex " << i << ", grid point " << point);
    EXPECT_NEAR(v[i].position.x, moved[point].x, 1e-3f);
    EXPECT_NEAR(v[i].position.y, moved[point].y, 1e-3f);
    // The remainder is the column and the quotient the row: point 5 is column 2, row 1, which
    // gives (1, 0.5).
    EXPECT_EQ(v[i].uv0,
              (Vector4D{static_cast<float>(point % 3) / 2.0f, static_cast<float>(point / 3) / 2.0f, 0, 0}))
        << "the picture stays pinned to its points";
  }
}

TEST_F(DeformedGridImageTest, AllFiveDeformersFollowTheClockEveryFrameAndAllocateNothingOnceWarm) {
  object->AddComponent<LensDeformerUI>();
  object->AddComponent<NoiseDeformerUI>();
  object->AddComponent<RippleDeformerUI>();
  object->AddComponent<TwirlDeformerUI>();
  WaveDeformerUI& wave = object->AddComponent<WaveDeformerUI>();
  // Warm-up frames let the buffers grow before anything is counted.
  for (int i = 0; i < 5; ++i) {
    clock->Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  ASSERT_EQ(image->finalVertices().size(), 600u);
  // Copied before counting starts, so the assign in the loop finds room for the same 600 vertices
  // and needs no new storage.
  std::vector<MeshVertex> previous = image->finalVertices();

  std::size_t allocations = 0;
  bool movedEveryFrame = true;
  {
    testing::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
      clock->Advance(1.0 / 60.0);
      engine.RunFrame();
      // Folded into a flag so that no gtest assertion runs while allocations are counted; once
      // false it stays false.
      movedEveryFrame = movedEveryFrame && image->finalVertices() != previous;
      previous.assign(image->finalVertices().begin(), image->finalVertices().end());
    }
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_TRUE(movedEveryFrame);
  EXPECT_FLOAT_EQ(wave.WaveOffset(), engine.TimeSinceStart());
  EXPECT_TRUE(testing::AllFinite(image->finalVertices()));
}

}  // namespace
}  // namespace quillora
