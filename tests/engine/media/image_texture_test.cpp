#include "platform/image_texture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/media/image_texture.h"

namespace quillora {
namespace {

// Channel values 0 and 255 only, so that every blend in the tables is exact in floats.
constexpr RgbaColour32 kA{255, 0, 0, 255};    // bottom-left
constexpr RgbaColour32 kB{0, 255, 0, 255};    // bottom-right
constexpr RgbaColour32 kC{0, 0, 255, 255};    // top-left
constexpr RgbaColour32 kD{255, 255, 255, 0};  // top-right

RgbaColour Blend(RgbaColour32 p, RgbaColour32 q, float t) {
  const RgbaColour a = p.ToColour();
  const RgbaColour b = q.ToColour();
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void ExpectColourNear(const RgbaColour& actual, const RgbaColour& expected, const std::string& where) {
  constexpr float kTolerance = 1e-6f;
  EXPECT_NEAR(actual.r, expected.r, kTolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, kTolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, kTolerance) << where;
  EXPECT_NEAR(actual.a, expected.a, kTolerance) << where;
}

// A 2 x 2 texture: A B on the bottom row, C D on the top row.
class TwoByTwoTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<RgbaColour32> pixels = {kA, kB, kC, kD};
    ASSERT_TRUE(texture_.SetPixels32(pixels));
  }
  ImageTexture texture_{2, 2, "palette"};
};

TEST(ImageTextureTest, NewTextureIsTransparentBlackReadableAndRepeats) {
  ImageTexture texture(3, 2, "new");
  EXPECT_EQ(texture.width(), 3);
  EXPECT_EQ(texture.height(), 2);
  EXPECT_EQ(texture.name(), "new");
  EXPECT_TRUE(texture.isReadable());
  EXPECT_EQ(texture.wrapMode(), TextureWrapMode::Repeat);
  EXPECT_EQ(static_cast<int>(TextureWrapMode::Clamp), 1);
  EXPECT_EQ(static_cast<int>(TextureWrapMode::MirrorOnce), 3);
  const auto pixel = texture.GetPixel(2, 1);
  ASSERT_TRUE(pixel);
  EXPECT_EQ(*pixel, RgbaColour{});
}

TEST(ImageTextureTest, SizesAreClampedIntoTheSupportedRange) {
  ImageTexture texture(0, -5);
  EXPECT_EQ(texture.width(), 1);
  EXPECT_EQ(texture.height(), 1);
  texture.Reinitialize(ImageTexture::kMaxSide + 1, 2);
  EXPECT_EQ(texture.width(), ImageTexture::kMaxSide);
  EXPECT_EQ(texture.height(), 2);
}

TEST_F(TwoByTwoTexture, PixelReadClampsEachIndexAndRowZeroIsTheBottom) {
  struct Case {
    int x, y;
    RgbaColour32 expected;
  };
  const Case cases[] = {
      {0, 0, kA},
      {1, 0, kB},
      {0, 1, kC},
      {1, 1, kD},  // row 0 is the bottom row
      {2, 2, kD},
      {-1, -1, kA},
      {-7, 1, kC},
      {1, -3, kB},
      {5, 0, kB},
      {0, 9, kC},
      {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), kC},
  };
  for (const Case& c : cases) {
    const auto pixel = texture_.GetPixel(c.x, c.y);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(*pixel, c.expected.ToColour()) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST_F(TwoByTwoTexture, PixelWritesConvertColoursAndIgnorePositionsOutside) {
  ASSERT_TRUE(texture_.SetPixel(1, 0, RgbaColour{0.5f, 1.5f, -1.0f, 1.0f}));
  ASSERT_TRUE(texture_.SetPixel(2, 0, RgbaColour::Black()));
  ASSERT_TRUE(texture_.SetPixel32(0, -1, RgbaColour32(1, 2, 3, 4)));
  const auto pixels = texture_.GetPixels32();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->size(), 4u);
  EXPECT_EQ((*pixels)[0], kA);
  EXPECT_EQ((*pixels)[1], RgbaColour32(128, 255, 0, 255));
  EXPECT_EQ((*pixels)[2], kC);
  EXPECT_EQ((*pixels)[3], kD);
}

TEST_F(TwoByTwoTexture, SettingAllPixelsNeedsOnePerTexel) {
  const auto status = texture_.SetPixels32(std::vector<RgbaColour32>(3));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().kind, TextureErrorKind::InvalidArgument);
  EXPECT_NE(status.error().message.find("'palette'"), std::string::npos) << status.error().message;
  EXPECT_EQ(*texture_.GetPixel(0, 0), kA.ToColour());
}

