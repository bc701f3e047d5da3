// The fast fill (row runs solved from the edge functions, one-colour runs, upright pictures, pictures and
// distance fields four pixels at a time, distance-field blocks passed over) against the plain per-pixel
// fill: the same picture to the bit, over many random triangles of every fill and the shapes where a run's
// ends are easy to get wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/render/rasteriser.h"
#include "platform/image_texture.h"

namespace quillora {
namespace {

constexpr std::int32_t kSide = 96;
constexpr int kTrianglesPerCase = 300;

// Turned: quads at any angle and size whose four corners take texture coordinates of their own, as a
// deformed picture's grid cells do, so that neither half is upright.
enum class Shape { Random, Upright, Sliver, SubPixel, Huge, NotANumber, Turned };
enum class Fill {
  Solid,
  Texture,
  OpaqueTexture,
  OneColourTexture,
  Coverage,
  Face,
  FaceAndOutline,
  GlowAndShadow,
  // The noise of Texture (which repeats) under the other wrap modes, and one column and one row of it.
  ClampTexture,
  MirrorTexture,
  MirrorOnceTexture,
  ColumnTexture,
  RowTexture
};

// The texture coordinates at the corners of triangles that are not upright: around the picture, over
// several periods, huge (up to where a pixel's coordinate overflows a float), one of them not finite, or
// on the texel centres of a side of 16 next to the texture's edges, often the same at every corner (so
// exactly that at every pixel), where the taps just stay inside or just need wrapping.
enum class Uv { Picture, Wrapping, Huge, NotFinite, EdgeCentres };

struct PathCase {
  const char* name;
  Shape shape;
  Fill fill;
  Uv uv = Uv::Picture;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) {
  return os << c.name;
}

// What a case draws with: textures, bitmaps and styles made once from the case's seed.
struct Sources {
  ImageTexture texture{7, 5, "Noise"};
  ImageTexture clamped{7, 5, "Noise, clamped"};
  ImageTexture mirrored{7, 5, "Noise, mirrored"};
  ImageTexture mirroredOnce{7, 5, "Noise, mirrored once"};
  ImageTexture column{1, 5, "One column"};
  ImageTexture row{7, 1, "One row"};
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
      return texels;
    };
    const std::vector<RgbaColour32> texels = noise(texture, false);
    noise(opaque, true);
    for (ImageTexture* t : {&clamped, &mirrored, &mirroredOnce}) t->SetPixels32(texels);
    clamped.SetWrapMode(TextureWrapMode::Clamp);
    mirrored.SetWrapMode(TextureWrapMode::Mirror);
    mirroredOnce.SetWrapMode(TextureWrapMode::MirrorOnce);
    std::vector<RgbaColour32> middleColumn;
    for (std::size_t y = 0; y < 5; ++y) middleColumn.push_back(texels[y * 7 + 3]);
    column.SetPixels32(middleColumn);
    row.SetPixels32(std::span(texels).first(7));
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
      case Fill::ClampTexture:
        return TriangleFill::Texture(clamped);
      case Fill::MirrorTexture:
        return TriangleFill::Texture(mirrored);
      case Fill::MirrorOnceTexture:
        return TriangleFill::Texture(mirroredOnce);
      case Fill::ColumnTexture:
        return TriangleFill::Texture(column);
      case Fill::RowTexture:
        return TriangleFill::Texture(row);
    }
    return TriangleFill::Solid();
  }
};

// Triangles of one shape; a quad's two halves come as consecutive triangles sharing their diagonal.
class Triangles {
 public:
  Triangles(Shape shape, std::mt19937& random, Uv uv = Uv::Picture)
      : shape_(shape), uv_(uv), random_(random) {}

