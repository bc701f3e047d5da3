// The fast fill (row runs solved from the edge functions, one-colour runs, upright pictures, distance-field
// blocks passed over) against the plain per-pixel fill: the same picture to the bit, over many random
// triangles of every fill and the shapes where a run's ends are easy to get wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/render/rasteriser.h"
#include "platform/image_texture.h"

namespace quillora {
namespace {

constexpr std::int32_t kSide = 96;
constexpr int kTrianglesPerCase = 300;

enum class Shape { Random, Upright, Sliver, SubPixel, Huge, NotANumber };
enum class Fill {
  Solid,
  Texture,
  OpaqueTexture,
  OneColourTexture,
  Coverage,
  Face,
  FaceAndOutline,
  GlowAndShadow
};

struct PathCase {
  const char* name;
  Shape shape;
  Fill fill;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) {
  return os << c.name;
}

// What a case draws with: textures, bitmaps and styles made once from the case's seed.
struct Sources {
  ImageTexture texture{7, 5, "Noise"};
  ImageTexture opaque{16, 16, "Opaque"};
  ImageTexture oneColour{4, 4, "One colour"};
  CoverageBitmap bitmap;
  CoverageBitmap field;
  GlyphStyle face;
  GlyphStyle outlined;
  GlyphStyle under;

  explicit Sources(std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    const auto noise = [&](ImageTexture& t, bool opaqueTexels) {
      std::vector<RgbaColour32> texels(static_cast<std::size_t>(t.width() * t.height()));
      for (RgbaColour32& p : texels) {
        p = {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
             static_cast<std::uint8_t>(byte(random)),
             static_cast<std::uint8_t>(opaqueTexels ? 255 : byte(random))};
      }
      t.SetPixels32(texels);
    };
    noise(texture, false);
    noise(opaque, true);
    oneColour.SetPixels32(std::vector<RgbaColour32>(16, RgbaColour32(200, 120, 40, 210)));
    bitmap = {9, 6, {}};
    for (int i = 0; i < 9 * 6; ++i) bitmap.coverage.push_back(static_cast<std::uint8_t>(byte(random)));
    // A ring's distance field: inside near the ring, far outside in the corners and the middle, so that
    // some blocks draw nothing and some draw every layer.
    field = {40, 40, {}};
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const float r = std::hypot(static_cast<float>(x) - 19.5f, static_cast<float>(y) - 19.5f);
        const float d = 4.0f - std::fabs(r - 11.0f);  // texels inside the ring
        field.coverage.push_back(static_cast<std::uint8_t>(std::clamp(128.0f + d * 16.0f, 0.0f, 255.0f)));
      }
    }
    field.IndexTiles();
    face.faceColour = {0.9f, 0.3f, 0.2f, 1.0f};
    face.pixelsPerTexel = 1.7f;
    outlined = face;
    outlined.outline = true;
    outlined.outlineWidth = 1.5f;
    outlined.outlineSoftness = 0.7f;
    outlined.faceSoftness = 0.4f;
    under = outlined;
    under.underLayers = true;
    under.glow = true;
    under.glowSize = 2.5f;
    under.glowStrength = 1.3f;
    under.shadow = true;
    under.shadowOffset = {0.05f, -0.04f};
    under.shadowSoftness = 1.2f;
    under.shadowDilation = 0.3f;
  }

  TriangleFill For(Fill fill) const {
    switch (fill) {
      case Fill::Solid:
        return TriangleFill::Solid();
      case Fill::Texture:
        return TriangleFill::Texture(texture);
      case Fill::OpaqueTexture:
        return TriangleFill::Texture(opaque);
      case Fill::OneColourTexture:
        return TriangleFill::Texture(oneColour);
      case Fill::Coverage:
        return TriangleFill::Coverage(bitmap);
      case Fill::Face:
        return TriangleFill::DistanceField(field, 8.0f, face);
      case Fill::FaceAndOutline:
        return TriangleFill::DistanceField(field, 8.0f, outlined);
      case Fill::GlowAndShadow:
        return TriangleFill::DistanceField(field, 8.0f, under);
    }
    return TriangleFill::Solid();
  }
};

// Triangles of one shape; a quad's two halves come as consecutive triangles sharing their diagonal.
class Triangles {
 public:
  Triangles(Shape shape, std::mt19937& random) : shape_(shape), random_(random) {}

