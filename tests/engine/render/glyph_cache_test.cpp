#include "engine/render/glyph_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "../text/shipped_fonts.h"
#include "engine/text/font.h"
#include "support/case_name.h"

namespace quillora {
namespace {

// The pixels of a raster with any ink, in bitmap pixels (bottom row 0).
struct Ink {
  int left = std::numeric_limits<int>::max();
  int bottom = std::numeric_limits<int>::max();
  int right = -1;  // exclusive
  int top = -1;    // exclusive
};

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

std::ostream& operator<<(std::ostream& os, const GlyphCase& g) {
  return os << static_cast<char>(g.character) << (g.style == FontStyle::Bold ? " bold" : "");
}

class GlyphRasterTest : public testing::ShippedFontTest, public ::testing::WithParamInterface<GlyphCase> {
 protected:
  static void SetUpTestSuite() {
    ShippedFontTest::SetUpTestSuite();
    // One file has only its regular face, so bold is synthesised from it.
    const auto found = library_->FindShipped("DejaVu Sans", FontStyle::Normal, true);
    ASSERT_TRUE(found.has_value());
    single_ = library_->LoadFile(found->path).font;
  }
  static void TearDownTestSuite() {
    single_.reset();
    ShippedFontTest::TearDownTestSuite();
  }

  static inline std::shared_ptr<Font> single_;
  GlyphCache cache_;
};

// The ink of the raster fills the glyph box that the layout gives the quad: a glyph drawn at the wrong
// place, size or upside down shows here as a box that does not match.
TEST_P(GlyphRasterTest, InkFillsTheGlyphBox) {
  ASSERT_NE(single_, nullptr);
  const GlyphCase& c = GetParam();
  const Font::Selection selection = single_->Select(c.style);
  ASSERT_EQ(selection.syntheticBold, c.style == FontStyle::Bold);
  FontFace& face = *selection.face;
  const std::uint32_t glyph = face.GlyphIndex(c.character);
  constexpr float kEm = 64.0f;
  const GlyphRaster* raster = cache_.Find(*single_, face, glyph, kEm, selection.syntheticBold);
  ASSERT_NE(raster, nullptr);
  const CoverageBitmap& bitmap = raster->bitmap;

  const GlyphMetrics& m = face.Metrics(glyph);
  const float scale = kEm / static_cast<float>(face.unitsPerEm());
  const float grow = selection.syntheticBold ? kEm / 24.0f : 0.0f;
  const float boxWidth = static_cast<float>(m.width) * scale + grow;
  const float boxHeight = static_cast<float>(m.height) * scale + grow;
  EXPECT_NEAR((raster->boxMax.x - raster->boxMin.x) * static_cast<float>(bitmap.width), boxWidth, 0.01f);
  EXPECT_NEAR((raster->boxMax.y - raster->boxMin.y) * static_cast<float>(bitmap.height), boxHeight, 0.01f);
  EXPECT_GE(raster->boxMin.x * static_cast<float>(bitmap.width), GlyphCache::kMargin - 0.01f);
  EXPECT_GE(raster->boxMin.y * static_cast<float>(bitmap.height), GlyphCache::kMargin - 0.01f);

  const Ink ink = InkOf(bitmap);
  const float left = raster->boxMin.x * static_cast<float>(bitmap.width);
  const float bottom = raster->boxMin.y * static_cast<float>(bitmap.height);
  EXPECT_NEAR(static_cast<float>(ink.left), left, 1.0f);
  EXPECT_NEAR(static_cast<float>(ink.right), left + boxWidth, 1.0f);
  EXPECT_NEAR(static_cast<float>(ink.bottom), bottom, 1.0f);
  EXPECT_NEAR(static_cast<float>(ink.top), bottom + boxHeight, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphRasterTest,
                         ::testing::Values(GlyphCase{'H', FontStyle::Normal},
                                           GlyphCase{'I', FontStyle::Normal},
                                           GlyphCase{'g', FontStyle::Normal},
                                           GlyphCase{'Q', FontStyle::Normal}, GlyphCase{'H', FontStyle::Bold},
                                           GlyphCase{'g', FontStyle::Bold}),
                         testing::CaseName());

class GlyphCacheTest : public testing::ShippedFontTest {
 protected:
  FontFace& face() { return sans_->regularFace(); }
  std::uint32_t Glyph(char32_t c) { return face().GlyphIndex(c); }
  GlyphCache cache_;
};

// "L" is ink along its left and bottom edges only: row 0 of the raster must be the glyph's bottom.
TEST_F(GlyphCacheTest, BottomRowComesFirst) {
  const GlyphRaster* raster = cache_.Find(*sans_, face(), Glyph('L'), 48.0f, false);
  ASSERT_NE(raster, nullptr);
  const CoverageBitmap& b = raster->bitmap;
  const int bottomRow = GlyphCache::kMargin + 1;
  const int topRow = b.height - GlyphCache::kMargin - 2;
  const int rightColumn = b.width - GlyphCache::kMargin - 2;
  EXPECT_EQ(b.At(rightColumn, bottomRow), 255) << "the foot of the L";
  EXPECT_EQ(b.At(rightColumn, topRow), 0) << "nothing at its top right";
}

TEST_F(GlyphCacheTest, RendersEachKeyOnceAndTellsSizesApart) {
  const GlyphRaster* first = cache_.Find(*sans_, face(), Glyph('A'), 30.0f, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph('A'), 30.0f, false), first);
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph('A'), 30.1f, false), first) << "sizes go by quarter pixels";
  EXPECT_EQ(cache_.renderCount(), 1u);

