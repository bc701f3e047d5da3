/*
 * Checks the rasters that GlyphCache::Find makes from real fonts: where the glyph's box lies in
 * the field, what distance each texel holds, which requests share a raster and which get none. A
 * typical test selects a face, turns a character into a glyph index, asks the cache for a raster
 * and compares it with the font's metrics or with geometry worked out here. The raster gives its
 * box as fractions of the field, so the tests multiply by the field's width and height to work in
 * texels. The last tests cover the memory budget and colour pictures, where a raster carries an
 * image in place of distances.
 */
#include "engine/render/glyph_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "../text/shipped_fonts.h"
#include "engine/text/font.h"
#include "platform/image_texture.h"
#include "support/case_name.h"

namespace quillora {
namespace {

// The pixels of a raster with any ink, in bitmap pixels (bottom row 0).
struct Ink {
  // The minima start at the largest int and the maxima at -1, so the first inked pixel replaces
  // all four. A bitmap without ink keeps left above right, which no real box does.
  int left = std::numeric_limits<int>::max();
  int bottom = std::numeric_limits<int>::max();
  int right = -1;  // exclusive
  int top = -1;    // exclusive
};

// A pixel equal to the threshold counts as ink. One inked pixel at (3, 5) gives left 3, right 4,
// bottom 5 and top 6, so right minus left is the width without a further +1.
Ink InkOf(const CoverageBitmap& bitmap, std::uint8_t threshold = 32) {
  Ink ink;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (bitmap.At(x, y) < threshold) continue;
      ink.left = std::min(ink.left, x);
      ink.bottom = std::min(ink.bottom, y);
      ink.right = std::max(ink.right, x + 1);
      ink.top = std::max(ink.top, y + 1);
    }
  }
  return ink;
}

struct GlyphCase {
  char32_t character;
  FontStyle style;
};

// The cast to char suits the ASCII characters used here; a character beyond that range would be
// cut to its low byte.
std::ostream& operator<<(std::ostream& os, const GlyphCase& g) {
  return os << static_cast<char>(g.character) << (g.style == FontStyle::Bold ? " bold" : "");
}

class GlyphRasterTest : public testing::ShippedFontTest, public ::testing::WithParamInterface<GlyphCase> {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base's one and gtest calls only this, so the base must be set up by
    // hand, and first, because library_ is used below.
    ShippedFontTest::SetUpTestSuite();
    // One file has only its regular face, so bold is synthesised from it.
    const auto found = library_->FindShipped("DejaVu Sans", FontStyle::Normal, true);
    // A failed assertion returns from this function alone and leaves single_ null, which is why
    // the test body checks it again.
    ASSERT_TRUE(found.has_value());
    single_ = library_->LoadFile(found->path).font;
  }
  static void TearDownTestSuite() {
    // Reverse order of the set-up: this font is let go before the base takes down its own state.
    single_.reset();
    ShippedFontTest::TearDownTestSuite();
  }

  // One pointer shared with the derived fixture below. Each suite fills it in its own set-up and
  // empties it at the end, so it is valid only while a suite runs.
  static inline std::shared_ptr<Font> single_;
  GlyphCache cache_;
};

