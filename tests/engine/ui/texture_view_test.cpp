/*
 * Checks which texture a TextureView shows, how its uv rectangle shapes the quad and the native
 * size, and that the view does not own what it shows. Assigning a different texture marks the
 * vertices dirty and the next frame rebuilds them. When no assigned texture is alive, the view
 * falls back to the white texture and a preferred width of 0. Ownership is judged by the use count
 * of the fixture's picture, which has one owner at the start.
 */
#include "platform/texture_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/ui_test_scene.h"
#include "platform/image_texture.h"

namespace quillora {
namespace {

class TextureViewTest : public ::testing::Test, protected testing::UiTestScene {
 protected:
  void SetUp() override {
    view = AddElement<TextureView>("View", {0.0f, 0.0f, 50.0f, 40.0f}).FindComponent<TextureView>();
    engine.RunFrame();
  }

  std::shared_ptr<ImageTexture> picture = std::make_shared<ImageTexture>(320, 240, "picture");
  TextureView* view = nullptr;
};

TEST_F(TextureViewTest, ShowsTheAssignedTextureOverItsRectangleWithItsUvRect) {
  EXPECT_EQ(view->mainTexture(), view->whiteTexture()) << "nothing assigned yet";
  EXPECT_EQ(view->preferredWidth(), 0.0f);

  view->SetTexture(picture);
  view->SetUvRect({0.25f, 0.5f, 0.5f, 0.25f});
  EXPECT_EQ(view->texture(), picture);
  EXPECT_EQ(view->mainTexture(), picture);
  engine.RunFrame();

  const auto& v = view->finalVertices();
  ASSERT_EQ(v.size(), 4u);
  // The uv rectangle is x, y, width and height, so u runs from 0.25 to 0.25 + 0.5 and v from 0.5
  // to 0.5 + 0.25. Vertices start at the origin corner and go up, across and down.
  const Vector4D uvs[] = {
      {0.25f, 0.5f, 0, 0}, {0.25f, 0.75f, 0, 0}, {0.75f, 0.75f, 0, 0}, {0.75f, 0.5f, 0, 0}};
  const Vector3D positions[] = {{0, 0, 0}, {0, 40, 0}, {50, 40, 0}, {50, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].uv0, uvs[i]);
    EXPECT_EQ(v[i].position, positions[i]);
  }

  // Native size: the texture's pixels inside the uv rectangle.
  EXPECT_FLOAT_EQ(view->preferredWidth(), 160.0f);
  // The width above is 320 * 0.5 = 160; the height is 240 * 0.25 = 60.
  EXPECT_FLOAT_EQ(view->preferredHeight(), 60.0f);
  view->SetNativeSize();
  EXPECT_EQ(view->rectLayout()->sizeRelativeToAnchors(), (Vector2D{160.0f, 60.0f}));
}

TEST_F(TextureViewTest, ANewTextureReplacesTheOldOneWhichTheViewLetsGo) {
  view->SetTexture(picture);
  engine.RunFrame();
  // Read after the frame that built the first texture, so the second one shows up as exactly one
  // more build.
  const long builds = view->geometryUpdateCount();
  view->SetTexture(picture);
  EXPECT_FALSE(view->verticesDirty()) << "the same texture is no change";

  auto second = std::make_shared<ImageTexture>(8, 8, "second");
  view->SetTexture(second);
  EXPECT_TRUE(view->verticesDirty());
  engine.RunFrame();
  EXPECT_EQ(view->geometryUpdateCount(), builds + 1);
  EXPECT_EQ(view->mainTexture(), second);
  EXPECT_EQ(picture.use_count(), 1) << "the first texture belongs to its owner alone again";
}

TEST_F(TextureViewTest, TheViewOnlyRefersToTheTextureItShows) {
  view->SetTexture(picture);
  engine.RunFrame();
  // Taken before the reset, because picture no longer holds the address afterwards.
  const Ref<ImageTexture> shown = picture.get();
  picture.reset();  // its owner lets it go
  EXPECT_FALSE(IsAlive(shown)) << "the view kept nothing alive";
  EXPECT_EQ(view->texture(), nullptr);
  EXPECT_EQ(view->mainTexture(), view->whiteTexture());
  EXPECT_EQ(view->preferredWidth(), 0.0f);
  view->SetNativeSize();  // nothing to size to
  engine.RunFrame();
  EXPECT_EQ(view->finalVertices().size(), 4u) << "the plain rectangle";
}

}  // namespace
}  // namespace quillora