TEST_F(TwoByTwoTexture, BilinearSampleHitsTexelCentresAndBlendsBetweenThem) {
  struct Case {
    float u, v;
    RgbaColour expected;
  };
  const Case cases[] = {
      {0.25f, 0.25f, kA.ToColour()},
      {0.75f, 0.25f, kB.ToColour()},
      {0.25f, 0.75f, kC.ToColour()},
      {0.75f, 0.75f, kD.ToColour()},
      {0.5f, 0.25f, Blend(kA, kB, 0.5f)},
      {0.375f, 0.25f, Blend(kA, kB, 0.25f)},  // a quarter of the way from A's centre to B's
      {0.25f, 0.625f, Blend(kA, kC, 0.75f)},
      {0.5f, 0.5f, RgbaColour{0.5f, 0.5f, 0.5f, 0.75f}},  // the mean of all four
  };
  texture_.SetWrapMode(TextureWrapMode::Clamp);
  for (const Case& c : cases) {
    const auto sample = texture_.SampleBilinear(c.u, c.v);
    ASSERT_TRUE(sample);
    ExpectColourNear(*sample, c.expected, "(" + std::to_string(c.u) + ", " + std::to_string(c.v) + ")");
  }
}

// Along u on the bottom row (A B), texel centres at 0.25 and 0.75; one period of the texture is 1.
// Hand-computed: x = u * 2 - 0.5 in texels, the two taps floor(x) and floor(x) + 1 mapped by the mode.
TEST_F(TwoByTwoTexture, EveryWrapModeFindsTheTexelsOutsideTheTexture) {
  const RgbaColour a = kA.ToColour();
  const RgbaColour b = kB.ToColour();
  const RgbaColour ab = Blend(kA, kB, 0.5f);
  struct Case {
    float u;
    RgbaColour repeat, clamp, mirror, mirrorOnce;
  };
  const Case cases[] = {
      {0.25f, a, a, a, a},     // the first texel's centre
      {0.5f, ab, ab, ab, ab},  // half way between the two centres
      {0.0f, ab, a, a, a},     // taps -1 and 0: repeat wraps -1 to B
      {1.0f, ab, b, b, b},     // taps 1 and 2
      {1.25f, a, b, b, b},     // tap 2: next tile starts with A; mirrored tile starts with B
      {1.75f, b, b, a, b},     // tap 3: mirror has come back to A, mirror once stays at the edge
      {-0.25f, b, a, a, a},    // tap -1
      {-0.75f, a, a, b, b},    // tap -2: the mirror image of B
      {-1.25f, b, a, b, b},    // tap -3
      {-1.75f, a, a, a, b},    // tap -4: mirror repeats, mirror once has clamped
      {1000.25f, a, b, a, b},  // far away the periodic modes keep their phase
  };
  const std::pair<TextureWrapMode, RgbaColour Case::*> modes[] = {
      {TextureWrapMode::Repeat, &Case::repeat},
      {TextureWrapMode::Clamp, &Case::clamp},
      {TextureWrapMode::Mirror, &Case::mirror},
      {TextureWrapMode::MirrorOnce, &Case::mirrorOnce},
  };
  for (const auto& [mode, expected] : modes) {
    texture_.SetWrapMode(mode);
    for (const Case& c : cases) {
      const auto sample = texture_.SampleBilinear(c.u, 0.25f);
      ASSERT_TRUE(sample);
      ExpectColourNear(*sample, c.*expected,
                       "mode " + std::to_string(static_cast<int>(mode)) + ", u = " + std::to_string(c.u));
    }
  }
}

TEST_F(TwoByTwoTexture, WrapModeAppliesVerticallyToo) {
  const RgbaColour a = kA.ToColour();
  const RgbaColour c = kC.ToColour();
  struct Case {
    TextureWrapMode mode;
    float v;
    RgbaColour expected;
  };
  const Case cases[] = {
      {TextureWrapMode::Repeat, 1.25f, a},  {TextureWrapMode::Clamp, 1.25f, c},
      {TextureWrapMode::Mirror, -1.75f, a}, {TextureWrapMode::MirrorOnce, -1.75f, c},
      {TextureWrapMode::Repeat, -0.25f, c}, {TextureWrapMode::Clamp, -0.25f, a},
  };
  for (const Case& k : cases) {
    texture_.SetWrapMode(k.mode);
    const auto sample = texture_.SampleBilinear(0.25f, k.v);
    ASSERT_TRUE(sample);
    ExpectColourNear(*sample, k.expected,
                     "mode " + std::to_string(static_cast<int>(k.mode)) + ", v = " + std::to_string(k.v));
  }
}