// Where the field lies inside the outline (at or above its edge value) fills the glyph box that the layout
// gives the quad: a glyph drawn at the wrong place, size or upside down shows here as a box that does not
// match.
TEST_P(GlyphRasterTest, InsideOfTheFieldFillsTheGlyphBox) {
  ASSERT_NE(single_, nullptr);
  const GlyphCase& c = GetParam();
  const Font::Selection selection = single_->Select(c.style);
  // The file has no bold face, so a bold case must come back as synthesised; otherwise the growth
  // added to the expected box below would be wrong.
  ASSERT_EQ(selection.syntheticBold, c.style == FontStyle::Bold);
  FontFace& face = *selection.face;
  const std::uint32_t glyph = face.GlyphIndex(c.character);
  // At this size the raster has exactly 64 texels per em, as asserted below, so scaled font
  // metrics and field texels share one unit. Other sizes may be rounded: a later test asks for 30
  // and gets 32.
  constexpr float kEm = 64.0f;
  const GlyphRaster* raster = cache_.Find(*single_, face, glyph, kEm, selection.syntheticBold);
  ASSERT_NE(raster, nullptr);
  ASSERT_EQ(raster->colour, nullptr);
  const CoverageBitmap& field = raster->field;
  EXPECT_EQ(raster->texelsPerEm, kEm);

  const GlyphMetrics& m = face.Metrics(glyph);
  // Font units to texels: with 2048 units per em the scale is 1/32, and a glyph 1280 units wide is
  // 40 texels wide.
  const float scale = kEm / static_cast<float>(face.unitsPerEm());
  // Synthesised bold widens the box by 64 / 24, about 2.67 texels, in total along each axis and
  // not on each side.
  const float grow = selection.syntheticBold ? kEm / 24.0f : 0.0f;
  const float boxWidth = static_cast<float>(m.width) * scale + grow;
  const float boxHeight = static_cast<float>(m.height) * scale + grow;
  // The box size is pure arithmetic, so it is held to 0.01 texel. The ink below is counted in
  // whole texels and may miss a fractional edge by up to one.
  EXPECT_NEAR((raster->boxMax.x - raster->boxMin.x) * static_cast<float>(field.width), boxWidth, 0.01f);
  EXPECT_NEAR((raster->boxMax.y - raster->boxMin.y) * static_cast<float>(field.height), boxHeight, 0.01f);
  // The field reaches past the box on every side, for the edge and what is drawn around it.
  EXPECT_GE(raster->boxMin.x * static_cast<float>(field.width), 2.0f);
  EXPECT_GE(raster->boxMin.y * static_cast<float>(field.height), 2.0f);
  EXPECT_LE(raster->boxMax.x * static_cast<float>(field.width), static_cast<float>(field.width) - 2.0f);
  EXPECT_LE(raster->boxMax.y * static_cast<float>(field.height), static_cast<float>(field.height) - 2.0f);

  const Ink ink = InkOf(field, GlyphRaster::kEdge);
  const float left = raster->boxMin.x * static_cast<float>(field.width);
  const float bottom = raster->boxMin.y * static_cast<float>(field.height);
  EXPECT_NEAR(static_cast<float>(ink.left), left, 1.0f);
  EXPECT_NEAR(static_cast<float>(ink.right), left + boxWidth, 1.0f);
  EXPECT_NEAR(static_cast<float>(ink.bottom), bottom, 1.0f);
  EXPECT_NEAR(static_cast<float>(ink.top), bottom + boxHeight, 1.0f);
}

// 'g' hangs below the baseline, so its box does not start at height zero. The bold entries are the
// ones that exercise the synthesised growth.
INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphRasterTest,
                         ::testing::Values(GlyphCase{'H', FontStyle::Normal},
                                           GlyphCase{'I', FontStyle::Normal},
                                           GlyphCase{'g', FontStyle::Normal},
                                           GlyphCase{'Q', FontStyle::Normal}, GlyphCase{'H', FontStyle::Bold},
                                           GlyphCase{'g', FontStyle::Bold}),
                         testing::CaseName());

// A glyph whose outline is a rectangle (so its box is its outline) at a size and reach.
struct RectangleGlyphCase {
  char32_t character;
  FontStyle style;
  bool single;  // from the file with only a regular face, so bold is synthesised
  // The size asked for, not necessarily the texels per em of the raster; the test reads box and
  // spread from the raster and never derives them from this.
  float screenEm;
  // In ems: 0.1 at 64 texels per em asks for 6.4 texels around the outline.
  float reachEm;
};