  void Next(RasterVertex v[3]) {
    if (shape_ == Shape::Upright) return NextUpright(v);
    if (shape_ == Shape::Turned) return NextTurned(v);
    const RgbaColour flat = Colour();
    const bool oneColour = Chance(0.5);
    for (int i = 0; i < 3; ++i) {
      v[i].uv = Coordinates();
      v[i].colour = oneColour ? flat : Colour();
    }
    SpoilOne(v, 3);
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
      case Shape::Turned:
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

  // Each call gives one half of a quad at any angle, from a few pixels to most of the canvas, its corners'
  // coordinates and colours (one colour for all, or one each) drawn apart.
  void NextTurned(RasterVertex v[3]) {
    if (half_ == 0) {
      const Vector2D centre{Uniform(0.0f, kSide), Uniform(0.0f, kSide)};
      const float angle = Uniform(0.0f, 6.2831853f);
      const float halfWidth = Uniform(1.0f, 45.0f);
      const float halfHeight = Uniform(1.0f, 45.0f);
      const Vector2D along{std::cos(angle) * halfWidth, std::sin(angle) * halfWidth};
      const Vector2D across{-std::sin(angle) * halfHeight, std::cos(angle) * halfHeight};
      const float sides[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
      const RgbaColour flat = Colour();
      const bool oneColour = Chance(0.5);
      // Centres -1, 0, 14, 15 and 16 of 16 along each axis, one of them or several over the quad.
      const auto edgeCentre = [&] {
        const int centres[5] = {-1, 0, 14, 15, 16};
        return (static_cast<float>(centres[std::uniform_int_distribution<int>(0, 4)(random_)]) + 0.5f) /
               16.0f;
      };
      const bool flatU = Chance(0.5);
      const bool flatV = !flatU || Chance(0.3);
      edgeU_ = edgeCentre();
      edgeV_ = edgeCentre();
      for (int i = 0; i < 4; ++i) {
        if (!flatU) edgeU_ = edgeCentre();
        if (!flatV) edgeV_ = edgeCentre();
        const Vector2D p{centre.x + along.x * sides[i][0] + across.x * sides[i][1],
                         centre.y + along.y * sides[i][0] + across.y * sides[i][1]};
        quad_[i] = {p, Coordinates(), oneColour ? flat : Colour()};
      }
      SpoilOne(quad_, 4);
    }
    const int order[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (int i = 0; i < 3; ++i) v[i] = quad_[order[half_][i]];
    half_ = 1 - half_;
  }

  Vector2D Coordinates() {
    const auto huge = [&] {
      // About half the corners near the picture, so that runs pass from taps inside to wrapped ones.
      if (Chance(0.5)) return Uniform(-1.6f, 1.6f);
      const float magnitude = std::pow(10.0f, Uniform(3.0f, 38.5f));
      return Chance(0.5) ? magnitude : -magnitude;
    };
    switch (uv_) {
      case Uv::Picture:
      case Uv::NotFinite:
        break;
      case Uv::Wrapping:
        return {Uniform(-3.5f, 4.5f), Uniform(-3.5f, 4.5f)};
      case Uv::Huge:
        return {huge(), huge()};
      case Uv::EdgeCentres:
        return {edgeU_, edgeV_};
    }
    return {Uniform(-0.6f, 1.6f), Uniform(-0.6f, 1.6f)};
  }

  // With not-finite coordinates, one of the corners' two takes not-a-number or an infinity.
  void SpoilOne(RasterVertex* corners, int count) {
    if (uv_ != Uv::NotFinite) return;
    const float spoilt[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    RasterVertex& corner = corners[std::uniform_int_distribution<int>(0, count - 1)(random_)];
    (Chance(0.5) ? corner.uv.x : corner.uv.y) = spoilt[std::uniform_int_distribution<int>(0, 2)(random_)];
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  RgbaColour Colour() {
    // Whole alpha often, so opaque runs are written without blending.
    return {Uniform(0.0f, 1.0f), Uniform(0.0f, 1.0f), Uniform(0.0f, 1.0f),
            Chance(0.4) ? 1.0f : Uniform(0.0f, 1.0f)};
  }

  Shape shape_;
  Uv uv_;
  float edgeU_ = 0.0f;
  float edgeV_ = 0.0f;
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
  std::mt19937 random(20261230u + static_cast<unsigned>(c.shape) * 31u + static_cast<unsigned>(c.fill) +
                      static_cast<unsigned>(c.uv) * 1009u);
  const Sources sources(random);
  const TriangleFill fill = sources.For(c.fill);
  Triangles triangles(c.shape, random, c.uv);
  PixelCanvas fast;
  Noise(fast, random);
  PixelCanvas plain = fast;
  std::int64_t drawn = 0;
  for (int n = 0; n < kTrianglesPerCase; ++n) {
    RasterVertex v[3];
    triangles.Next(v);
    // Every mix of anti-aliased edges, the quads' shared diagonal always hard.
    const bool quads = c.shape == Shape::Upright || c.shape == Shape::Turned;
    const auto smooth = static_cast<std::uint8_t>(quads ? n % 4 : n % 8);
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
    ::testing::Values(
        PathCase{"SolidRandom", Shape::Random, Fill::Solid},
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
        PathCase{"FieldSlivers", Shape::Sliver, Fill::FaceAndOutline},
        // Pictures that are not upright, four pixels at a time, under every wrap mode.
        PathCase{"TextureTurned", Shape::Turned, Fill::Texture},
        PathCase{"OpaqueTextureTurned", Shape::Turned, Fill::OpaqueTexture},
        PathCase{"TextureTurnedWrapping", Shape::Turned, Fill::Texture, Uv::Wrapping},
        PathCase{"ClampTextureTurnedWrapping", Shape::Turned, Fill::ClampTexture, Uv::Wrapping},
        PathCase{"MirrorTextureTurnedWrapping", Shape::Turned, Fill::MirrorTexture, Uv::Wrapping},
        PathCase{"MirrorOnceTextureTurnedWrapping", Shape::Turned, Fill::MirrorOnceTexture, Uv::Wrapping},
        PathCase{"TextureTurnedHugeUv", Shape::Turned, Fill::Texture, Uv::Huge},
        PathCase{"MirrorTextureTurnedHugeUv", Shape::Turned, Fill::MirrorTexture, Uv::Huge},
        PathCase{"ClampTextureTurnedHugeUv", Shape::Turned, Fill::ClampTexture, Uv::Huge},
        PathCase{"TextureTurnedNotFiniteUv", Shape::Turned, Fill::Texture, Uv::NotFinite},
        PathCase{"MirrorOnceTextureTurnedNotFiniteUv", Shape::Turned, Fill::MirrorOnceTexture, Uv::NotFinite},
        PathCase{"ColumnTextureTurnedWrapping", Shape::Turned, Fill::ColumnTexture, Uv::Wrapping},
        PathCase{"RowTextureTurnedWrapping", Shape::Turned, Fill::RowTexture, Uv::Wrapping},
        PathCase{"OpaqueTextureTurnedOnEdgeCentres", Shape::Turned, Fill::OpaqueTexture, Uv::EdgeCentres},
        PathCase{"TextureRandomWrapping", Shape::Random, Fill::Texture, Uv::Wrapping}),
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
      const bool quads = c.shape == Shape::Upright || c.shape == Shape::Turned;
      const auto smooth = static_cast<std::uint8_t>(quads ? n % 4 : n % 8);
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
                                           PathCase{"TurnedTexture", Shape::Turned, Fill::Texture},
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
