/*
 * Checks how a UiImage turns its sprite into a texture, a size, a drawing rectangle and a mesh,
 * using a live engine with a canvas and one 300 x 300 image. Sizes and dimensions are computed on
 * demand, so tests read them straight after a setter. The mesh is built during a frame, so tests
 * that inspect finalVertices() run one first. The dirty flag joins the two halves: a real change
 * raises it, and the next frame rebuilds the mesh and lowers it.
 */
#include "platform/ui_image.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/ui_test_scene.h"
#include "platform/image_texture.h"

namespace quillora {
namespace {

class UiImageTest : public ::testing::Test, protected testing::UiTestScene {
 protected:
  void SetUp() override {
    object = &AddElement<UiImage>("Image", {0.0f, 0.0f, 300.0f, 300.0f});
    image = object->FindComponent<UiImage>();
    // Builds the first mesh, so a test may read finalVertices() without running a frame of its
    // own.
    engine.RunFrame();
  }
  // The sprite starts at texel (10, 20), away from the texture's origin, so a mesh that ignored
  // the sprite's offset would show wrong texture coordinates. The padding is left, bottom, right,
  // top in pixels.
  std::shared_ptr<Sprite> MakeSprite(float width, float height, float pixelsPerUnit, Vector4D padding = {}) {
    auto made =
        Sprite::Create(texture, {"sprite", {10.0f, 20.0f, width, height}, padding, {}, pixelsPerUnit});
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.value();
  }