std::ostream& operator<<(std::ostream& os, const RectangleGlyphCase& g) {
  return os << static_cast<char>(g.character) << (g.style == FontStyle::Bold ? " bold" : "")
            << (g.single ? " synthesised" : "") << " at " << g.screenEm << " reaching " << g.reachEm;
}

// Derives to reuse single_ and the suite's set-up. Its tests are TEST_F, which supplies no
// parameter, so they must not call GetParam.
class RectangleGlyphTest : public GlyphRasterTest {};

// Every texel of the field within its spread is as far from the glyph's outline, here its box, as the
// box says: the field is placed on the box to a fraction of a texel and its distances are true.
TEST_F(RectangleGlyphTest, TheFieldIsTheDistanceToTheOutline) {
  for (const RectangleGlyphCase& c : {RectangleGlyphCase{'I', FontStyle::Normal, false, 48.0f, 0.0f},
                                      RectangleGlyphCase{'l', FontStyle::Normal, false, 20.0f, 0.0f},
                                      RectangleGlyphCase{'-', FontStyle::Normal, false, 64.0f, 0.1f},
                                      RectangleGlyphCase{'.', FontStyle::Bold, false, 32.0f, 0.3f},
                                      RectangleGlyphCase{'|', FontStyle::Bold, false, 100.0f, 0.5f},
                                      RectangleGlyphCase{'I', FontStyle::Bold, true, 64.0f, 0.2f}}) {
    // All cases run in one test body, so this trace is what names the failing one.
    SCOPED_TRACE(::testing::PrintToString(c));
    const std::shared_ptr<Font>& font = c.single ? single_ : sans_;
    const Font::Selection selection = font->Select(c.style);
    FontFace& face = *selection.face;
    const GlyphRaster* raster = cache_.Find(*font, face, face.GlyphIndex(c.character), c.screenEm,
                                            selection.syntheticBold, c.reachEm);
    ASSERT_NE(raster, nullptr);
    const CoverageBitmap& field = raster->field;
    const double left = raster->boxMin.x * field.width;
    const double bottom = raster->boxMin.y * field.height;
    const double right = raster->boxMax.x * field.width;
    const double top = raster->boxMax.y * field.height;
    // Half a texel, and half a byte unit for the byte's rounding.
    const double tolerance = 0.5 + raster->spread / 256.0;
    int checked = 0;
    for (int y = 0; y < field.height; ++y) {
      for (int x = 0; x < field.width; ++x) {
        // A texel stands for the distance at its centre, so texel 0 is measured at 0.5.
        const double px = x + 0.5;
        const double py = y + 0.5;
        // How far the centre lies outside the box along this axis, or zero when it is between the
        // two sides.
        const double dx = std::max({left - px, px - right, 0.0});
        const double dy = std::max({bottom - py, py - top, 0.0});
        // Negative outside, positive inside. For a box from (4, 4) to (10, 20), texel (1, 0) is
        // 2.5 and 3.5 outside, giving about -4.30 to the corner, while texel (5, 10) is nearest
        // the left side, giving 1.5.
        const double exact = dx > 0.0 || dy > 0.0 ? -std::hypot(dx, dy)
                                                  : std::min({px - left, right - px, py - bottom, top - py});
        // A byte cannot hold a distance beyond the spread, so texels past it, less half a texel of
        // margin, have no exact value to compare.
        if (std::abs(exact) > raster->spread - 0.5) continue;
        ++checked;
        EXPECT_NEAR(raster->DistanceOf(field.At(x, y)), exact, tolerance) << "texel " << x << ", " << y;
      }
    }
    // Keeps the case from passing with nearly every texel skipped.
    EXPECT_GT(checked, 50);
  }
}

// gtest builds a new fixture for each test, so cache_ starts empty and the render counts below can
// be absolute numbers.
class GlyphCacheTest : public testing::ShippedFontTest {
 protected:
  FontFace& face() { return sans_->regularFace(); }
  std::uint32_t Glyph(char32_t c) { return face().GlyphIndex(c); }
  GlyphCache cache_;
};