TEST_F(TwoByTwoTexture, CoordinatesThatAreNotFiniteOrHugeStillSampleInside) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, 3e38f, -3e38f};
  for (const TextureWrapMode mode : {TextureWrapMode::Repeat, TextureWrapMode::Clamp, TextureWrapMode::Mirror,
                                     TextureWrapMode::MirrorOnce}) {
    texture_.SetWrapMode(mode);
    for (const float u : odd) {
      const auto sample = texture_.SampleBilinear(u, u);
      ASSERT_TRUE(sample);
      EXPECT_TRUE(std::isfinite(sample->r) && std::isfinite(sample->a)) << u;
    }
  }
  // Not finite counts as 0, the bottom-left corner.
  texture_.SetWrapMode(TextureWrapMode::Clamp);
  EXPECT_EQ(*texture_.SampleBilinear(std::numeric_limits<float>::quiet_NaN(), 0.0f), kA.ToColour());
}

TEST_F(TwoByTwoTexture, UnreadableTextureRefusesEveryPixelAccessWithItsName) {
  texture_.SetReadable(false);
  const auto pixel = texture_.GetPixel(0, 0);
  ASSERT_FALSE(pixel);
  EXPECT_TRUE(pixel.failedBecause(TextureErrorKind::NotReadable));
  EXPECT_EQ(pixel.error().message,
            "Texture 'palette' is not readable: its pixels are not kept in memory for the processor. Mark "
            "the texture readable before reading or writing its pixels.");

  EXPECT_TRUE(texture_.SampleBilinear(0.5f, 0.5f).failedBecause(TextureErrorKind::NotReadable));
  EXPECT_TRUE(texture_.GetPixels32().failedBecause(TextureErrorKind::NotReadable));
  EXPECT_TRUE(texture_.SetPixel(0, 0, RgbaColour::White()).failedBecause(TextureErrorKind::NotReadable));
  EXPECT_TRUE(
      texture_.SetPixels32(std::vector<RgbaColour32>(4)).failedBecause(TextureErrorKind::NotReadable));
  EXPECT_TRUE(texture_.EncodeToPng().failedBecause(TextureErrorKind::NotReadable));

  // The pixels were kept: making it readable again gives them back untouched.
  texture_.SetReadable(true);
  EXPECT_EQ(*texture_.GetPixel(1, 1), kD.ToColour());
}

TEST(ImageTextureTest, UnnamedTextureSaysSoInItsError) {
  ImageTexture texture;
  texture.SetReadable(false);
  const auto sample = texture.SampleBilinear(0.0f, 0.0f);
  ASSERT_FALSE(sample);
  EXPECT_EQ(sample.error().message.rfind("An unnamed texture is not readable", 0), 0u)
      << sample.error().message;
}

TEST(ImageTextureTest, ApplyCountsUploads) {
  ImageTexture texture(2, 2);
  EXPECT_EQ(texture.updateCount(), 0u);
  texture.Apply();
  texture.Apply();
  EXPECT_EQ(texture.updateCount(), 2u);
}

}  // namespace
// The per-pixel form takes a short way for taps inside the texture; it must give what the wrapping form
// gives, to the bit, for every mode, size and coordinate, also just around the edges.
TEST(ImageTextureTest, TheShortSampleAxisEqualsTheWrappingOne) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> near(-3.0f, 4.0f);
  for (const TextureWrapMode mode : {TextureWrapMode::Repeat, TextureWrapMode::Clamp, TextureWrapMode::Mirror,
                                     TextureWrapMode::MirrorOnce}) {
    for (const std::int32_t size : {1, 2, 3, 7, 256, 1000}) {
      std::vector<float> coordinates = {0.0f,
                                        -0.0f,
                                        1.0f,
                                        0.5f / size,
                                        1.0f - 0.5f / size,
                                        std::nextafter(0.5f / size, 0.0f),
                                        std::nextafter(1.0f - 0.5f / size, 1.0f),
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        1e30f,
                                        -1e30f};
      for (int i = 0; i < 2000; ++i) coordinates.push_back(near(random));
      for (const float c : coordinates) {
        const TextureTaps fast = ResolveSampleAxis(c, size, mode);
        const TextureTaps wrapped = ResolveWrappedSampleAxis(c, size, mode);
        ASSERT_EQ(fast.first, wrapped.first) << c << " size " << size;
        ASSERT_EQ(fast.second, wrapped.second) << c << " size " << size;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.weight), std::bit_cast<std::uint32_t>(wrapped.weight))
            << c << " size " << size;
      }
    }
  }
}

}  // namespace quillora