  std::shared_ptr<ImageTexture> texture = std::make_shared<ImageTexture>(512, 256, "atlas");
  SceneObject* object = nullptr;
  UiImage* image = nullptr;
};

TEST_F(UiImageTest, NativeAndPreferredSizesScaleTheSpriteByTheCanvasDensity) {
  struct Case {
    float spritePixelsPerUnit;
    float canvasReference;
    Vector2D expected;
  };
  const Case cases[] = {
      {100.0f, 100.0f, {200.0f, 100.0f}},
      {200.0f, 100.0f, {100.0f, 50.0f}},
      {100.0f, 50.0f, {100.0f, 50.0f}},
      {50.0f, 100.0f, {400.0f, 200.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.spritePixelsPerUnit << " on " << k.canvasReference);
    canvas->SetReferencePixelsPerUnit(k.canvasReference);
    image->SetSprite(MakeSprite(200.0f, 100.0f, k.spritePixelsPerUnit));
    // The ratio divides the sprite's size: 200 pixels per unit on a reference of 100 gives 2, so
    // the 200 x 100 sprite prefers 100 x 50.
    EXPECT_FLOAT_EQ(image->pixelsPerUnit(), k.spritePixelsPerUnit / k.canvasReference);
    EXPECT_FLOAT_EQ(image->preferredWidth(), k.expected.x);
    EXPECT_FLOAT_EQ(image->preferredHeight(), k.expected.y);
    EXPECT_EQ(image->minWidth(), 0.0f);
    EXPECT_EQ(image->flexibleHeight(), -1.0f);

    RectLayout& layout = *image->rectLayout();
    // The anchors are spread apart again for each case, because SetNativeSize() has to pull the
    // maximum onto the minimum before a fixed size can hold. With anchors already together that
    // step would go untested.
    layout.SetAnchorMin({0.25f, 0.5f});
    layout.SetAnchorMax({1.0f, 1.0f});
    image->SetNativeSize();
    EXPECT_EQ(layout.anchorMin(), (Vector2D{0.25f, 0.5f}));
    EXPECT_EQ(layout.anchorMax(), layout.anchorMin());
    EXPECT_EQ(layout.sizeRelativeToAnchors(), k.expected);
    EXPECT_TRUE(image->verticesDirty());
    engine.RunFrame();
    EXPECT_FLOAT_EQ(image->finalVertices()[2].position.x, k.expected.x) << "rebuilt at the new size";
  }
}

TEST_F(UiImageTest, WithoutASpriteItIsAPlainWhiteRectangleOfNoPreferredSize) {
  EXPECT_EQ(image->mainTexture(), image->whiteTexture());
  EXPECT_EQ(image->preferredWidth(), 0.0f);
  EXPECT_EQ(image->preferredHeight(), 0.0f);
  EXPECT_FLOAT_EQ(image->pixelsPerUnit(), 1.0f);
  const RectLayout& layout = *image->rectLayout();
  // Without a sprite there is no native size to take, so SetNativeSize() must leave the layout's
  // size alone.
  const Vector2D sizeBefore = layout.sizeRelativeToAnchors();
  image->SetNativeSize();
  EXPECT_EQ(layout.sizeRelativeToAnchors(), sizeBefore);
  ASSERT_EQ(image->finalVertices().size(), 4u);
  EXPECT_EQ(image->finalVertices()[2].uv0, (Vector4D{1.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(image->usesLegacyMeshGeneration());
}

TEST_F(UiImageTest, DrawsTheSpritesPartOfTheTextureInsideItsPadding) {
  // 100 x 50 sprite with 10 trimmed on the left and 5 at the top, drawn into the 300 x 300 rectangle.
  image->SetSprite(MakeSprite(100.0f, 50.0f, 100.0f, {10.0f, 0.0f, 0.0f, 5.0f}));
  image->SetColour({1.0f, 0.5f, 0.0f, 1.0f});
  EXPECT_EQ(image->mainTexture(), texture);
  engine.RunFrame();

  const auto& v = image->finalVertices();
  ASSERT_EQ(v.size(), 4u);
  const Vector4D uv = image->sprite()->outerUv();  // (20, 20) to (110, 65) of 512 x 256
  EXPECT_EQ(uv, (Vector4D{20.0f / 512, 20.0f / 256, 110.0f / 512, 65.0f / 256}));
  struct Corner {
    Vector3D position;
    Vector4D uv0;
  };
  // The corners run bottom-left, top-left, top-right, bottom-right. Trimming 10 of 100 pixels
  // moves the left edge to 0.1 * 300 = 30, and trimming 5 of 50 lowers the top edge to 0.9 * 300 =
  // 270.
  const Corner corners[] = {
      {{30.0f, 0.0f, 0.0f}, {uv.x, uv.y, 0, 0}},
      {{30.0f, 270.0f, 0.0f}, {uv.x, uv.w, 0, 0}},
      {{300.0f, 270.0f, 0.0f}, {uv.z, uv.w, 0, 0}},
      {{300.0f, 0.0f, 0.0f}, {uv.z, uv.y, 0, 0}},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].position.x, corners[i].position.x, 1e-3f);
    EXPECT_NEAR(v[i].position.y, corners[i].position.y, 1e-3f);
    EXPECT_EQ(v[i].uv0, corners[i].uv0);
    // Channels are rounded when they become bytes: 0.5 * 255 = 127.5 gives 128.
    EXPECT_EQ(v[i].colour, RgbaColour32(255, 128, 0, 255));
  }
  EXPECT_EQ(image->finalIndices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST_F(UiImageTest, PreserveAspectFitsTheSpriteAboutThePivot) {
  struct Case {
    const char* name;
    Vector2D spriteSize;
    Vector2D pivot;
    Vector4D expected;  // left, bottom, right, top in local units
  };
  // The 300 x 300 rectangle starts at -pivot * size.
  const Case cases[] = {
      {"wide, pivot at the bottom", {200.0f, 100.0f}, {0.0f, 0.0f}, {0.0f, 0.0f, 300.0f, 150.0f}},
      {"wide, pivot centred", {200.0f, 100.0f}, {0.5f, 0.5f}, {-150.0f, -75.0f, 150.0f, 75.0f}},
      {"tall, pivot at the right", {50.0f, 100.0f}, {1.0f, 0.0f}, {-150.0f, 0.0f, 0.0f, 300.0f}},
      {"square takes the width branch unchanged",
       {80.0f, 80.0f},
       {0.5f, 0.5f},
       {-150.0f, -150.0f, 150.0f, 150.0f}},
  };
  image->SetPreserveAspect(true);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    image->rectLayout()->SetPivot(k.pivot);
    image->SetSprite(MakeSprite(k.spriteSize.x, k.spriteSize.y, 100.0f));
    // A 200 x 100 sprite keeps the width of 300 and gets a height of 300 / 2 = 150. The pivot
    // decides where the spare 150 goes: at 0 the image spans 0 to 150, at 0.5 it spans -75 to 75.
    const Vector4D d = image->drawingDimensions();
    EXPECT_FLOAT_EQ(d.x, k.expected.x);
    EXPECT_FLOAT_EQ(d.y, k.expected.y);
    EXPECT_FLOAT_EQ(d.z, k.expected.z);
    EXPECT_FLOAT_EQ(d.w, k.expected.w);
  }
  image->SetPreserveAspect(false);
  EXPECT_EQ(image->drawingDimensions(), (Vector4D{-150.0f, -150.0f, 150.0f, 150.0f}));
}

TEST_F(UiImageTest, OnlyARealChangeOfSpriteOrAspectMarksTheImageDirty) {
  const auto sprite = MakeSprite(100.0f, 100.0f, 100.0f);
  image->SetSprite(sprite);
  engine.RunFrame();
  const long builds = image->geometryUpdateCount();

  image->SetSprite(sprite);
  // Aspect preservation is off from the start, so this sets the value it already has.
  image->SetPreserveAspect(false);
  EXPECT_FALSE(image->verticesDirty());
  engine.RunFrame();
  EXPECT_EQ(image->geometryUpdateCount(), builds);

  image->SetPreserveAspect(true);
  EXPECT_TRUE(image->verticesDirty());
  engine.RunFrame();
  image->SetSprite(nullptr);
  EXPECT_TRUE(image->verticesDirty());
  engine.RunFrame();
  // Two builds, one for the aspect change and one for removing the sprite; the repeated setters
  // above added none.
  EXPECT_EQ(image->geometryUpdateCount(), builds + 2);
  EXPECT_EQ(image->mainTexture(), image->whiteTexture());
}

}  // namespace
}  // namespace quillora