// "L" is ink along its left and bottom edges only: row 0 of the field must be the glyph's bottom, and the
// distance must grow towards the inside.
TEST_F(GlyphCacheTest, BottomRowComesFirstAndTheInsideIsPositive) {
  const GlyphRaster* raster = cache_.Find(*sans_, face(), Glyph('L'), 48.0f, false);
  ASSERT_NE(raster, nullptr);
  const CoverageBitmap& f = raster->field;
  // The casts cut down to the texel holding the edge, so the probes step one or two texels away:
  // an edge at 6.7 becomes 6, and texel 8 has its centre 1.8 inside.
  const int left = static_cast<int>(raster->boxMin.x * static_cast<float>(f.width));
  const int right = static_cast<int>(raster->boxMax.x * static_cast<float>(f.width));
  const int bottom = static_cast<int>(raster->boxMin.y * static_cast<float>(f.height));
  const int top = static_cast<int>(raster->boxMax.y * static_cast<float>(f.height));
  // With the rows upside down, this probe and the next would trade places and both would fail.
  EXPECT_GT(f.At(right - 2, bottom + 2), GlyphRaster::kEdge) << "the foot of the L";
  EXPECT_LT(f.At(right - 2, top - 2), GlyphRaster::kEdge) << "nothing at its top right";
  EXPECT_LT(f.At(right + 1, bottom + 2), f.At(right - 1, bottom + 2)) << "falls off outside";
  EXPECT_EQ(f.At(0, 0), 0) << "a corner of the field is as far outside as it reaches";
  EXPECT_NEAR(raster->DistanceOf(f.At(left + 2, top - 2)), 0.0f, raster->spread) << "inside the stem";
}

TEST_F(GlyphCacheTest, RendersEachKeyOnceAndTellsFieldsApart) {
  const GlyphRaster* first = cache_.Find(*sans_, face(), Glyph('A'), 30.0f, false);
  ASSERT_NE(first, nullptr);
  // Comparing pointers shows that the stored raster itself comes back, not an equal copy.
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph('A'), 30.0f, false), first);
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph('A'), 31.5f, false), first) << "one field serves nearby sizes";
  EXPECT_EQ(first->texelsPerEm, 32.0f);
  EXPECT_EQ(cache_.renderCount(), 1u);

  // Each of these three requests changes one argument of the first. That first raster is read
  // again afterwards, so it must stay in place while the cache grows.
  const GlyphRaster* larger = cache_.Find(*sans_, face(), Glyph('A'), 60.0f, false);
  const GlyphRaster* bold = cache_.Find(*sans_, face(), Glyph('A'), 30.0f, true);
  const GlyphRaster* reaching = cache_.Find(*sans_, face(), Glyph('A'), 30.0f, false, 0.2f);
  ASSERT_NE(larger, nullptr);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(reaching, nullptr);
  EXPECT_NE(larger, first);
  EXPECT_NE(bold, first);
  EXPECT_NE(reaching, first);
  EXPECT_GT(larger->field.width, first->field.width);
  EXPECT_GT(reaching->spread, first->spread);
  EXPECT_GE(reaching->spread, 0.2f * reaching->texelsPerEm) << "the field reaches as far as asked";
  EXPECT_EQ(cache_.renderCount(), 4u);
}

TEST_F(GlyphCacheTest, AReachBeyondTheLargestSpreadRendersTheFieldSmaller) {
  const GlyphRaster* raster = cache_.Find(*sans_, face(), Glyph('O'), 200.0f, false, 0.8f);
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->spread, static_cast<float>(GlyphCache::kMaxSpread));
  // At 64 texels per em a reach of 0.8 em would need a spread of 51.2 texels; with the spread
  // capped, only fewer texels per em let the whole reach fit.
  EXPECT_LT(raster->texelsPerEm, 64.0f);
  EXPECT_GE(raster->spread, 0.8f * raster->texelsPerEm);
}