  const GlyphRaster* larger = cache_.Find(*sans_, face(), Glyph('A'), 60.0f, false);
  const GlyphRaster* bold = cache_.Find(*sans_, face(), Glyph('A'), 30.0f, true);
  ASSERT_NE(larger, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(larger, first);
  EXPECT_NE(bold, first);
  EXPECT_GT(larger->bitmap.width, first->bitmap.width);
  EXPECT_EQ(cache_.renderCount(), 3u);
}

TEST_F(GlyphCacheTest, GlyphsWithoutInkAndUnusableSizesGiveNothing) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph(' '), 30.0f, false), nullptr);
  EXPECT_EQ(cache_.Find(*sans_, face(), 0xFFFFFFu, 30.0f, false), nullptr) << "no such glyph";
  for (const float size : {0.0f, -12.0f, kNaN, 0.05f}) {
    EXPECT_EQ(cache_.Find(*sans_, face(), Glyph('A'), size, false), nullptr) << size;
  }
  const std::uint64_t rendered = cache_.renderCount();
  EXPECT_EQ(cache_.Find(*sans_, face(), Glyph(' '), 30.0f, false), nullptr);
  EXPECT_EQ(cache_.renderCount(), rendered) << "an empty answer is kept too";
}

TEST_F(GlyphCacheTest, HugeSizesAreCappedAndTheBudgetIsKept) {
  const float infinity = std::numeric_limits<float>::infinity();
  for (const float size : {1e9f, infinity}) {
    const GlyphRaster* raster = cache_.Find(*sans_, face(), Glyph('W'), size, true);
    ASSERT_NE(raster, nullptr) << size;
    EXPECT_LE(raster->bitmap.width, GlyphCache::kMaxBoxSide + 2 * GlyphCache::kMargin + 1);
    EXPECT_LE(raster->bitmap.height, GlyphCache::kMaxBoxSide + 2 * GlyphCache::kMargin + 1);
  }

  GlyphCache small(4096);
  small.Find(*sans_, face(), Glyph('A'), 20.0f, false);
  small.Trim();
  EXPECT_EQ(small.rasterCount(), 1u) << "within budget";
  small.Find(*sans_, face(), Glyph('M'), 200.0f, false);
  EXPECT_GT(small.bytes(), 4096u);
  small.Trim();
  EXPECT_EQ(small.rasterCount(), 0u);
  EXPECT_EQ(small.bytes(), 0u);
}

}  // namespace
}  // namespace quillora