  void Next(RasterVertex v[3]) {
    if (shape_ == Shape::Upright) return NextUpright(v);
    const RgbaColour flat = Colour();
    const bool oneColour = Chance(0.5);
    for (int i = 0; i < 3; ++i) {
      v[i].uv = {Uniform(-0.6f, 1.6f), Uniform(-0.6f, 1.6f)};
      v[i].colour = oneColour ? flat : Colour();
    }
    switch (shape_) {
      case Shape::Random:
        for (int i = 0; i < 3; ++i)
          v[i].position = {Uniform(-30.0f, kSide + 30.0f), Uniform(-30.0f, kSide + 30.0f)};
        break;
      case Shape::Sliver: {
        // Long, under a pixel wide, at any angle.
        const Vector2D a{Uniform(0.0f, kSide), Uniform(0.0f, kSide)};
        const float angle = Uniform(0.0f, 6.2831853f);
        const float length = Uniform(10.0f, 120.0f);
        const Vector2D b{a.x + std::cos(angle) * length, a.y + std::sin(angle) * length};
        const float width = Uniform(0.01f, 0.9f);
        v[0].position = a;
        v[1].position = b;
        v[2].position = {b.x - std::sin(angle) * width, b.y + std::cos(angle) * width};
        break;
      }
      case Shape::SubPixel: {
        const Vector2D a{Uniform(0.0f, kSide), Uniform(0.0f, kSide)};
        for (int i = 0; i < 3; ++i) v[i].position = {a.x + Uniform(-0.8f, 0.8f), a.y + Uniform(-0.8f, 0.8f)};
        break;
      }
      case Shape::Huge: {
        const float far = kMaxRasterCoordinate * 0.9f;
        for (int i = 0; i < 3; ++i) v[i].position = {Uniform(-far, far), Uniform(-far, far)};
        // Often through the canvas: one corner inside it.
        if (Chance(0.5)) v[0].position = {Uniform(0.0f, kSide), Uniform(0.0f, kSide)};
        break;
      }
      case Shape::NotANumber:
        for (int i = 0; i < 3; ++i) v[i].position = {Uniform(0.0f, kSide), Uniform(0.0f, kSide)};
        (Chance(0.5) ? v[1].position.x : v[2].position.y) = std::numeric_limits<float>::quiet_NaN();
        break;
      case Shape::Upright:
        break;
    }
  }