TEST_F(GlyphCacheTest, GlyphsWithoutInkAndUnusableSizesGiveNothing) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph(' '), 30.0f, false), nullptr);
  EXPECT_EQ(cache_.Find(*sans_, face(), 0xFFFFFFu, 30.0f, false), nullptr) << "no such glyph";
  // NaN compares false with everything, so a plain "not above zero" check would let it through.
  // The last size is positive and still too small to use.
  for (const float size : {0.0f, -12.0f, kNaN, 0.05f}) {
    EXPECT_EQ(cache_.Find(*sans_, face(), Glyph('A'), size, false), nullptr) << size;
  }
  // The space was already asked for at this size, so an unchanged count means its null answer was
  // remembered. Comparing counts leaves open whether the first attempt counted as a render.
  const std::uint64_t rendered = cache_.renderCount();
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph(' '), 30.0f, false), nullptr);
  EXPECT_EQ(cache_.renderCount(), rendered) << "an empty answer is kept too";
}

TEST_F(GlyphCacheTest, HugeSizesAndReachesAreCappedAndTheBudgetIsKept) {
  const float infinity = std::numeric_limits<float>::infinity();
  for (const float size : {1e9f, infinity}) {
    // Unlike NaN, an infinite size or reach is brought down to the caps and still gives a raster.
    const GlyphRaster* raster = cache_.Find(*sans_, face(), Glyph('W'), size, true, infinity);
    ASSERT_NE(raster, nullptr) << size;
    EXPECT_LE(raster->texelsPerEm, 64.0f);
    EXPECT_LE(raster->field.width, 256);
    EXPECT_LE(raster->field.height, 256);
  }

  GlyphCache small(4096);
  small.Find(*sans_, face(), Glyph('A'), 20.0f, false);
  small.Trim();
  EXPECT_EQ(small.rasterCount(), 1u) << "within budget";
  small.Find(*sans_, face(), Glyph('M'), 200.0f, false, 0.3f);
  // Find may take the cache over its budget; only the call to Trim brings it back.
  EXPECT_GT(small.bytes(), 4096u);
  // Once over budget, Trim drops everything, the small 'A' included, so a pointer from Find should
  // not be kept across it.
  small.Trim();
  EXPECT_EQ(small.rasterCount(), 0u);
  EXPECT_EQ(small.bytes(), 0u);
}

// The machine's colour emoji font, where it has one, draws its pictures rather than a field.
TEST_F(GlyphCacheTest, AColourEmojiIsAPictureThatFillsItsBox) {
  const auto found = library_->FindShipped("Noto Color Emoji", FontStyle::Normal, false);
  if (!found.has_value()) GTEST_SKIP() << "no colour emoji font on this machine";
  FontLoadResult emoji = library_->LoadFile(found->path);
  ASSERT_TRUE(emoji) << (emoji.error ? emoji.error->message : "");
  FontFace& face = emoji.font->regularFace();
  ASSERT_TRUE(face.colourBitmaps());
  const std::uint32_t glyph = face.GlyphIndex(U'\U0001F600');
  ASSERT_NE(glyph, 0u);
  const GlyphRaster* raster = cache_.Find(*emoji.font, face, glyph, 40.0f, false);
  ASSERT_NE(raster, nullptr);
  ASSERT_NE(raster->colour, nullptr);
  const auto pixels = raster->colour->GetPixels32();
  ASSERT_TRUE(pixels);
  // Row-major index of the middle pixel: a picture 136 wide and 128 high gives 64 * 136 + 68 =
  // 8772.
  const RgbaColour32 middle = pixels.value()[static_cast<std::size_t>(
      raster->colour->height() / 2 * raster->colour->width() + raster->colour->width() / 2)];
  EXPECT_EQ(middle.a, 255);
  EXPECT_GT(middle.r, 150) << "a yellow face";
  EXPECT_GT(middle.g, 100);
}

}  // namespace
}  // namespace quillora
