/*
 * Renders a small scene and taps on it to show that RectMask cuts drawing and input to the same
 * rectangle. The fixture runs one frame after building the scene, and a test that changes the
 * scene runs another before it renders or taps, so that pictures and hits reflect the change.
 * Nested masks are judged by colour on both sides of their overlap.
 */
#include "engine/ui/rect_mask.h"

#include <gtest/gtest.h>

#include "engine/ui/controls/button.h"
#include "engine/ui/controls/controls_scene.h"
#include "platform/ui_image.h"

namespace quillora {
namespace {

// A white box at x 100..500, y 100..500 that masks its child, a button that runs across the whole screen
// at y 300..400.
class RectMaskTest : public ::testing::Test, protected testing::ControlsScene {
 protected:
  void SetUp() override {
    box = &Area("Box", {100.0f, 100.0f, 400.0f, 400.0f});
    box->AddComponent<UiImage>();
    mask = &box->AddComponent<RectMask>();
    // Area positions are relative to the parent box at (100, 100), so x -100 is screen 0 and y 200
    // is screen 300.
    strip = &Area("Strip", {-100.0f, 200.0f, 1080.0f, 100.0f}, box).AddComponent<Button>();
    strip->clicked.AddListener([this] { ++clicks; });
    engine.RunFrame();
  }
  bool Drawn(const ImageTexture& shot, float x) {
    return PixelAt(shot, x, 350.0f) == RgbaColour32(strip->colours().normal);
  }

  SceneObject* box = nullptr;
  RectMask* mask = nullptr;
  Button* strip = nullptr;
  int clicks = 0;
};

TEST_F(RectMaskTest, ChildrenAreDrawnAndTappedOnlyInsideTheMask) {
  const auto shot = Render();
  SavePicture(*shot, "rect-mask");
  // The probes are pixel centres: columns 100 and 499 lie inside, 99 and 500 outside, so an edge
  // that is off by one pixel fails.
  EXPECT_TRUE(Drawn(*shot, 100.5f)) << "the mask's first column";
  EXPECT_TRUE(Drawn(*shot, 499.5f)) << "its last";
  EXPECT_FALSE(Drawn(*shot, 99.5f));
  EXPECT_FALSE(Drawn(*shot, 500.5f));
  EXPECT_EQ(PixelAt(*shot, 300.0f, 150.0f), RgbaColour32(255, 255, 255, 255)) << "the box itself is drawn";

  // Both points are on the strip's own span of 0..1080 but outside the mask's 100..500.
  Tap({700.0f, 350.0f});
  Tap({50.0f, 350.0f});
  EXPECT_EQ(clicks, 0) << "the strip where the mask cuts it away";
  Tap({300.0f, 350.0f});
  EXPECT_EQ(clicks, 1);

  mask->SetEnabled(false);
  engine.RunFrame();
  const auto unmasked = Render();
  EXPECT_TRUE(Drawn(*unmasked, 700.0f)) << "switched off, it cuts nothing";
  Tap({700.0f, 350.0f});
  EXPECT_EQ(clicks, 2);
}

TEST_F(RectMaskTest, NestedMasksCutToBoth) {
  // The strip's own mask reaches past the box on the right; what is drawn is the overlap.
  SceneObject& inner = Area("Inner", {300.0f, 250.0f, 600.0f, 100.0f}, box);
  inner.AddComponent<RectMask>();
  // Inner starts at screen (400, 350), so the bar spans x -100..1900 and the two masks together
  // leave x 400..500.
  SceneObject& bar = Area("Bar", {-500.0f, 0.0f, 2000.0f, 100.0f}, &inner);
  bar.AddComponent<UiImage>([](UiImage& i) { i.SetColour({1.0f, 0.0f, 0.0f, 1.0f}); });
  engine.RunFrame();
  const auto shot = Render();
  const RgbaColour32 red(255, 0, 0, 255);
  EXPECT_EQ(PixelAt(*shot, 450.0f, 400.0f), red);
  EXPECT_NE(PixelAt(*shot, 550.0f, 400.0f), red) << "outside the box";
  EXPECT_NE(PixelAt(*shot, 350.0f, 400.0f), red) << "left of the inner mask";
}

}  // namespace
}  // namespace quillora