 private:
  // Each call gives one half of an axis-aligned quad whose texture axes follow the screen's, magnified
  // or shrunk, at any sub-pixel offset, sometimes flipped.
  void NextUpright(RasterVertex v[3]) {
    if (half_ == 0) {
      const float x0 = Uniform(-10.0f, kSide);
      const float y0 = Uniform(-10.0f, kSide);
      const float x1 = x0 + Uniform(0.3f, 80.0f);
      const float y1 = y0 + Uniform(0.3f, 80.0f);
      float u0 = Uniform(-0.5f, 0.5f);
      float u1 = u0 + Uniform(0.1f, 2.0f);
      float t0 = Uniform(-0.5f, 0.5f);
      float t1 = t0 + Uniform(0.1f, 2.0f);
      if (Chance(0.3)) std::swap(u0, u1);
      if (Chance(0.3)) std::swap(t0, t1);
      const RgbaColour colour = Chance(0.3) ? RgbaColour::White() : Colour();
      quad_[0] = {{x0, y0}, {u0, t0}, colour};
      quad_[1] = {{x0, y1}, {u0, t1}, colour};
      quad_[2] = {{x1, y1}, {u1, t1}, colour};
      quad_[3] = {{x1, y0}, {u1, t0}, colour};
    }
    const int order[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (int i = 0; i < 3; ++i) v[i] = quad_[order[half_][i]];
    half_ = 1 - half_;
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  RgbaColour Colour() {
    // Whole alpha often, so opaque runs are written without blending.
    return {Uniform(0.0f, 1.0f), Uniform(0.0f, 1.0f), Uniform(0.0f, 1.0f),
            Chance(0.4) ? 1.0f : Uniform(0.0f, 1.0f)};
  }

  Shape shape_;
  std::mt19937& random_;
  int half_ = 0;
  RasterVertex quad_[4];
};

void Noise(PixelCanvas& canvas, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  canvas.Reset(kSide, kSide, {0, 0, 0, 0});
  for (RgbaColour32& p : canvas.pixels()) {
    const auto a = static_cast<std::uint8_t>(byte(random));
    // Premultiplied: no channel above its alpha.
    p = {static_cast<std::uint8_t>(byte(random) * a / 255), static_cast<std::uint8_t>(byte(random) * a / 255),
         static_cast<std::uint8_t>(byte(random) * a / 255), a};
  }
}

std::string CaseName(const ::testing::TestParamInfo<PathCase>& param) {
  return param.param.name;
}

class RasterPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RasterPathTest, TheFastFillDrawsWhatThePlainOneDraws) {
  const PathCase& c = GetParam();
  std::mt19937 random(20261230u + static_cast<unsigned>(c.shape) * 31u + static_cast<unsigned>(c.fill));
  const Sources sources(random);
  const TriangleFill fill = sources.For(c.fill);
  Triangles triangles(c.shape, random);
  PixelCanvas fast;
  Noise(fast, random);
  PixelCanvas plain = fast;
  std::int64_t drawn = 0;
  for (int n = 0; n < kTrianglesPerCase; ++n) {
    RasterVertex v[3];
    triangles.Next(v);
    // Every mix of anti-aliased edges, the quads' shared diagonal always hard.
    const auto smooth = static_cast<std::uint8_t>(c.shape == Shape::Upright ? n % 4 : n % 8);
    const std::int64_t a = DrawTriangle(fast, v[0], v[1], v[2], fill, smooth, RasterPath::Fast);
    const std::int64_t b = DrawTriangle(plain, v[0], v[1], v[2], fill, smooth, RasterPath::PerPixel);
    ASSERT_EQ(a, b) << "triangle " << n;
    drawn += a;
    for (std::size_t i = 0; i < fast.pixels().size(); ++i) {
      ASSERT_EQ(fast.pixels()[i], plain.pixels()[i])
          << "triangle " << n << ", pixel (" << i % kSide << ", " << i / kSide << ")";
    }
  }
  if (c.shape == Shape::NotANumber) {
    EXPECT_EQ(drawn, 0);
  } else {
    EXPECT_GT(drawn, 0) << "the case draws something to compare";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fills, RasterPathTest,
    ::testing::Values(PathCase{"SolidRandom", Shape::Random, Fill::Solid},
                      PathCase{"SolidUpright", Shape::Upright, Fill::Solid},
                      PathCase{"SolidSlivers", Shape::Sliver, Fill::Solid},
                      PathCase{"SolidSubPixel", Shape::SubPixel, Fill::Solid},
                      PathCase{"SolidHugeClipped", Shape::Huge, Fill::Solid},
                      PathCase{"SolidNotANumberSkipped", Shape::NotANumber, Fill::Solid},
                      PathCase{"TextureRandom", Shape::Random, Fill::Texture},
                      PathCase{"TextureUpright", Shape::Upright, Fill::Texture},
                      PathCase{"OpaqueTextureUpright", Shape::Upright, Fill::OpaqueTexture},
                      PathCase{"OneColourTextureRandom", Shape::Random, Fill::OneColourTexture},
                      PathCase{"OneColourTextureUpright", Shape::Upright, Fill::OneColourTexture},
                      PathCase{"TextureSlivers", Shape::Sliver, Fill::Texture},
                      PathCase{"TextureSubPixel", Shape::SubPixel, Fill::Texture},
                      PathCase{"TextureHugeClipped", Shape::Huge, Fill::OpaqueTexture},
                      PathCase{"CoverageRandom", Shape::Random, Fill::Coverage},
                      PathCase{"CoverageUpright", Shape::Upright, Fill::Coverage},
                      PathCase{"FieldFaceRandom", Shape::Random, Fill::Face},
                      PathCase{"FieldFaceUpright", Shape::Upright, Fill::Face},
                      PathCase{"FieldOutlineUpright", Shape::Upright, Fill::FaceAndOutline},
                      PathCase{"FieldGlowAndShadowRandom", Shape::Random, Fill::GlowAndShadow},
                      PathCase{"FieldGlowAndShadowUpright", Shape::Upright, Fill::GlowAndShadow},
                      PathCase{"FieldSlivers", Shape::Sliver, Fill::FaceAndOutline}),
    CaseName);

class FieldIndexTest : public ::testing::TestWithParam<PathCase> {};

// The blocks a field's draw passes over are ones that would have drawn nothing: the same picture as a
// field without its index, which samples every pixel.
TEST_P(FieldIndexTest, PassingOverFarBlocksChangesNoPixel) {
  const PathCase& c = GetParam();
  std::mt19937 random(7u + static_cast<unsigned>(c.fill));
  Sources sources(random);
  CoverageBitmap unindexed = sources.field;
  unindexed.tileMaxima.clear();
  const GlyphStyle& style = c.fill == Fill::Face             ? sources.face
                            : c.fill == Fill::FaceAndOutline ? sources.outlined
                                                             : sources.under;
  const TriangleFill indexed = TriangleFill::DistanceField(sources.field, 8.0f, style);
  const TriangleFill plain = TriangleFill::DistanceField(unindexed, 8.0f, style);
  Triangles triangles(c.shape, random);
  PixelCanvas a;
  Noise(a, random);
  PixelCanvas b = a;
  for (int n = 0; n < kTrianglesPerCase; ++n) {
    RasterVertex v[3];
    triangles.Next(v);
    DrawTriangle(a, v[0], v[1], v[2], indexed);
    DrawTriangle(b, v[0], v[1], v[2], plain);
    for (std::size_t i = 0; i < a.pixels().size(); ++i) ASSERT_EQ(a.pixels()[i], b.pixels()[i]) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, FieldIndexTest,
                         ::testing::Values(PathCase{"Face", Shape::Upright, Fill::Face},
                                           PathCase{"FaceAndOutline", Shape::Random, Fill::FaceAndOutline},
                                           PathCase{"GlowAndShadow", Shape::Upright, Fill::GlowAndShadow}),
                         CaseName);

class ClipTest : public ::testing::TestWithParam<PathCase> {};

// A clip decides which pixels a triangle draws, never what they become: inside it the picture is the
// unclipped one to the bit, outside it the canvas is untouched, on either fill path.
TEST_P(ClipTest, AClippedDrawIsTheWholeDrawCutToTheClip) {
  const PathCase& c = GetParam();
  std::mt19937 random(99u + static_cast<unsigned>(c.fill));
  const Sources sources(random);
  const TriangleFill fill = sources.For(c.fill);
  Triangles triangles(c.shape, random);
  PixelCanvas background;
  Noise(background, random);
  const PixelCanvas::Clip clip{13, 21, 70, 58};
  for (const RasterPath path : {RasterPath::Fast, RasterPath::PerPixel}) {
    PixelCanvas whole = background;
    PixelCanvas clipped = background;
    clipped.SetClip(clip);
    for (int n = 0; n < kTrianglesPerCase / 3; ++n) {
      RasterVertex v[3];
      triangles.Next(v);
      const auto smooth = static_cast<std::uint8_t>(c.shape == Shape::Upright ? n % 4 : n % 8);
      DrawTriangle(whole, v[0], v[1], v[2], fill, smooth, path);
      DrawTriangle(clipped, v[0], v[1], v[2], fill, smooth, path);
    }
    for (std::int32_t y = 0; y < kSide; ++y) {
      for (std::int32_t x = 0; x < kSide; ++x) {
        const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
        ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : background.At(x, y)) << x << ", " << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fills, ClipTest,
                         ::testing::Values(PathCase{"Solid", Shape::Random, Fill::Solid},
                                           PathCase{"UprightTexture", Shape::Upright, Fill::Texture},
                                           PathCase{"Field", Shape::Random, Fill::GlowAndShadow}),
                         CaseName);

// A panel's white texture, or any texture of one colour, gives that colour at every pixel that the panel
// covers whole: no weight of the bilinear mix shows as a stray level in a flat panel.
TEST(OneColourTextureTest, AFlatPanelIsOneColourToTheBit) {
  for (const RgbaColour32 texel : {RgbaColour32(255, 255, 255, 255), RgbaColour32(90, 200, 30, 255)}) {
    ImageTexture texture(4, 4);
    texture.SetPixels32(std::vector<RgbaColour32>(16, texel));
    PixelCanvas canvas;
    canvas.Reset(kSide, kSide, {255, 255, 255, 255});
    const RgbaColour tint{0.3f, 0.6f, 0.9f, 0.7f};
    const RasterVertex bl{{3.3f, 2.7f}, {0, 0}, tint};
    const RasterVertex tl{{3.3f, 90.1f}, {0, 1}, tint};
    const RasterVertex tr{{91.6f, 90.1f}, {1, 1}, tint};
    const RasterVertex br{{91.6f, 2.7f}, {1, 0}, tint};
    const TriangleFill fill = TriangleFill::Texture(texture);
    DrawTriangle(canvas, bl, tl, tr, fill, kSmoothEdgeAB | kSmoothEdgeBC);
    DrawTriangle(canvas, tr, br, bl, fill, kSmoothEdgeAB | kSmoothEdgeBC);
    const RgbaColour32 first = canvas.At(10, 10);
    for (std::int32_t y = 4; y < 89; ++y) {
      for (std::int32_t x = 5; x < 90; ++x) ASSERT_EQ(canvas.At(x, y), first) << x << ", " << y;
    }
    EXPECT_NE(first, RgbaColour32(255, 255, 255, 255)) << "the panel was drawn";
  }
}

// Index of a field: each block's largest byte, counting the texels next to it.
TEST(FieldIndexTest, ABlockHoldsItsLargestByteAndItsNeighbours) {
  CoverageBitmap field{20, 9, std::vector<std::uint8_t>(20 * 9, 3)};
  field.coverage[static_cast<std::size_t>(4 * 20 + 8)] = 200;  // (8, 4): first column of the second block
  field.IndexTiles();
  ASSERT_EQ(field.tileMaxima.size(), 3u * 2u);
  EXPECT_EQ(field.tileMaxima[0], 200) << "the block to its left takes it as its second tap";
  EXPECT_EQ(field.tileMaxima[1], 200);
  EXPECT_EQ(field.tileMaxima[2], 3);
  EXPECT_EQ(field.tileMaxima[3], 3) << "rows of blocks above it are not reached";
}

}  // namespace
}  // namespace quillora
