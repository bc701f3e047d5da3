/*
 * Checks how RectLayout turns anchors, pivot and size into a local rectangle and position, and how
 * a screen point is mapped back into that local space. The fixture builds a 1000 x 500 canvas with
 * its pivot at the corner, so expected child positions are plain canvas units. Results are read
 * straight after a setter with no frame run in between, so the layout has to be current once the
 * setter returns. The conversion tests write the Transform directly and also check that a false
 * return leaves the output untouched.
 */
#include "platform/rect_layout.h"

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

class RectLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &engine.screen().CreateObject("canvas");
    canvas->AddComponent<RectLayout>([](RectLayout& r) {
      r.SetPivot({0.0f, 0.0f});
      r.SetSizeRelativeToAnchors({1000.0f, 500.0f});
    });
  }
  RectLayout& Child(auto configure) {
    return canvas->CreateChild("child").AddComponent<RectLayout>(configure);
  }

  Engine engine;
  SceneObject* canvas = nullptr;
};

TEST_F(RectLayoutTest, FixedSizeRectangleIsCentredOnItsPivot) {
  RectLayout& r = Child([](RectLayout& l) { l.SetFixedSize({0.5f, 0.5f}, {200.0f, 100.0f}); });
  EXPECT_EQ(r.rect(), (Rectangle2D{-100.0f, -50.0f, 200.0f, 100.0f}));
  // Both anchors sit at half the parent, so the pivot lands at 0.5 * 1000 = 500 and 0.5 * 500 =
  // 250.
  EXPECT_EQ(r.sceneObject().transform().localPosition, (Vector3D{500.0f, 250.0f, 0.0f}));
  r.SetPivot({0.0f, 0.0f});
  EXPECT_EQ(r.rect(), (Rectangle2D{0.0f, 0.0f, 200.0f, 100.0f}));
}

TEST_F(RectLayoutTest, StretchedAnchorsFollowTheParentSize) {
  RectLayout& r = Child([](RectLayout& l) {
    l.SetAnchorMin({0.0f, 0.0f});
    l.SetAnchorMax({1.0f, 1.0f});
    l.SetSizeRelativeToAnchors({-20.0f, -10.0f});
    l.SetPivot({0.5f, 0.5f});
  });
  // With stretched anchors the size is added to the parent's: 1000 - 20 = 980 and 500 - 10 = 490.
  // The middle pivot puts the corner at minus half of each.
  EXPECT_EQ(r.rect(), (Rectangle2D{-490.0f, -245.0f, 980.0f, 490.0f}));
  canvas->FindComponent<RectLayout>()->SetSizeRelativeToAnchors({2000.0f, 500.0f});
  EXPECT_FLOAT_EQ(r.rect().width, 1980.0f);
  EXPECT_FLOAT_EQ(r.sceneObject().transform().localPosition.x, 1000.0f) << "children are placed again";
}

TEST_F(RectLayoutTest, ScreenPointToLocalUndoesTranslationRotationAndScale) {
  RectLayout& r = Child([](RectLayout& l) { l.SetFixedSize({0.0f, 0.0f}, {100.0f, 100.0f}); });
  Transform& t = r.sceneObject().transform();
  t.localPosition = {300.0f, 200.0f, 0.0f};
  t.localRotation = Rotation3D::Euler(0.0f, 0.0f, 90.0f);
  t.localScale = {2.0f, 2.0f, 1.0f};
  // Starts away from the expected (10, 0), so a call that returned true without writing would fail
  // below.
  Vector2D local{-1.0f, -1.0f};
  ASSERT_TRUE(r.ScreenPointToLocal({300.0f, 220.0f}, local));
  EXPECT_NEAR(local.x, 10.0f, 1e-4f);  // 20 up on screen is +x locally after a quarter turn, halved
  EXPECT_NEAR(local.y, 0.0f, 1e-4f);
}

TEST_F(RectLayoutTest, AFailedScreenPointConversionLeavesTheLocalPointUnchanged) {
  struct Case {
    const char* name;
    Vector3D scale;
    Rotation3D rotation;
  };
  // The tested point lies (10, 20) from the origin. At a scale of 1e-40 the local x would be 10 /
  // 1e-40 = 1e41, beyond the float maximum of about 3.4e38. Turned 90 degrees about x, the plane
  // contains the viewing direction, so no single local point matches.
  const Case cases[] = {
      {"scaled to nothing on one axis", {0.0f, 1.0f, 1.0f}, Rotation3D{}},
      {"scaled to nothing", {0.0f, 0.0f, 0.0f}, Rotation3D{}},
      {"a scale so small the local point overflows", {1e-40f, 1e-40f, 1e-40f}, Rotation3D{}},
      {"a tiny scale in the plane only", {1e-40f, 1e-40f, 1.0f}, Rotation3D{}},
      {"seen edge-on", {1.0f, 1.0f, 1.0f}, Rotation3D::Euler(90.0f, 0.0f, 0.0f)},
  };
  RectLayout& r = Child([](RectLayout& l) { l.SetFixedSize({0.0f, 0.0f}, {100.0f, 100.0f}); });
  Transform& t = r.sceneObject().transform();
  t.localPosition = {300.0f, 200.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.localScale = c.scale;
    t.localRotation = c.rotation;
    Vector2D local{7.0f, 7.0f};
    EXPECT_FALSE(r.ScreenPointToLocal({310.0f, 220.0f}, local));
    EXPECT_EQ(local, (Vector2D{7.0f, 7.0f}));
    EXPECT_FALSE(r.ScreenPointToLocal({310.0f, 220.0f}, nullptr, local));
    EXPECT_EQ(local, (Vector2D{7.0f, 7.0f}));
  }
}

}  // namespace
}  // namespace quillora
