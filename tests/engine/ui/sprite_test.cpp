/*
 * Checks the rectangles and texture coordinates that Sprite derives from its settings, which
 * settings it refuses and with what message, and how long a sprite and its texture live. Creation
 * returns a result that is tested before it is unwrapped; a failure carries a kind and a text. The
 * 256 x 128 atlas is made anew for each test, so its use count starts at one and expected
 * coordinates divide by those two sizes.
 */
#include "platform/sprite.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace quillora {
namespace {

// NaN compares false with every number, so a plain range check such as x < 0 would let it through.
// That is why it gets its own cases.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class SpriteTest : public ::testing::Test {
 protected:
  std::shared_ptr<ImageTexture> atlas = std::make_shared<ImageTexture>(256, 128, "atlas");
};

TEST_F(SpriteTest, TextureRectAndUvsFollowFromRectPaddingAndBorder) {
  SpriteSettings s;
  s.name = "leaf";
  s.rect = {64.0f, 32.0f, 100.0f, 50.0f};
  // Padding and border are both given as left, bottom, right, top.
  s.padding = {10.0f, 5.0f, 20.0f, 0.0f};
  s.border = {15.0f, 5.0f, 10.0f, 8.0f};
  s.pixelsPerUnit = 200.0f;
  auto made = Sprite::Create(atlas, s);
  ASSERT_TRUE(made.ok()) << made.error().message;
  const Sprite& sprite = **made;

  EXPECT_EQ(sprite.name(), "leaf");
  EXPECT_EQ(sprite.texture(), atlas);
  EXPECT_EQ(sprite.rect(), s.rect);
  // 64 + 10 = 74 and 32 + 5 = 37; the width loses 10 + 20 and the height loses 5 + 0.
  EXPECT_EQ(sprite.textureRect(), (Rectangle2D{74.0f, 37.0f, 70.0f, 45.0f}));
  EXPECT_EQ(sprite.padding(), s.padding);
  EXPECT_EQ(sprite.border(), s.border);
  EXPECT_EQ(sprite.pixelsPerUnit(), 200.0f);
  // The last two values are the far corner, not a size: 74 + 70 = 144 and 37 + 45 = 82.
  EXPECT_EQ(sprite.outerUv(), (Vector4D{74.0f / 256, 37.0f / 128, 144.0f / 256, 82.0f / 128}));
  // What the padding left of each border: left 5, bottom 0, right 0 (20 trimmed of 10), top 8.
  EXPECT_EQ(sprite.innerUv(), (Vector4D{79.0f / 256, 37.0f / 128, 144.0f / 256, 74.0f / 128}));
}

TEST_F(SpriteTest, FromTextureCoversTheWholeTexture) {
  auto made = Sprite::FromTexture(atlas);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ((*made)->rect(), (Rectangle2D{0.0f, 0.0f, 256.0f, 128.0f}));
  EXPECT_EQ((*made)->textureRect(), (*made)->rect());
  EXPECT_EQ((*made)->outerUv(), (Vector4D{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ((*made)->innerUv(), (Vector4D{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ((*made)->pixelsPerUnit(), 100.0f);
  EXPECT_EQ((*made)->name(), "atlas");
}

TEST_F(SpriteTest, SettingsThatDoNotFitTheTextureAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    SpriteSettings settings;
    const char* reason;
  };
  const Rectangle2D fits{0.0f, 0.0f, 100.0f, 100.0f};
  // Several cases miss by a single pixel: 200 + 57 = 257 against 256, and 60 + 41 and 50 + 51 =
  // 101 against 100.
  const Case cases[] = {
      {"not a number", {"s", {kNaN, 0.0f, 10.0f, 10.0f}, {}, {}, 100.0f}, "needs finite numbers"},
      {"negative size", {"s", {0.0f, 0.0f, -1.0f, 10.0f}, {}, {}, 100.0f}, "size of at least 0"},
      {"past the right edge", {"s", {200.0f, 0.0f, 57.0f, 10.0f}, {}, {}, 100.0f}, "reaches outside"},
      {"below the bottom", {"s", {0.0f, -1.0f, 10.0f, 10.0f}, {}, {}, 100.0f}, "reaches outside"},
      {"padding wider than the sprite", {"s", fits, {60.0f, 0.0f, 41.0f, 0.0f}, {}, 100.0f}, "padding"},
      {"negative padding", {"s", fits, {0.0f, -1.0f, 0.0f, 0.0f}, {}, 100.0f}, "padding"},
      {"border taller than the sprite", {"s", fits, {}, {0.0f, 50.0f, 0.0f, 51.0f}, 100.0f}, "border"},
      {"zero pixels per unit", {"s", fits, {}, {}, 0.0f}, "pixels per unit (0)"},
      {"pixels per unit not a number", {"s", fits, {}, {}, kNaN}, "pixels per unit (nan)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto made = Sprite::Create(atlas, k.settings);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().kind, TextureErrorKind::InvalidArgument);
    const std::string& m = made.error().message;
    EXPECT_NE(m.find("Sprite 's' on texture 'atlas' (256 x 128 pixels) cannot be made"), std::string::npos)
        << m;
    EXPECT_NE(m.find(k.reason), std::string::npos) << m;
  }
  // The whole texture is still inside it.
  EXPECT_TRUE(Sprite::Create(atlas, {"edge", {0.0f, 0.0f, 256.0f, 128.0f}, {}, {}, 100.0f}).ok());

  auto none = Sprite::Create(nullptr, {"s", fits, {}, {}, 100.0f});
  ASSERT_FALSE(none.ok());
  // Without a texture there is no name or size to quote, so this message differs from the one
  // above and is compared whole.
  EXPECT_EQ(none.error().message, "Sprite 's' cannot be made: it has no texture.");
}

TEST_F(SpriteTest, AReferenceTestsFalseOnceTheLastOwnerLetsTheSpriteGo) {
  auto sprite = Sprite::FromTexture(atlas).value();
  const Ref<Sprite> ref(sprite.get());
  EXPECT_TRUE(IsAlive(ref));
  // The reference does not own the sprite, so this reset drops the last owner and the reference
  // has to notice it.
  sprite.reset();
  EXPECT_FALSE(IsAlive(ref));
  EXPECT_EQ(atlas.use_count(), 1) << "the sprite shared its texture and let it go too";
}

}  // namespace
}  // namespace quillora
