/*
 * Runs TextLayout over texts in the shipped fonts and checks the TextGeometry it fills: character
 * records, quads in sub-meshes, lines and bounds. A test builds an input, and the fixture's Run
 * lays it out and has ExpectConsistent check the rules that tie those parts together before the
 * test looks at its own point. Run fills one shared geometry, so a reference from an earlier call
 * shows the newest result, and values to be compared across runs have to be copied first.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "shipped_fonts.h"
#include "support/alloc_counter.h"
#include "support/case_name.h"

namespace quillora {
namespace {

using testing::ShippedFontTest;

// One em in label units. Spacings are in hundredths of it, so a spacing of 10 adds 4 units.
constexpr float kSize = 40.0f;

// Returns copies of the corners in the order bottom left, top left, top right, bottom right, so
// they outlive the next layout. The character must be visible: an invisible one has vertex index
// -1, which would turn into a huge offset here.
std::array<Vector3D, 4> Quad(const TextGeometry& g, std::size_t i) {
  const CharacterRecord& c = g.characters[i];
  const auto& p = g.subMeshes[static_cast<std::size_t>(c.subMeshIndex)].positions;
  const auto v = static_cast<std::size_t>(c.vertexIndex);
  return {p[v], p[v + 1], p[v + 2], p[v + 3]};
}

// Everything a consumer of the geometry relies on without checking: records, quads, meshes and lines
// agree with one another.
void ExpectConsistent(const TextGeometry& g) {
  // A failed ASSERT leaves this helper but not the calling test, which goes on to its own checks.
  ASSERT_EQ(g.characters.size(), static_cast<std::size_t>(g.characterCount));
  // Holds for an empty text as well: a layout with a font has at least the primary font's
  // sub-mesh.
  ASSERT_GE(g.subMeshCount(), 1);
  // Counts, for each quad of each sub-mesh, how many characters point at it, to find quads that
  // are shared or belong to nobody.
  std::vector<std::vector<int>> uses(g.subMeshes.size());
  for (std::size_t s = 0; s < g.subMeshes.size(); ++s) {
    const TextSubMesh& sub = g.subMeshes[s];
    ASSERT_EQ(sub.positions.size() % 4, 0u);
    EXPECT_EQ(sub.mesh.positions, sub.positions);
    EXPECT_EQ(sub.mesh.colours.size(), sub.positions.size());
    EXPECT_EQ(sub.mesh.uv0.size(), sub.positions.size());
    EXPECT_EQ(sub.mesh.glyphs.size(), sub.positions.size() / 4);
    // Two triangles of three indices per quad: 11 quads make 44 vertices and 66 indices.
    EXPECT_EQ(sub.mesh.indices.size(), sub.positions.size() / 4 * 6);
    for (const std::uint32_t index : sub.mesh.indices) ASSERT_LT(index, sub.positions.size());
    uses[s].assign(sub.positions.size() / 4, 0);
  }
  for (std::size_t i = 0; i < g.characters.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "character " << i);
    const CharacterRecord& c = g.characters[i];
    ASSERT_GE(c.subMeshIndex, 0);
    ASSERT_LT(c.subMeshIndex, g.subMeshCount());
    ASSERT_GE(c.lineIndex, 0);
    ASSERT_LT(c.lineIndex, g.lineCount());
    // Pens are screen positions with the smaller x first, so this holds in right-to-left runs too.
    EXPECT_GE(c.penAfter, c.penBefore);
    if (!c.visible) {
      EXPECT_EQ(c.vertexIndex, -1);
      continue;
    }
    ASSERT_GE(c.vertexIndex, 0);
    ASSERT_EQ(c.vertexIndex % 4, 0);
    const auto& sub = g.subMeshes[static_cast<std::size_t>(c.subMeshIndex)];
    // Checked before Quad reads four vertices from this index without a bounds check of its own.
    ASSERT_LT(static_cast<std::size_t>(c.vertexIndex) + 3, sub.positions.size());
    ++uses[static_cast<std::size_t>(c.subMeshIndex)][static_cast<std::size_t>(c.vertexIndex / 4)];
    const auto q = Quad(g, i);
    const Vector3D &bl = q[0], &tl = q[1], &tr = q[2], &br = q[3];
    EXPECT_LT(bl.y, tl.y);
    EXPECT_LT(br.y, tr.y);
    // Top and bottom edges stay level even for a synthesised slant, which shifts the top sideways
    // without tilting it.
    EXPECT_EQ(bl.y, br.y);
    EXPECT_EQ(tl.y, tr.y);
    EXPECT_LT(bl.x, br.x);
    EXPECT_LT(tl.x, tr.x);
    for (const Vector3D& v : q) EXPECT_EQ(v.z, 0.0f);
    // Width is measured along the bottom edge, so a slant does not alter the ratio.
    EXPECT_NEAR(c.aspectRatio, (br.x - bl.x) / (tl.y - bl.y), 1e-4f);
    // Triangles of the quad: BL, TL, TR and TR, BR, BL.
    const auto t = static_cast<std::size_t>(c.vertexIndex / 4 * 6);
    const auto v = static_cast<std::uint32_t>(c.vertexIndex);
    const std::vector<std::uint32_t> tri(sub.mesh.indices.begin() + static_cast<long>(t),
                                         sub.mesh.indices.begin() + static_cast<long>(t + 6));
    // For the quad that starts at vertex 4, the six indices from position 6 on are 4, 5, 6, 6, 7,
    // 4.
    EXPECT_EQ(tri, (std::vector<std::uint32_t>{v, v + 1, v + 2, v + 2, v + 3, v}));
  }
  for (const auto& perSub : uses) {
    for (const int n : perSub) EXPECT_EQ(n, 1) << "every quad belongs to exactly one character";
  }
  // Lines cover every character exactly once and in order.
  std::int32_t expectedFirst = 0;
  for (std::int32_t l = 0; l < g.lineCount(); ++l) {
    const LineRecord& line = g.lines[static_cast<std::size_t>(l)];
    EXPECT_EQ(line.firstCharacterIndex, expectedFirst);
    // A line holds at least one character; an empty line in the text holds its own break.
    ASSERT_GE(line.lastCharacterIndex, line.firstCharacterIndex);
    for (std::int32_t i = line.firstCharacterIndex; i <= line.lastCharacterIndex; ++i) {
      EXPECT_EQ(g.characters[static_cast<std::size_t>(i)].lineIndex, l);
    }
    expectedFirst = line.lastCharacterIndex + 1;
  }
  // Catches characters left over after the last line. With no text there are no lines, and both
  // sides are 0.
  EXPECT_EQ(expectedFirst, g.characterCount);
}

class TextLayoutTest : public ShippedFontTest {
 protected:
  // The default width of 2000 leaves the short test texts unwrapped, so a test that wants wrapping
  // passes a narrower one.
  TextLayoutInput Input(std::string_view text, float width = 2000.0f) const {
    TextLayoutInput input;
    input.text = text;
    input.font = sans_.get();
    input.size = kSize;
    input.rect = LayoutRectangle(width, 400.0f, {0.5f, 0.5f});
    return input;
  }

  const TextGeometry& Run(const TextLayoutInput& input) {
    EXPECT_TRUE(layout_.Run(input, geometry_));
    ExpectConsistent(geometry_);
    return geometry_;
  }

  // The advance of a character in the primary font at kSize, in label units.
  float Advance(char32_t c) const {
    // Takes the nominal advance from the font, without kerning. In a font of 2048 units per em, an
    // advance of 1024 would give 20 label units.
    FontFace& face = sans_->regularFace();
    return static_cast<float>(face.Metrics(face.GlyphIndex(c)).advance) * kSize /
           static_cast<float>(face.unitsPerEm());
  }

  float Scale() const { return kSize / static_cast<float>(sans_->regularFace().unitsPerEm()); }

  // The library is where fallback fonts for missing characters come from. It is made once for the
  // suite, before any fixture object, so the pointer is already set when this member is built.
  TextLayout layout_{library_.get()};
  TextGeometry geometry_;
};

TEST_F(TextLayoutTest, LaysOutOneQuadPerVisibleCharacterInOrder) {
  const TextGeometry& g = Run(Input("Hello, World"));
  // The space has a record but no quad, which is why there are 12 characters and 11 quads.
  ASSERT_EQ(g.characterCount, 12);
  ASSERT_EQ(g.subMeshCount(), 1);
  EXPECT_EQ(g.subMeshes[0].positions.size(), 11u * 4u);
  EXPECT_EQ(g.subMeshes[0].material.font, sans_.get());
  for (std::size_t i = 0; i + 1 < g.characters.size(); ++i) {
    // The pens are compared exactly, not within a tolerance: one character ends at the very value
    // at which the next begins.
    EXPECT_EQ(g.characters[i].penAfter, g.characters[i + 1].penBefore) << i;
    if (g.characters[i].visible && g.characters[i + 1].visible) {
      EXPECT_LT(g.characters[i].vertexIndex, g.characters[i + 1].vertexIndex);
    }
  }
  EXPECT_EQ(g.characters[0].character, U'H');
}

TEST_F(TextLayoutTest, SpacesTabsAndBreaksHaveNoQuadButSpacesAndTabsAdvance) {
  const TextGeometry& g = Run(Input("a b\tc\r\nd"));
  ASSERT_EQ(g.characterCount, 8);
  const CharacterRecord& space = g.characters[1];
  EXPECT_FALSE(space.visible);
  EXPECT_NEAR(space.penAfter - space.penBefore, Advance(U' '), 1e-3f);
  const CharacterRecord& tab = g.characters[3];
  EXPECT_FALSE(tab.visible);
  // The tab is four spaces wide from where it starts, not a jump to the next multiple of some
  // column width.
  EXPECT_NEAR(tab.penAfter - tab.penBefore, 4.0f * Advance(U' '), 1e-3f);
  for (const std::size_t i : {5u, 6u}) {  // "\r\n"
    EXPECT_FALSE(g.characters[i].visible);
    EXPECT_EQ(g.characters[i].penAfter, g.characters[i].penBefore);
  }
  EXPECT_TRUE(g.characters[7].visible);
  EXPECT_EQ(g.lineCount(), 2);
  // Both characters of the break, 5 and 6, belong to the line they end, so the d at 7 opens the
  // second line.
  EXPECT_EQ(g.lines[0].lastCharacterIndex, 6);
}

struct LineCase {
  const char* name;
  std::string_view text;
  // Both ends are included, so a line of one character has the same number twice.
  std::vector<std::pair<int, int>> lines;  // first, last
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LineRecords : public TextLayoutTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRecords, CoverEveryCharacterOnceInOrder) {
  const LineCase& c = GetParam();
  const TextGeometry& g = Run(Input(c.text));
  std::vector<std::pair<int, int>> lines;
  for (const LineRecord& l : g.lines) lines.emplace_back(l.firstCharacterIndex, l.lastCharacterIndex);
  EXPECT_EQ(lines, c.lines);
  // Each line sits one line height below the one before.
  for (std::size_t l = 1; l < g.lines.size(); ++l) {
    // y grows upwards, so a lower line has a smaller baseline. With fewer than two lines the loop
    // does not run, and lines[1] is not read.
    EXPECT_LT(g.lines[l].baseline, g.lines[l - 1].baseline);
    EXPECT_NEAR(g.lines[l - 1].baseline - g.lines[l].baseline, g.lines[0].baseline - g.lines[1].baseline,
                1e-3f);
  }
}

using namespace std::string_view_literals;

// In "ab\ncd" the break at index 2 closes the first line, giving 0 to 2 and 3 to 4. A break at the
// very end opens no further line, so "ab\n" stays a single line.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineRecords,
    ::testing::Values(LineCase{"Empty", ""sv, {}}, LineCase{"OneCharacter", "a"sv, {{0, 0}}},
                      LineCase{"TwoLines", "ab\ncd"sv, {{0, 2}, {3, 4}}},
                      LineCase{"EmptyLineHoldsItsBreak", "a\n\nb"sv, {{0, 1}, {2, 2}, {3, 3}}},
                      LineCase{"CrLfIsOneBreak", "a\r\nb"sv, {{0, 2}, {3, 3}}},
                      LineCase{"LoneCrBreaks", "a\rb"sv, {{0, 1}, {2, 2}}},
                      LineCase{"TrailingBreakAddsNoLine", "ab\n"sv, {{0, 2}}},
                      LineCase{"OnlyBreaks", "\n\n"sv, {{0, 0}, {1, 1}}},
                      LineCase{"LeadingSpaces", "  a"sv, {{0, 2}}}),
    testing::CaseName());

TEST_F(TextLayoutTest, FirstBaselineIsTopLessMarginLessAscenderAndLinesStepByLineHeight) {
  TextLayoutInput input = Input("a\nb\nc");
  // The order is left, top, right, bottom: 25 is taken off the top and 10 added on the left in the
  // checks below.
  input.margins = {10.0f, 25.0f, 10.0f, 0.0f};
  input.lineSpacing = 50.0f;  // half an em more between lines
  const TextGeometry& g = Run(input);
  const FontFace& face = sans_->regularFace();
  const float top = input.rect.yMax() - 25.0f;
  ASSERT_EQ(g.lineCount(), 3);
  EXPECT_NEAR(g.lines[0].baseline, top - static_cast<float>(face.ascender()) * Scale(), 1e-3f);
  // Spacing of 50 hundredths of an em adds 20 units at size 40 to the font's own line height.
  const float lineHeight = static_cast<float>(face.lineHeight()) * Scale() + 0.5f * kSize;
  EXPECT_NEAR(g.lines[1].baseline, g.lines[0].baseline - lineHeight, 1e-3f);
  EXPECT_NEAR(g.lines[2].baseline, g.lines[0].baseline - 2.0f * lineHeight, 1e-3f);
  // Character 2 is the b, after the a and its break.
  EXPECT_EQ(g.characters[2].baseline, g.lines[1].baseline);
  // 'a' sits on the baseline: its box starts within a small overshoot of it.
  EXPECT_NEAR(Quad(g, 0)[0].y, g.lines[0].baseline, 0.05f * kSize);
  EXPECT_NEAR(g.characters[0].penBefore, input.rect.x + 10.0f, 1e-4f);
}

// Wrapping fixture: a paragraph in a rectangle whose text area is `area` wide.
class Wrapping : public TextLayoutTest {
 protected:
  static constexpr std::string_view kText =
      "The quick brown fox jumps over the lazy dog while seven wizards quietly hex jumbled boxes";
  // The two side margins differ so that swapping them would shift the lines and be noticed.
  static constexpr float kLeftMargin = 30.0f;
  static constexpr float kRightMargin = 50.0f;

  TextLayoutInput WrapInput(float area, std::string_view text = kText) const {
    // Adds the margins back so that the text area comes out as asked: an area of 300 needs a
    // rectangle 380 wide.
    TextLayoutInput input = Input(text, area + kLeftMargin + kRightMargin);
    input.margins = {kLeftMargin, 0.0f, kRightMargin, 0.0f};
    return input;
  }

  // Pen x after the last non-space character of each line, relative to the text area's left edge.
  static std::vector<float> LineEnds(const TextGeometry& g, float areaLeft) {
    std::vector<float> ends;
    for (const LineRecord& l : g.lines) {
      // A line of nothing but spaces keeps this start value and reports an end of 0.
      float end = areaLeft;
      for (std::int32_t i = l.firstCharacterIndex; i <= l.lastCharacterIndex; ++i) {
        if (g.characters[static_cast<std::size_t>(i)].character != U' ') {
          end = g.characters[static_cast<std::size_t>(i)].penAfter;
        }
      }
      ends.push_back(end - areaLeft);
    }
    return ends;
  }
};

TEST_F(Wrapping, BreaksAtSpacesWithinTheRectLessMargins) {
  for (const float area : {300.0f, 500.0f, 900.0f}) {
    SCOPED_TRACE(area);
    const TextLayoutInput input = WrapInput(area);
    const TextGeometry& g = Run(input);
    const float areaLeft = input.rect.x + kLeftMargin;
    ASSERT_GT(g.lineCount(), 1);
    const std::vector<float> ends = LineEnds(g, areaLeft);
    for (std::size_t l = 0; l < g.lines.size(); ++l) {
      const LineRecord& line = g.lines[l];
      EXPECT_LE(ends[l], area + 1e-3f) << "line " << l;
      EXPECT_NEAR(g.characters[static_cast<std::size_t>(line.firstCharacterIndex)].penBefore, areaLeft,
                  1e-3f);
      if (l + 1 < g.lines.size()) {
        // Lines end with the space they broke at, and the next word would not have fitted.
        EXPECT_EQ(g.characters[static_cast<std::size_t>(line.lastCharacterIndex)].character, U' ');
        const LineRecord& next = g.lines[l + 1];
        // Finds the end of the next line's first word, which may be the end of that line; wordEnd
        // then stands one past the word in both cases.
        std::int32_t wordEnd = next.firstCharacterIndex;
        while (wordEnd <= next.lastCharacterIndex &&
               g.characters[static_cast<std::size_t>(wordEnd)].character != U' ') {
          ++wordEnd;
        }
        const float nextWord = g.characters[static_cast<std::size_t>(wordEnd - 1)].penAfter -
                               g.characters[static_cast<std::size_t>(next.firstCharacterIndex)].penBefore;
        const float spaces =
            g.characters[static_cast<std::size_t>(line.lastCharacterIndex)].penAfter - (areaLeft + ends[l]);
        // Shows that lines are filled as far as they go. With a line ending at 280, a space of 12
        // and a next word of 60, the sum of 352 is over an area of 300, so the break was needed.
        EXPECT_GT(ends[l] + spaces + nextWord, area) << "line " << l << " could have held the next word";
      }
    }
  }
}

TEST_F(Wrapping, WrapsLessWhenTheMarginsShrink) {
  const TextGeometry& wide = Run(WrapInput(900.0f));
  // Saved as a number because the next Run fills the same geometry, and wide would then show the
  // narrow result.
  const std::int32_t wideLines = wide.lineCount();
  const TextGeometry& narrow = Run(WrapInput(300.0f));
  EXPECT_GT(narrow.lineCount(), wideLines);
}

TEST_F(Wrapping, BreaksInsideAWordLongerThanTheLine) {
  const TextLayoutInput input = WrapInput(150.0f, "Supercalifragilisticexpialidocious");
  const TextGeometry& g = Run(input);
  ASSERT_GT(g.lineCount(), 2);
  const std::vector<float> ends = LineEnds(g, input.rect.x + kLeftMargin);
  for (std::size_t l = 0; l < ends.size(); ++l) {
    EXPECT_LE(ends[l], 150.0f + 1e-3f) << l;
    if (l + 1 < ends.size()) {
      const auto nextFirst = static_cast<std::size_t>(g.lines[l + 1].firstCharacterIndex);
      const float nextAdvance = g.characters[nextFirst].penAfter - g.characters[nextFirst].penBefore;
      // The same fullness check at the level of characters: the first character of the next line
      // would have gone over 150.
      EXPECT_GT(ends[l] + nextAdvance, 150.0f) << l;
    }
  }
}

TEST_F(Wrapping, AreaNarrowerThanAGlyphStillPlacesOneGlyphPerLine) {
  const TextGeometry& g = Run(WrapInput(1.0f, "abc de"));
  std::vector<std::pair<int, int>> lines;
  for (const LineRecord& l : g.lines) lines.emplace_back(l.firstCharacterIndex, l.lastCharacterIndex);
  // Each line takes one glyph even if it does not fit, so breaking moves on through the text. The
  // space at index 3 stays with the c, since a trailing space may hang over the edge.
  EXPECT_EQ(lines, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 3}, {4, 4}, {5, 5}}));
}

TEST_F(Wrapping, OffKeepsOneLinePerParagraph) {
  TextLayoutInput input = WrapInput(100.0f);
  input.wordWrap = false;
  EXPECT_EQ(Run(input).lineCount(), 1);
}

struct AlignmentCase {
  const char* name;
  TextAlignment alignment;
  // Also the fraction along a line that must meet the same fraction of the text area.
  float anchor;  // 0 left edge, 0.5 centre, 1 right edge of the text area
};

void PrintTo(const AlignmentCase& c, std::ostream* os) {
  *os << c.name;
}

class Alignment : public Wrapping, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(Alignment, PlacesEachLineWithinTheTextArea) {
  const AlignmentCase& c = GetParam();
  constexpr float kArea = 500.0f;
  TextLayoutInput input = WrapInput(kArea);
  input.alignment = c.alignment;
  const TextGeometry& g = Run(input);
  const float areaLeft = input.rect.x + kLeftMargin;
  ASSERT_GT(g.lineCount(), 2);
  const std::vector<float> ends = LineEnds(g, areaLeft);
  for (std::size_t l = 0; l < g.lines.size(); ++l) {
    const LineRecord& line = g.lines[l];
    const float start = g.characters[static_cast<std::size_t>(line.firstCharacterIndex)].penBefore - areaLeft;
    // The line's width leaves out the space it broke at; counting that space would push centred
    // and right-aligned lines to the left.
    const float width = ends[l] - start;
    EXPECT_NEAR(line.width, width, 1e-3f);
    EXPECT_NEAR(line.left, start + areaLeft, 1e-3f);
    EXPECT_NEAR(start + width * c.anchor, kArea * c.anchor, 1e-3f) << "line " << l;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Alignment,
                         ::testing::Values(AlignmentCase{"Left", TextAlignment::Left, 0.0f},
                                           AlignmentCase{"Centre", TextAlignment::Centre, 0.5f},
                                           AlignmentCase{"Right", TextAlignment::Right, 1.0f}),
                         testing::CaseName());

TEST_F(Wrapping, JustifiedFillsWrappedLinesAndLeavesTheLastLineLeft) {
  constexpr float kArea = 500.0f;
  TextLayoutInput input = WrapInput(kArea);
  input.alignment = TextAlignment::Justified;
  const TextGeometry& g = Run(input);
  const std::vector<float> ends = LineEnds(g, input.rect.x + kLeftMargin);
  ASSERT_GT(ends.size(), 2u);
  // The last line is left out, as it is not stretched. The tolerance is wider than elsewhere
  // because the extra width is spread over many gaps and rounding adds up.
  for (std::size_t l = 0; l + 1 < ends.size(); ++l) EXPECT_NEAR(ends[l], kArea, 1e-2f) << l;
  TextLayoutInput left = input;
  left.alignment = TextAlignment::Left;
  TextGeometry plain;
  layout_.Run(left, plain);
  // The last justified line must end where it ends with plain left alignment, so the text is laid
  // out a second time into a geometry of its own.
  EXPECT_NEAR(ends.back(), LineEnds(plain, input.rect.x + kLeftMargin).back(), 1e-3f);
}

TEST_F(TextLayoutTest, KerningComesFromShapingAndLigaturesStayOneGlyphPerCharacter) {
  // "AV" is kerned in DejaVu Sans: A advances less before V than before another A.
  const float beforeA = [&] {
    const TextGeometry& g = Run(Input("AA"));
    return g.characters[0].penAfter - g.characters[0].penBefore;
  }();
  const TextGeometry& kerned = Run(Input("AV"));
  EXPECT_LT(kerned.characters[0].penAfter - kerned.characters[0].penBefore, beforeA - 0.5f);

  const TextGeometry& g = Run(Input("ffi fl"));
  ASSERT_EQ(g.characterCount, 6);
  for (const std::size_t i : {0u, 1u, 2u, 4u, 5u}) {
    EXPECT_TRUE(g.characters[i].visible) << i;
    // Half a unit of tolerance leaves room for slight kerning, while a ligature would give one
    // character the whole width and fail.
    EXPECT_NEAR(g.characters[i].penAfter - g.characters[i].penBefore, Advance(g.characters[i].character),
                0.5f)
        << i;
  }
  const auto& glyphs = g.subMeshes[0].mesh.glyphs;
  ASSERT_EQ(glyphs.size(), 5u);
  EXPECT_EQ(glyphs[0], sans_->regularFace().GlyphIndex(U'f'));
  // Glyphs are listed per quad. The third is the i, as the two letters before it each have a glyph
  // of their own.
  EXPECT_EQ(glyphs[2], sans_->regularFace().GlyphIndex(U'i'));
}

TEST_F(TextLayoutTest, CombiningMarkIsItsOwnCharacterOverItsBase) {
  const TextGeometry& g = Run(Input("e\xCC\x81x"));  // e, U+0301, x
  ASSERT_EQ(g.characterCount, 3);
  const CharacterRecord& mark = g.characters[1];
  EXPECT_EQ(mark.character, 0x0301u);
  ASSERT_TRUE(mark.visible);
  // The mark draws but does not move the pen, so the x starts where the e ended.
  EXPECT_EQ(mark.penAfter, mark.penBefore);
  const auto base = Quad(g, 0);
  const auto accent = Quad(g, 1);
  EXPECT_GT(accent[0].y, base[0].y);  // above the base's bottom
  // The accent's right edge lies past the base's left edge and its left edge before the base's
  // right edge, so the two overlap without having to be centred.
  EXPECT_GT(accent[3].x, base[0].x);  // horizontally over the base
  EXPECT_LT(accent[0].x, base[3].x);
}

TEST_F(TextLayoutTest, CharacterAndWordSpacingAreHundredthsOfAnEm) {
  const TextGeometry& plain = Run(Input("a b"));
  const float a = plain.characters[0].penAfter - plain.characters[0].penBefore;
  const float space = plain.characters[1].penAfter - plain.characters[1].penBefore;
  TextLayoutInput input = Input("a b");
  input.characterSpacing = 10.0f;
  input.wordSpacing = 25.0f;
  const TextGeometry& g = Run(input);
  EXPECT_NEAR(g.characters[0].penAfter - g.characters[0].penBefore, a + 0.1f * kSize, 1e-3f);
  // A space gets both spacings: 10 and 25 hundredths of 40 units make 14 more, while the letter
  // above gets 4.
  EXPECT_NEAR(g.characters[1].penAfter - g.characters[1].penBefore, space + 0.35f * kSize, 1e-3f);
}

TEST_F(TextLayoutTest, SynthesisedStylesWidenAndShearTheQuads) {
  const auto file = library_->FindShipped("DejaVu Sans", FontStyle::Normal, false);
  ASSERT_TRUE(file);
  // Loaded from a single file so that no real bold or oblique face can be picked and both styles
  // have to be synthesised.
  FontLoadResult single = library_->LoadFile(file->path);
  ASSERT_TRUE(single);
  TextLayoutInput input = Input("l");
  input.font = single.font.get();
  const auto regular = Quad(Run(input), 0);
  // Read before the next Run, which overwrites geometry_; the quad above is already a copy.
  const float regularAdvance = geometry_.characters[0].penAfter - geometry_.characters[0].penBefore;

  input.style = FontStyle::Bold;
  const TextGeometry& bold = Run(input);
  EXPECT_TRUE(bold.subMeshes[0].material.syntheticBold);
  EXPECT_NEAR(bold.characters[0].penAfter - bold.characters[0].penBefore, regularAdvance + kSize / 24.0f,
              1e-3f);
  // The box grows by the same 40 / 24, about 1.67 units, as the advance, so thickened glyphs keep
  // their distance from one another.
  EXPECT_NEAR(Quad(bold, 0)[3].x - Quad(bold, 0)[0].x, regular[3].x - regular[0].x + kSize / 24.0f, 1e-3f);

  input.style = FontStyle::Italic;
  const TextGeometry& italic = Run(input);
  EXPECT_TRUE(italic.subMeshes[0].material.syntheticItalic);
  const auto sheared = Quad(italic, 0);
  // The slant shifts the top edge by 0.2126 of the quad's height: 30 units of height lean over by
  // about 6.4.
  EXPECT_NEAR(sheared[1].x - sheared[0].x, 0.2126f * (sheared[1].y - sheared[0].y), 1e-2f);
  EXPECT_NEAR(italic.characters[0].aspectRatio, geometry_.characters[0].aspectRatio, 1e-6f);
}

TEST_F(TextLayoutTest, CornerColoursGoToTheMatchingVertexOfEveryQuadAndOutlineToTheMaterial) {
  TextLayoutInput input = Input("ab");
  input.cornerColours = {RgbaColour{1, 0, 0, 1}, RgbaColour{0, 1, 0, 1}, RgbaColour{0, 0, 1, 1},
                         RgbaColour{1, 1, 1, 0.5f}};
  input.colour = RgbaColour{1, 1, 1, 1};
  input.outlineColour = RgbaColour{0.2f, 0.4f, 0.6f, 1};
  input.outlineWidth = 0.3f;
  const TextGeometry& g = Run(input);
  // Given in vertex order: bottom left, top left, top right, bottom right. An alpha of 0.5 is
  // 127.5 of 255 and rounds up to 128.
  const std::vector<RgbaColour32> expected = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
  const auto& colours = g.subMeshes[0].mesh.colours;
  ASSERT_EQ(colours.size(), 8u);
  // Vertex 5 is the second corner of the second quad, so it takes expected[1] just as vertex 1
  // does; the colours start afresh for each character.
  for (std::size_t v = 0; v < 8; ++v) EXPECT_EQ(colours[v], expected[v % 4]) << v;
  EXPECT_EQ(g.subMeshes[0].material.outlineColour, input.outlineColour);
  EXPECT_EQ(g.subMeshes[0].material.outlineWidth, 0.3f);
}

TEST_F(TextLayoutTest, BoundsEncloseExactlyTheVisibleQuads) {
  const TextGeometry& g = Run(Input("  Wj  \n  q"));
  // Minimums start at the largest float and maximums at the lowest, so the first vertex replaces
  // all four.
  float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const Vector3D& p : g.subMeshes[0].positions) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_NEAR(g.bounds.center.x, (minX + maxX) / 2, 1e-3f);
  EXPECT_NEAR(g.bounds.center.y, (minY + maxY) / 2, 1e-3f);
  EXPECT_NEAR(g.bounds.extents.x, (maxX - minX) / 2, 1e-3f);
  EXPECT_NEAR(g.bounds.extents.y, (maxY - minY) / 2, 1e-3f);

  // Without quads there is nothing to enclose, and the bounds must be zero rather than the
  // inverted start values of a search. This run also replaces what g refers to, so it comes last.
  const TextGeometry& blank = Run(Input("   "));
  EXPECT_EQ(blank.bounds.extents, Vector3D{});
}

TEST_F(TextLayoutTest, CharacterMissingFromThePrimaryFontComesFromAFallbackSubMesh) {
  constexpr char32_t kAlef = 0x05D0;
  // Checked with FreeType: the monospaced face lacks the letter, the sans face has it.
  ASSERT_FALSE(mono_->regularFace().HasCharacter(kAlef));
  ASSERT_TRUE(sans_->regularFace().HasCharacter(kAlef));

  // The characters are A, alef, space, B, alef, which puts the alefs at 1 and 4.
  TextLayoutInput input = Input("A\xD7\x90 B\xD7\x90");  // "Aא Bא"
  input.font = mono_.get();
  const TextGeometry& g = Run(input);
  ASSERT_EQ(g.characterCount, 5);
  ASSERT_EQ(g.subMeshCount(), 2);
  EXPECT_EQ(g.subMeshes[0].material.font, mono_.get());
  ASSERT_NE(g.subMeshes[1].material.font, nullptr);
  EXPECT_EQ(g.subMeshes[1].material.font->familyName(), "DejaVu Sans");
  for (const std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(g.characters[i].subMeshIndex, 0) << i;
  for (const std::size_t i : {1u, 4u}) {
    EXPECT_EQ(g.characters[i].subMeshIndex, 1) << i;
    EXPECT_TRUE(g.characters[i].visible) << i;
  }
  EXPECT_EQ(g.subMeshes[1].positions.size(), 8u);
  EXPECT_EQ(g.subMeshes[1].mesh.glyphs[0], sans_->regularFace().GlyphIndex(kAlef));
  // Vertex indices count within a character's own sub-mesh: the second alef starts at 4 there,
  // whatever the primary font's sub-mesh holds.
  EXPECT_EQ(g.characters[4].vertexIndex, 4);

  // Without that character the same layout needs no fallback sub-mesh.
  input.text = "AB";
  EXPECT_EQ(Run(input).subMeshCount(), 1);
}

TEST_F(TextLayoutTest, CharacterNoFontHasIsTheMissingGlyphBoxOfThePrimaryFont) {
  // The literal is split before the b, which would otherwise be read as one more hex digit of the
  // escape.
  const TextGeometry& g =
      Run(Input("a\xE4\xB8\x80"
                "b"));  // U+4E00: in none of the shipped fonts
  ASSERT_EQ(g.characterCount, 3);
  EXPECT_EQ(g.subMeshCount(), 1);
  EXPECT_TRUE(g.characters[1].visible);
  // Glyph 0 is by convention a font's picture for a missing character. All three characters have
  // quads, so the second glyph belongs to the second character.
  EXPECT_EQ(g.subMeshes[0].mesh.glyphs[1], 0u);
}

TEST_F(TextLayoutTest, IllFormedUtf8BecomesReplacementCharacters) {
  const TextGeometry& g =
      Run(Input("a\xFF\xC0"
                "b"));
  // The two bad bytes become one replacement character each, and the b after them is not swallowed
  // as part of a sequence.
  ASSERT_EQ(g.characterCount, 4);
  EXPECT_EQ(g.characters[1].character, 0xFFFDu);
  EXPECT_TRUE(g.characters[1].visible);
  EXPECT_EQ(g.characters[3].character, U'b');
}

TEST_F(TextLayoutTest, AbsurdSizesAndRectanglesGiveFiniteInvisibleGeometry) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN is in the list because it compares false with everything, so a test for sizes of zero or
  // less lets it through.
  for (const float size : {0.0f, -5.0f, nan, inf}) {
    SCOPED_TRACE(size);
    TextLayoutInput input = Input("ab c");
    input.size = size;
    input.rect = {nan, inf, -inf, nan};
    input.margins = {nan, nan, inf, 0.0f};
    input.characterSpacing = nan;
    // Goes through Run, so records, lines and sub-meshes must agree with one another even when
    // nothing can be drawn.
    const TextGeometry& g = Run(input);
    EXPECT_EQ(g.characterCount, 4);
    for (const CharacterRecord& c : g.characters) {
      EXPECT_FALSE(c.visible);
      EXPECT_TRUE(std::isfinite(c.penBefore) && std::isfinite(c.penAfter) && std::isfinite(c.baseline));
    }
  }
}

// Settings so large that sums and products of them overflow: every position must still be a number.
struct HugeCase {
  const char* name;
  // A plain function pointer is enough, as the lambdas in the table capture nothing.
  void (*apply)(TextLayoutInput&);
};

void PrintTo(const HugeCase& c, std::ostream* os) {
  *os << c.name;
}

class HugeSettings : public TextLayoutTest, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeSettings, StillLayOutFinitePositions) {
  TextLayoutInput input = Input("Wide words\nand\ta second line");
  GetParam().apply(input);
  // Calls the layout directly, without ExpectConsistent: settings this large are held to finite
  // numbers here, not to rules such as pens that do not run backwards.
  ASSERT_TRUE(layout_.Run(input, geometry_));
  EXPECT_EQ(geometry_.characterCount, 28);
  const auto finite = [](const Vector3D& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  for (const TextSubMesh& sub : geometry_.subMeshes) {
    EXPECT_TRUE(std::all_of(sub.positions.begin(), sub.positions.end(), finite));
    EXPECT_TRUE(std::all_of(sub.mesh.positions.begin(), sub.mesh.positions.end(), finite));
  }
  for (const CharacterRecord& c : geometry_.characters) {
    EXPECT_TRUE(std::isfinite(c.penBefore) && std::isfinite(c.penAfter) && std::isfinite(c.baseline));
  }
  for (const LineRecord& l : geometry_.lines) EXPECT_TRUE(std::isfinite(l.left) && std::isfinite(l.width));
  EXPECT_TRUE(finite(geometry_.bounds.center) && finite(geometry_.bounds.extents));
}

// Doubling this value gives infinity, and infinity less infinity is NaN, so limiting the final
// result alone would come too late.
constexpr float kHuge = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    LargestFloats, HugeSettings,
    ::testing::Values(
        HugeCase{"CharacterSpacing", [](TextLayoutInput& in) { in.characterSpacing = kHuge; }},
        HugeCase{"NegativeWordSpacing", [](TextLayoutInput& in) { in.wordSpacing = -kHuge; }},
        HugeCase{"LineSpacing", [](TextLayoutInput& in) { in.lineSpacing = kHuge; }},
        HugeCase{"FontSize", [](TextLayoutInput& in) { in.size = kHuge; }},
        HugeCase{"Margins",
                 [](TextLayoutInput& in) {
                   in.margins = {-kHuge, -kHuge, kHuge, 0.0f};
                 }},
        HugeCase{"Rectangle",
                 [](TextLayoutInput& in) {
                   in.rect = {-kHuge, -kHuge, kHuge, kHuge};
                 }},
        // Found by the text fuzzer: a rectangle of negative width with every spacing at its lowest.
        HugeCase{"NegativeRectangleAndSpacings",
                 [](TextLayoutInput& in) {
                   in.rect.width = -kHuge;
                   in.characterSpacing = in.wordSpacing = in.lineSpacing = -kHuge;
                   in.margins = {NAN, NAN, NAN, NAN};
                 }}),
    testing::CaseName());

TEST_F(TextLayoutTest, WithoutAFontTheGeometryIsEmpty) {
  // Fills the geometry first, so the empty result below shows that a run without a font clears
  // what was there.
  Run(Input("abc"));
  TextLayoutInput input = Input("abc");
  input.font = nullptr;
  EXPECT_FALSE(layout_.Run(input, geometry_));
  EXPECT_EQ(geometry_.characterCount, 0);
  EXPECT_TRUE(geometry_.characters.empty());
  // Differs from an empty text with a font, which still has one sub-mesh.
  EXPECT_EQ(geometry_.subMeshCount(), 0);
}

TEST_F(TextLayoutTest, RerunRestoresPositionsThatEffectsEdited) {
  const TextLayoutInput input = Input("Wave me");
  Run(input);
  const std::vector<Vector3D> original = geometry_.subMeshes[0].positions;
  for (Vector3D& p : geometry_.subMeshes[0].positions) p.y += 17.0f;
  // Nothing in the input changed, yet the run has to write the positions again. Run also checks
  // that the mesh matches them.
  Run(input);
  EXPECT_EQ(geometry_.subMeshes[0].positions, original);
}

TEST_F(TextLayoutTest, ChangingFontOrTextReshapes) {
  TextLayoutInput input = Input("Aא");
  input.font = mono_.get();
  EXPECT_EQ(Run(input).subMeshCount(), 2);
  input.font = sans_.get();  // same text, new font: no fallback any more
  // Shaping kept by text alone would still hold the fallback glyphs of the monospaced run here,
  // and the count would stay at 2.
  EXPECT_EQ(Run(input).subMeshCount(), 1);
  input.text = "AAA";
  EXPECT_EQ(Run(input).characterCount, 3);
}

TEST_F(TextLayoutTest, WarmRerunOfAnUnchangedTextAllocatesNothing) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "Quillora lays out \xD7\x90 words\tand lines\n";
  TextLayoutInput input = Input(text, 600.0f);
  input.font = mono_.get();  // so a fallback sub-mesh is in play too
  input.alignment = TextAlignment::Justified;
  Run(input);
  // Two runs let the buffers reach their full size before anything is counted.
  Run(input);
  std::size_t allocations = 0;
  {
    // The scope holds the layout call alone. ExpectConsistent builds vectors of its own and would
    // be counted if it ran inside.
    quillora::testing::AllocationCounter counter;
    layout_.Run(input, geometry_);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u);
  ExpectConsistent(geometry_);
  EXPECT_EQ(geometry_.subMeshCount(), 2);
  // The text has 20 breaks, so more than 20 lines means that wrapping at 600 units took place as
  // well.
  EXPECT_GT(geometry_.lineCount(), 20);
}

}  // namespace
}  // namespace quillora

namespace quillora {
namespace {

struct BidiCase {
  const char* name;
  const char* text;
  // Entry k is the text index of the character in place k from the left; {2, 1, 0} is a word of
  // three letters shown in reverse.
  std::vector<int> shown;  // the characters from left to right on the screen
};

std::ostream& operator<<(std::ostream& os, const BidiCase& c) {
  return os << c.name;
}

class Bidirectional : public TextLayoutTest, public ::testing::WithParamInterface<BidiCase> {};

// Records stay in text order, one per character; their pens and quads are where the characters show.
TEST_P(Bidirectional, ShowsEachRunInItsOwnDirection) {
  const BidiCase& c = GetParam();
  TextLayoutInput input = Input(c.text);
  const TextGeometry& g = Run(input);
  ASSERT_EQ(g.characters.size(), c.shown.size());
  std::vector<int> byPen(c.shown.size());
  for (std::size_t i = 0; i < byPen.size(); ++i) byPen[i] = static_cast<int>(i);
  // The sort is stable, so characters with equal pens, such as one without an advance, stay in
  // text order.
  std::stable_sort(byPen.begin(), byPen.end(), [&](int a, int b) {
    return g.characters[static_cast<std::size_t>(a)].penBefore <
           g.characters[static_cast<std::size_t>(b)].penBefore;
  });
  // In the Hebrew text with a number, the digits at 3 and 4 come out leftmost and still in order,
  // followed by the space at 2 and the letters 1 and 0.
  EXPECT_EQ(byPen, c.shown);
  // Characters touch end to end on the screen: no gap and no overlap between neighbours.
  for (std::size_t k = 1; k < byPen.size(); ++k) {
    const CharacterRecord& left = g.characters[static_cast<std::size_t>(byPen[k - 1])];
    const CharacterRecord& right = g.characters[static_cast<std::size_t>(byPen[k])];
    EXPECT_NEAR(left.penAfter, right.penBefore, 1e-3f) << k;
  }
  // Quads follow the pens.
  for (std::size_t k = 1; k < byPen.size(); ++k) {
    const CharacterRecord& left = g.characters[static_cast<std::size_t>(byPen[k - 1])];
    const CharacterRecord& right = g.characters[static_cast<std::size_t>(byPen[k])];
    // Characters without a quad have no corner to compare, and after one without an advance the
    // next pen is the same, so the order of the boxes says nothing.
    if (left.visible && right.visible && left.penAfter > left.penBefore) {
      EXPECT_LT(Quad(g, static_cast<std::size_t>(byPen[k - 1]))[0].x,
                Quad(g, static_cast<std::size_t>(byPen[k]))[0].x)
          << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Bidirectional,
    ::testing::Values(
        BidiCase{"latin", "abc", {0, 1, 2}},
        BidiCase{"hebrew_word", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", {3, 2, 1, 0}},  // shalom
        BidiCase{"arabic_word", "\xD8\xA8\xD9\x8A\xD8\xAA", {2, 1, 0}},             // bayt
        // "ab shalom cd": the Hebrew word turns round inside the left-to-right line.
        BidiCase{"mixed_line", "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd", {0, 1, 2, 6, 5, 4, 3, 7, 8, 9}},
        // A Hebrew paragraph with a number: the paragraph runs right to left, the digits
        // left to right.
        BidiCase{"number_in_hebrew", "\xD7\x90\xD7\x91 12", {3, 4, 2, 1, 0}}),
    testing::CaseName());

TEST_F(TextLayoutTest, ArabicLettersTakeTheirJoiningFormsAndLamAlefIsOneGlyph) {
  FontFace& face = sans_->regularFace();
  // "salam": the seen joins the lam, so neither is its isolated (nominal) glyph.
  const TextGeometry& g = Run(Input("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"));
  ASSERT_EQ(g.characterCount, 4);
  // One glyph per quad, so a vertex index of 8 means glyph 2. It must be given a visible
  // character, which is why visibility is asserted before its calls.
  const auto glyphOf = [&g](std::size_t i) {
    const CharacterRecord& c = g.characters[i];
    return g.subMeshes[static_cast<std::size_t>(c.subMeshIndex)]
        .mesh.glyphs[static_cast<std::size_t>(c.vertexIndex / 4)];
  };
  ASSERT_TRUE(g.characters[0].visible);
  ASSERT_TRUE(g.characters[1].visible);
  ASSERT_TRUE(g.characters[3].visible);
  EXPECT_NE(glyphOf(0), face.GlyphIndex(U'\u0633')) << "initial seen";
  EXPECT_NE(glyphOf(1), face.GlyphIndex(U'\u0644')) << "lam and alef as one ligature, drawn by the lam";
  EXPECT_EQ(glyphOf(3), face.GlyphIndex(U'\u0645')) << "alef joins nothing after it: the meem stands alone";
  // The alef keeps its record, without a quad or an advance of its own.
  EXPECT_FALSE(g.characters[2].visible);
  EXPECT_EQ(g.characters[2].penAfter, g.characters[2].penBefore);
  // The meem is last in the text and so stands to the left of the lam on the screen.
  EXPECT_LT(g.characters[3].penBefore, g.characters[1].penBefore) << "right to left";

  // Beh with a kasra: the mark is a character of its own, placed under its base though the run goes
  // right to left.
  const TextGeometry& marked = Run(Input("\xD8\xA8\xD9\x90"));
  ASSERT_EQ(marked.characterCount, 2);
  ASSERT_TRUE(marked.characters[0].visible);
  ASSERT_TRUE(marked.characters[1].visible);
  const auto base = Quad(marked, 0);
  const auto mark = Quad(marked, 1);
  // The middle of the mark is compared, because its box may be wider or narrower than the letter
  // it belongs to.
  const float middle = (mark[0].x + mark[3].x) * 0.5f;
  EXPECT_GT(middle, base[0].x);
  EXPECT_LT(middle, base[3].x);
  EXPECT_LT(mark[0].y, base[0].y) << "below the base";
  EXPECT_EQ(marked.characters[1].penAfter, marked.characters[1].penBefore) << "no advance of its own";
}

TEST_F(TextLayoutTest, AnEmojiComesFromTheColourEmojiFontAsOneCharacter) {
  // The emoji font is not among the fonts the suite requires, so its absence skips the test
  // instead of failing it.
  if (!library_->FindShipped(FontLibrary::kEmojiFamily, FontStyle::Normal, true)) {
    GTEST_SKIP() << "no colour emoji font on this machine";
  }
  const TextGeometry& g =
      Run(Input("A\xF0\x9F\x98\x80"
                "B"));  // "A😀B"
  ASSERT_EQ(g.characterCount, 3);
  const CharacterRecord& emoji = g.characters[1];
  ASSERT_TRUE(emoji.visible);
  // Sub-mesh 0 belongs to the primary font; an emoji found there would be drawn from the text
  // font.
  ASSERT_GT(emoji.subMeshIndex, 0);
  const TextMaterial& material = g.subMeshes[static_cast<std::size_t>(emoji.subMeshIndex)].material;
  ASSERT_NE(material.face, nullptr);
  EXPECT_TRUE(material.face->colourBitmaps());
  const auto q = Quad(g, 1);
  // Accepts heights from 28 to 52 units, since a picture need not fill the em exactly.
  EXPECT_NEAR(q[1].y - q[0].y, kSize, kSize * 0.3f) << "about an em high";
  EXPECT_GT(g.characters[2].penBefore, g.characters[1].penBefore);
}

struct EmojiSequenceCase {
  const char* name;
  const char* text;
  // Counts code points, not bytes or pictures: the family is three people and two joiners, so 5.
  int characters;
};

std::ostream& operator<<(std::ostream& os, const EmojiSequenceCase& c) {
  return os << c.name;
}

class EmojiSequences : public TextLayoutTest, public ::testing::WithParamInterface<EmojiSequenceCase> {};

// A sequence the emoji font draws as one picture: one glyph, drawn by its first character; every
// character keeps its record, the others without a quad or an advance.
TEST_P(EmojiSequences, AreOnePictureWithARecordPerCharacter) {
  if (!library_->FindShipped(FontLibrary::kEmojiFamily, FontStyle::Normal, true)) {
    GTEST_SKIP() << "no colour emoji font on this machine";
  }
  const TextGeometry& g = Run(Input(GetParam().text));
  ASSERT_EQ(g.characterCount, GetParam().characters);
  EXPECT_TRUE(g.characters[0].visible);
  for (std::size_t i = 1; i < g.characters.size(); ++i) {
    EXPECT_FALSE(g.characters[i].visible) << i;
    // The pen stays put for the rest of the sequence, so the picture's width is counted once.
    EXPECT_EQ(g.characters[i].penAfter, g.characters[i].penBefore) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, EmojiSequences,
    ::testing::Values(
        EmojiSequenceCase{"skin_tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 2},  // thumbs up, medium
        EmojiSequenceCase{"flag", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 2},       // two regional letters
        // woman, joiner, woman, joiner, girl
        EmojiSequenceCase{"family",
                          "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 5}),
    testing::CaseName());

}  // namespace
}  // namespace quillora
