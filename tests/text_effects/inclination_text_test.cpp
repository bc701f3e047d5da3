/*
 * Checks InclinationText, which regenerates its label every frame and then edits the fresh letter
 * positions: growth of the first and last letters, line shift, magnification, wave, arc with
 * rotation, and vertical centring. Most tests switch the other edits off with Neutral and isolate
 * one, comparing either with a plain label of the same text or with hand-made geometry from
 * ReplaceLayout. ReplaceLayout goes before AddInclination, so that the effect works on the
 * replaced positions. Because the pass ends with vertical centring, expectations on y use
 * differences, sizes or the centred extent.
 */
#include "text_effects/inclination_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "effect_fixture.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"
#include "text_effects/circular_text_warp.h"

namespace quillora {
namespace {

using testing::Box;
using testing::Corners;
using testing::CornersOf;
using testing::SyntheticChar;
using testing::SyntheticGeometry;
using testing::VisibleQuads;

constexpr float kTolerance = 1e-3f;

// Every edit off: what is left is the vertical centring.
void Neutral(InclinationText& e) {
  // Magnification is a factor, so its neutral value is 1, while the other amounts are neutral at
  // 0. Settings not named here, such as radius, direction or divisor, have nothing to act on once
  // these are off.
  e.magnificationAmount = 1.0f;
  e.Magnitute = 0.0f;
  e.FScale = e.FTwoScale = e.FThreeScale = e.LScale = e.LTwoScale = e.LThreeScale = 0.0f;
  e.secondlinedistance = 0.0f;
  e.curveIntensity = 0.0f;
  e.maxRotationAngle = 0.0f;
}

float Degrees(float radians) {
  return radians * 57.29578f;
}

// Turn of a letter's bottom edge, in degrees, counter-clockwise positive.
float BottomEdgeAngle(const Corners& q) {
  // Corner 0 is bottom-left and corner 3 bottom-right, so an upright letter gives 0. A letter of
  // no width also gives 0, as atan2(0, 0) is 0.
  return Degrees(std::atan2(q[3].y - q[0].y, q[3].x - q[0].x));
}

// Lowest and highest y over the visible quads.
std::pair<float, float> VerticalExtent(const TextGeometry& g) {
  // The bounds start inverted, so a geometry without visible letters returns (infinity,
  // -infinity). fmin and fmax skip NaN, so finite positions have to be checked separately with
  // AllFinite.
  float lo = std::numeric_limits<float>::infinity();
  float hi = -lo;
  for (const Corners& q : VisibleQuads(g)) {
    for (const Vector3D& p : q) {
      lo = std::fmin(lo, p.y);
      hi = std::fmax(hi, p.y);
    }
  }
  return {lo, hi};
}

class InclinationTextTest : public testing::EffectTest {
 protected:
  // Accepts a plain function such as Neutral as well as a lambda. It runs while the component is
  // being added, so its settings are in place before the first frame.
  template <class Configure>
  InclinationText& AddInclination(RichTextLabel& label, Configure&& configure) {
    return label.sceneObject().AddComponent<InclinationText>(std::forward<Configure>(configure));
  }
};

// --- Growth of the first and last letters -------------------------------------------------------------

// Growth by position in a scope of 1 to 7 visible letters: "F", "F2", "F3" grow as first letters by
// FScale, FTwoScale, FThreeScale; "L3", "L2", "L" as last letters by LThreeScale, LTwoScale, LScale.
const std::vector<std::vector<std::string>> kGrowthByScopeSize = {
    {"F"},
    {"F", "F2"},
    {"F", "F2", "F3"},
    {"F", "F2", "F3", "L"},
    {"F", "F2", "F3", "L2", "L"},
    {"F", "F2", "F3", "L3", "L2", "L"},
    {"F", "F2", "F3", "-", "L3", "L2", "L"},
};

// What one rule does to a letter, as ExpectGrowth needs it.
struct Growth {
  float scale;
  float side;  // -1 first (moves left), +1 last (moves right), 0 not grown
};

// Each rule gets its own growth, so a letter's growth tells which rule chose it.
void DistinctGrowth(InclinationText& e) {
  Neutral(e);
  e.FScale = 1.0f;
  e.FTwoScale = 2.0f;
  e.FThreeScale = 3.0f;
  e.LScale = 4.0f;
  e.LTwoScale = 5.0f;
  e.LThreeScale = 6.0f;
}

// The scales have to match those in DistinctGrowth. Names not listed, such as the "-" of the
// tables, mean a letter that is not grown.
Growth GrowthOf(const std::string& rule) {
  if (rule == "F") return {1.0f, -1.0f};
  if (rule == "F2") return {2.0f, -1.0f};
  if (rule == "F3") return {3.0f, -1.0f};
  if (rule == "L") return {4.0f, 1.0f};
  if (rule == "L2") return {5.0f, 1.0f};
  if (rule == "L3") return {6.0f, 1.0f};
  return {0.0f, 0.0f};
}

// Compares each visible letter with the plain layout: 2s taller, 2A wider, centre moved by A/2 + D.
void ExpectGrowth(const TextGeometry& plain, const TextGeometry& warped,
                  const std::vector<std::string>& rules, float distancePosX) {
  ASSERT_EQ(plain.characterCount, warped.characterCount);
  // Counts visible letters, which is what indexes the rules. Spaces are skipped and use up no
  // entry.
  std::size_t visible = 0;
  for (std::size_t i = 0; i < plain.characters.size(); ++i) {
    if (!plain.characters[i].visible) continue;
    ASSERT_LT(visible, rules.size());
    const std::string& rule = rules[visible++];
    SCOPED_TRACE(::testing::Message() << "character " << i << ", expected rule " << rule);
    const Growth g = GrowthOf(rule);
    // For rule F2 with aspect ratio 0.5 and divisor 4: the scale is 2, so a = 1 and d = 0.5. The
    // letter must become 4 taller and 2 wider, and its centre must move left by 0.5 + 0.5 = 1.
    const float a = plain.characters[i].aspectRatio * g.scale;
    const float d = g.scale / distancePosX;
    const Corners b = CornersOf(plain, i);
    const Corners w = CornersOf(warped, i);
    // Only the height is compared, not the vertical position, because the centring at the end of
    // the pass moves the whole text up or down.
    EXPECT_NEAR((w[1].y - w[0].y) - (b[1].y - b[0].y), 2.0f * g.scale, kTolerance);
    EXPECT_NEAR((w[2].x - w[1].x) - (b[2].x - b[1].x), 2.0f * a, kTolerance);
    // Half the sum of two opposite corners is the centre, so this compares the horizontal shift of
    // the centres.
    EXPECT_NEAR(((w[0].x + w[2].x) - (b[0].x + b[2].x)) * 0.5f, g.side * (a * 0.5f + d), kTolerance);
  }
  // The assertion in the loop catches surplus letters; this one catches missing ones.
  EXPECT_EQ(visible, rules.size());
}

TEST_F(InclinationTextTest, GrowthFollowsTheScopeTableForOneToSevenLettersOverTheText) {
  // Both labels start empty and get their text in the loop, so the same component has to cope with
  // a changing number of letters.
  RichTextLabel& plain = MakeLabel("", "plain");
  RichTextLabel& warped = MakeLabel("", "warped");
  AddInclination(warped, DistinctGrowth);
  const std::string letters = "abcdefg";
  for (std::size_t m = 1; m <= 7; ++m) {
    SCOPED_TRACE(::testing::Message() << m << " visible letters");
    // A space never counts as a letter of the scope.
    const std::string text = m == 1 ? "a" : letters.substr(0, 1) + " " + letters.substr(1, m - 1);
    plain.SetText(text);
    warped.SetText(text);
    engine.RunFrame();
    // The 4 is the divisor the effect starts with, since DistinctGrowth does not set distancePosX.
    ExpectGrowth(plain.textGeometry(), warped.textGeometry(), kGrowthByScopeSize[m - 1], 4.0f);
  }
}

// Both modes run on the same 30 visible letters. Per line, the x of the last line is a first
// letter and moves left by rule F; over the whole text it is the last but one and moves right by
// rule L2.
TEST_F(InclinationTextTest, GrowthChoosesPerLineOrOverTheWholeTextWhicheverLinesTheLettersLieOn) {
  // Line m - 1 holds m visible letters, with a space after the first, for m = 1 to 7.
  std::string text;
  std::vector<std::string> perLine;
  const std::string letters = "abcdefg";
  for (std::size_t m = 1; m <= 7; ++m) {
    if (m > 1) text += "\n";
    text += m == 1 ? "a" : letters.substr(0, 1) + " " + letters.substr(1, m - 1);
    perLine.insert(perLine.end(), kGrowthByScopeSize[m - 1].begin(), kGrowthByScopeSize[m - 1].end());
  }
  // Then a line of spaces only, and one whose letters sit between spaces.
  text += "\n   \n  x  y  ";
  perLine.insert(perLine.end(), {"F", "F2"});
  // Over the whole text just the first three and last three letters grow. L3 falls on the g that
  // ends the seventh line, so the last letters are taken across line breaks.
  std::vector<std::string> overText(perLine.size(), "-");
  overText[0] = "F";
  overText[1] = "F2";
  overText[2] = "F3";
  overText[overText.size() - 3] = "L3";
  overText[overText.size() - 2] = "L2";
  overText[overText.size() - 1] = "L";

  RichTextLabel& plain = MakeLabel(text, "plain");
  for (const bool perLineMode : {true, false}) {
    SCOPED_TRACE(perLineMode ? "per line" : "over the text");
    RichTextLabel& warped = MakeLabel(text, perLineMode ? "per line" : "over the text");
    AddInclination(warped, [&](InclinationText& e) {
      DistinctGrowth(e);
      e.scaleFirstLastPerLine = perLineMode;
    });
    engine.RunFrame();
    // Seven lettered lines, the line of spaces and the last line make 9. Any wrapping would put
    // letters on other lines than the table assumes.
    ASSERT_EQ(warped.textGeometry().lineCount(), 9);
    ExpectGrowth(plain.textGeometry(), warped.textGeometry(), perLineMode ? perLine : overText, 4.0f);
  }
}

TEST_F(InclinationTextTest, ZeroDivisorGivesNoExtraShiftAndEveryPositionStaysFinite) {
  RichTextLabel& plain = MakeLabel("Quillora", "plain");
  RichTextLabel& warped = MakeLabel("Quillora", "warped");
  AddInclination(warped, [](InclinationText& e) {
    DistinctGrowth(e);
    // In floating point 1 / 0 is infinity, so dividing without a check would send the grown
    // letters to infinity.
    e.distancePosX = 0.0f;
  });
  engine.RunFrame();
  ASSERT_TRUE(testing::AllFinite(warped.textGeometry()));
  // ExpectGrowth with an infinite divisor expects D = 0.
  ExpectGrowth(plain.textGeometry(), warped.textGeometry(), {"F", "F2", "F3", "-", "-", "L3", "L2", "L"},
               std::numeric_limits<float>::infinity());
}

// --- The whole pass on a real label -----------------------------------------------------------------------

TEST_F(InclinationTextTest, NeutralSettingsOnlyCentreTheTextVerticallyAndEveryFrameIsTheSame) {
  RichTextLabel& plain = MakeLabel("Quillora\ndesigns", "plain");
  RichTextLabel& warped = MakeLabel("Quillora\ndesigns", "warped");
  InclinationText& effect = AddInclination(warped, Neutral);
  engine.RunFrame();

  const auto [lo, hi] = VerticalExtent(plain.textGeometry());
  // Moves the middle of the extent to 0: text from 10 to 30 gets dy = -20 and ends at -10 to 10.
  const float dy = (hi + lo) * -0.5f;
  const auto before = VisibleQuads(plain.textGeometry());
  const auto after = VisibleQuads(warped.textGeometry());
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(after[i][j].x, before[i][j].x, kTolerance);
      EXPECT_NEAR(after[i][j].y, before[i][j].y + dy, kTolerance);
    }
  }
  // A copy, because the next frame overwrites the positions it is compared with.
  const std::vector<Vector3D> first = warped.textGeometry().subMeshes[0].positions;
  EXPECT_EQ(warped.textGeometry().subMeshes[0].mesh.positions, first) << "written back to the mesh";
  engine.RunFrame();
  EXPECT_EQ(warped.textGeometry().subMeshes[0].positions, first) << "edits do not pile up over frames";

  // A plain field write that notifies nobody. It takes effect because the next frame runs the
  // whole pass again, and it shows because the text has a second line to shift.
  effect.secondlinedistance = 5.0f;
  engine.RunFrame();
  EXPECT_NE(warped.textGeometry().subMeshes[0].positions, first)
      << "a changed setting shows in the next frame";
}

TEST_F(InclinationTextTest, DefaultSettingsLeaveTheTextSymmetricAboutTheBaselineOfTheLabel) {
  RichTextLabel& label = MakeLabel("Quillora\nText warp");
  AddInclination(label, [](InclinationText&) {});
  for (int frame = 0; frame < 3; ++frame) {
    engine.RunFrame();
    const auto [lo, hi] = VerticalExtent(label.textGeometry());
    EXPECT_NEAR(lo, -hi, kTolerance);
    // Excludes the trivial case of an extent of 0, which would also count as symmetric.
    EXPECT_LT(lo, 0.0f);
  }
}

TEST_F(InclinationTextTest, LineShiftMovesEachLineByItsIndexTimesTheDistance) {
  for (const float d : {7.0f, -7.0f}) {
    SCOPED_TRACE(d);
    engine.screen().DestroyAll();
    RichTextLabel& plain = MakeLabel("ab\ncd\nef", "plain");
    RichTextLabel& warped = MakeLabel("ab\ncd\nef", "warped");
    AddInclination(warped, [d](InclinationText& e) {
      Neutral(e);
      e.secondlinedistance = d;
    });
    engine.RunFrame();
    const TextGeometry& b = plain.textGeometry();
    const TextGeometry& w = warped.textGeometry();
    for (std::size_t i = 0; i < b.characters.size(); ++i) {
      if (!b.characters[i].visible) continue;
      // With d = 7 the three lines move by 0, 7 and 14. The four corners move alike, so the
      // letters keep their shape.
      const float expected = static_cast<float>(b.characters[i].lineIndex) * d;
      for (std::size_t j = 0; j < 4; ++j)
        EXPECT_NEAR(CornersOf(w, i)[j].x - CornersOf(b, i)[j].x, expected, kTolerance);
    }
  }
}

TEST_F(InclinationTextTest, InactiveLabelIsNotLaidOutAgainSoEachFrameEditsTheLastFramesPositions) {
  RichTextLabel& label = MakeLabel("Quillora");
  AddInclination(label, [](InclinationText& e) {
    Neutral(e);
    e.FScale = 1.0f;
  });
  engine.RunFrame();
  // Captures by reference and reads the geometry anew at each call, so the same lambda serves for
  // the later frames.
  const auto height = [&] {
    const Corners q = CornersOf(label.textGeometry(), 0);
    return q[1].y - q[0].y;
  };
  const float first = height();
  label.SetEnabled(false);
  engine.RunFrame();
  // FScale 1 adds 2 to the height. With no fresh layout to start from, the pass adds it to the
  // letter it has already grown: 2 more now, 4 more after the next frame. The centring does not
  // affect the height.
  EXPECT_NEAR(height(), first + 2.0f, kTolerance);
  engine.RunFrame();
  EXPECT_NEAR(height(), first + 4.0f, kTolerance);
}

// The write-back depends on there being characters, not visible ones: spaces have records but no
// quads.
TEST_F(InclinationTextTest, EmptyTextWritesNothingBackButSpacesOnlyStillWriteBack) {
  struct Case {
    const char* text;
    long meshUpdatesPerFrame;  // the regeneration's own, plus one for a write-back
  };
  for (const Case& c : {Case{"", 1}, Case{"   ", 2}}) {
    SCOPED_TRACE(::testing::Message() << "'" << c.text << "'");
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel(c.text);
    AddInclination(label, [](InclinationText&) {});
    engine.RunFrame();
    // Taken after one frame, so that updates from setting up the label are not counted.
    const long before = label.meshUpdateCount();
    engine.RunFrame();
    EXPECT_EQ(label.meshUpdateCount() - before, c.meshUpdatesPerFrame);
  }
}

TEST_F(InclinationTextTest, OneVisibleLetterGrowsAsFirstIsNotTurnedAndItsLiftIsTakenBack) {
  RichTextLabel& plain = MakeLabel(" Q ", "plain");
  RichTextLabel& warped = MakeLabel(" Q ", "warped");
  AddInclination(warped, [](InclinationText& e) {
    // A single letter is both first and last. The first-letter rule has to win, adding 2 * 2 = 4
    // to the height where LScale would add 10.
    e.FScale = 2.0f;
    e.LScale = 5.0f;
    e.Magnitute = 0.0f;
    e.curveIntensity = 30.0f;
  });
  engine.RunFrame();
  const Corners b = CornersOf(plain.textGeometry(), 1);
  const Corners w = CornersOf(warped.textGeometry(), 1);
  EXPECT_NEAR((w[1].y - w[0].y) - (b[1].y - b[0].y), 4.0f, kTolerance) << "FScale, not LScale";
  EXPECT_NEAR(BottomEdgeAngle(w), 0.0f, 1e-4f);
  // The curve raises the letter, but the extent used for centring is measured after that, so the
  // lift cancels out and the letter ends up centred on 0.
  const auto [lo, hi] = VerticalExtent(warped.textGeometry());
  EXPECT_NEAR(lo, -hi, kTolerance);
}

// --- Exact geometry, laid out by hand ---------------------------------------------------------------------

TEST_F(InclinationTextTest, MagnificationScalesByTheAmountAtTheCentreFadingToNoneAtTheRadius) {
  // Quads centred on the origin with corners at distances 0.001, 5 and 10 from the text centre, and one
  // shrunk to a point on the centre itself.
  const std::vector<SyntheticChar> chars = {{Box(-0.0006f, -0.0008f, 0.0006f, 0.0008f)},
                                            {Box(-3, -4, 3, 4)},
                                            {Box(-6, -8, 6, 8)},
                                            {Box(0, 0, 0, 0)}};
  // Within a positive radius the factor is amount + (1 - amount) * distance / radius. For amount
  // 3, radius 20 and distance 5 that is 3 - 2 * 0.25 = 2.5. The corners are multiples of 3, 4, 5
  // triangles, which makes the distances 0.001, 5 and 10.
  struct Case {
    float amount, radius;
    float factors[3];
  };
  const Case cases[] = {
      {3.0f, 10.0f, {2.9998f, 2.0f, 1.0f}},  // the corner at the radius keeps its place
      {3.0f, 20.0f, {2.9999f, 2.5f, 2.0f}},  // linear fall in between
      {3.0f, 5.0f, {2.9996f, 1.0f, 1.0f}},   // at and beyond the radius
      {1.0f, 20.0f, {1.0f, 1.0f, 1.0f}},     // amount 1: nothing magnified
      {3.0f, 0.0f, {1.0f, 1.0f, 1.0f}},      // no radius, not even at the centre
      {3.0f, -5.0f, {1.0f, 1.0f, 1.0f}},    {0.5f, 20.0f, {0.500025f, 0.625f, 0.75f}},  // below 1 shrinks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "amount " << c.amount << ", radius " << c.radius);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel("xyzw");
    ReplaceLayout(label, SyntheticGeometry(chars));
    AddInclination(label, [&](InclinationText& e) {
      Neutral(e);
      e.magnificationAmount = c.amount;
      e.magnificationRadius = c.radius;
    });
    engine.RunFrame();
    const TextGeometry& g = label.textGeometry();
    for (std::size_t i = 0; i < chars.size(); ++i) {
      // The fourth letter sits on the centre, where any factor leaves 0. The tolerance below
      // shrinks with the coordinate and is 0 for it, so even a NaN from dividing 0 by a radius of
      // 0 would fail.
      const float factor = i < 3 ? c.factors[i] : 1.0f;
      const Corners q = CornersOf(g, i);
      for (std::size_t j = 0; j < 4; ++j) {
        const Vector3D& p = chars[i].quad[j];
        EXPECT_NEAR(q[j].x, p.x * factor, 1e-5f * std::fabs(p.x)) << "letter " << i << " corner " << j;
        EXPECT_NEAR(q[j].y, p.y * factor, 1e-5f * std::fabs(p.y)) << "letter " << i << " corner " << j;
      }
    }
  }
}

TEST_F(InclinationTextTest, WaveMovesWholeLettersOrEachVertexByTheSineAtItsX) {
  const std::vector<SyntheticChar> chars = {{Box(0, 0, 10, 10)}, {Box(20, 0, 30, 10)}, {Box(40, 5, 50, 15)}};
  struct Case {
    bool follow;
    float magnitude;
  };
  for (const Case c : {Case{false, 15.0f}, Case{true, 15.0f}, Case{true, 0.0f}}) {
    SCOPED_TRACE(::testing::Message() << "Follow " << c.follow << ", Magnitute " << c.magnitude);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel("xyz");
    ReplaceLayout(label, SyntheticGeometry(chars));
    AddInclination(label, [&](InclinationText& e) {
      Neutral(e);
      e.Magnitute = c.magnitude;
      e.Follow = c.follow;
      e.Progress = 0.3f;
      e.SinDistance = 0.05f;
    });
    engine.RunFrame();
    // After the wave only the vertical centring moves the text, by the same amount everywhere.
    const auto wave = [&](float x) { return c.magnitude * std::sin(0.3f + 0.05f * x); };
    // NaN stands for "not set yet". The first corner supplies the common vertical shift, and the
    // other corners have to agree with it, so the centring amount need not be worked out here.
    float common = NAN;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const Corners q = CornersOf(label.textGeometry(), i);
      for (std::size_t j = 0; j < 4; ++j) {
        const Vector3D& p0 = chars[i].quad[j];
        const float w = wave(c.follow ? p0.x : chars[i].quad[0].x);
        const float rest = q[j].y - p0.y - w;
        if (std::isnan(common)) common = rest;
        EXPECT_NEAR(rest, common, 1e-4f) << "letter " << i << " corner " << j;
        EXPECT_NEAR(q[j].x, p0.x, 1e-4f);
      }
    }
  }
}

TEST_F(InclinationTextTest, ArcLiftsTheMiddleMostAndTurnsEachLetterByItsHorizontalPlace) {
  // Letter centres at -99, 0 and 99 in a text from x = -100 to 100: nx = -0.99, 0, 0.99.
  const std::vector<SyntheticChar> chars = {
      {Box(-100, -1, -98, 1)}, {Box(-1, -1, 1, 1)}, {Box(98, -1, 100, 1)}};
  // The lift is the intensity times sqrt(1 - nx * nx): full in the middle and 0.14107 of it at nx
  // = 0.99. With intensity 20 the middle letter stands 20 * (1 - 0.14107) = 17.179 above the ends.
  const float edgeLift = std::sqrt(1.0f - 0.99f * 0.99f);
  // The angle is nx times the maximum, so 0.99 * 10 = 9.9 degrees at the ends and 0 in the middle.
  // Direction turns the sign of both lift and angle, while a negative maximum turns that of the
  // angle alone.
  struct Case {
    InclinationText::CurveDirection direction;
    float intensity, maxAngle;
    float angles[3];
    float middleOverEnds;
  };
  using Dir = InclinationText::CurveDirection;
  const Case cases[] = {
      {Dir::Upward, 20.0f, 10.0f, {-9.9f, 0.0f, 9.9f}, 20.0f * (1.0f - edgeLift)},
      {Dir::Downward, 20.0f, 10.0f, {9.9f, 0.0f, -9.9f}, -20.0f * (1.0f - edgeLift)},
      {Dir::Upward, 20.0f, -10.0f, {9.9f, 0.0f, -9.9f}, 20.0f * (1.0f - edgeLift)},
      {static_cast<Dir>(7), 20.0f, 10.0f, {9.9f, 0.0f, -9.9f}, -20.0f * (1.0f - edgeLift)},  // not Upward
      {Dir::Upward, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "direction " << static_cast<int>(c.direction) << ", intensity "
                                      << c.intensity << ", max angle " << c.maxAngle);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel("xyz");
    ReplaceLayout(label, SyntheticGeometry(chars));
    AddInclination(label, [&](InclinationText& e) {
      Neutral(e);
      e.curveDirection = c.direction;
      e.curveIntensity = c.intensity;
      e.maxRotationAngle = c.maxAngle;
    });
    engine.RunFrame();
    const auto quads = VisibleQuads(label.textGeometry());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(BottomEdgeAngle(quads[i]), c.angles[i], 1e-3f) << i;
    // The middle of a diagonal stays put when a letter turns about its centre, so this measures
    // the lift without the rotation. Taking differences below also removes the centring.
    const auto centreY = [](const Corners& q) { return (q[0].y + q[2].y) * 0.5f; };
    EXPECT_NEAR(centreY(quads[1]) - centreY(quads[0]), c.middleOverEnds, 1e-4f);
    EXPECT_NEAR(centreY(quads[1]) - centreY(quads[2]), c.middleOverEnds, 1e-4f);
    const auto [lo, hi] = VerticalExtent(label.textGeometry());
    EXPECT_NEAR(lo, -hi, 1e-4f);
  }
}

TEST_F(InclinationTextTest, TextOfNoWidthIsLiftedUnturnedAndStaysFinite) {
  // Every vertex at x = 5: no horizontal extent to place the letters in.
  const std::vector<SyntheticChar> chars = {{Box(5, 0, 5, 10)}, {Box(5, 20, 5, 40)}};
  // The huge angle magnifies any trace of a horizontal place: unless that place is exactly 0, the
  // letters would visibly turn away from x = 5.
  for (const float maxAngle : {10.0f, 1e30f}) {
    SCOPED_TRACE(maxAngle);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel("xy");
    ReplaceLayout(label, SyntheticGeometry(chars));
    AddInclination(label, [&](InclinationText& e) {
      e.maxRotationAngle = maxAngle;
      e.curveIntensity = 3.0f;
      e.Magnitute = 0.0f;
      // Two letters are covered by the first and second growth rules, so the settings for last
      // letters need no change here.
      e.FScale = e.FTwoScale = 0.0f;
    });
    engine.RunFrame();
    const TextGeometry& g = label.textGeometry();
    ASSERT_TRUE(testing::AllFinite(g));
    for (const Corners& q : VisibleQuads(g)) {
      for (const Vector3D& p : q) EXPECT_EQ(p.x, 5.0f) << "not turned";
    }
    // Both lifted by the full intensity, then centred: the extent is the plain one, centred.
    const auto [lo, hi] = VerticalExtent(g);
    EXPECT_FLOAT_EQ(lo, -20.0f);
    EXPECT_FLOAT_EQ(hi, 20.0f);
  }
}

// --- Together with the circle layout --------------------------------------------------------------------

TEST_F(InclinationTextTest, EditsApplyToTheLettersAsPlacedOnTheCircleInsideTheRegeneration) {
  RichTextLabel& circleOnly = MakeLabel("Quillora", "circle");
  RichTextLabel& both = MakeLabel("Quillora", "both");
  const auto configureCircle = [](Dralune::CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 100.0f});
  };
  circleOnly.sceneObject().AddComponent<Dralune::CircularTextWarp>(configureCircle);
  both.sceneObject().AddComponent<Dralune::CircularTextWarp>(configureCircle);
  // Neutral leaves just the centring, so the two labels may differ by one vertical shift. An edit
  // made before the circle placed the letters, or a circle applied twice, would break that.
  AddInclination(both, Neutral);
  // Gives both labels time to be laid out again with the margins the circle sets, so that they are
  // compared at the same stage.
  engine.RunFrames(3);

  const long layouts = both.layoutCount();
  engine.RunFrame();
  EXPECT_EQ(both.layoutCount(), layouts + 1) << "the inclination regenerates every frame";

  const auto [lo, hi] = VerticalExtent(circleOnly.textGeometry());
  const float dy = (hi + lo) * -0.5f;
  const auto circle = VisibleQuads(circleOnly.textGeometry());
  const auto warped = VisibleQuads(both.textGeometry());
  ASSERT_EQ(circle.size(), warped.size());
  for (std::size_t i = 0; i < circle.size(); ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(warped[i][j].x, circle[i][j].x, kTolerance);
      EXPECT_NEAR(warped[i][j].y, circle[i][j].y + dy, kTolerance);
    }
  }
}

// --- A missing label ----------------------------------------------------------------------------------

TEST_F(InclinationTextTest, WithoutALabelItLogsOnceSwitchesItselfOffAndLaterFramesDoNothing) {
  // Has to exist before the component does, because the error is logged while the component is
  // being added.
  testing::LogCapture log;
  SceneObject& bare = engine.screen().CreateObject("bare");
  InclinationText& effect = bare.AddComponent<InclinationText>();
  // Stops the test if the count is wrong, since the checks below read the first entry.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "InclinationText requires a RichTextLabel component.");
  EXPECT_EQ(log.lines()[0].object, "");
  EXPECT_FALSE(effect.enabled());

  effect.SetEnabled(true);  // the scripts may switch it on again: still no label, no work
  engine.RunFrames(2);
  // Still the one line from creation: neither switching the effect on nor the two frames report
  // the missing label again.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(InclinationTextTest, DestroyedLabelMakesTheFrameDoNothing) {
  testing::LogCapture log;
  RichTextLabel& label = MakeLabel("Quillora");
  InclinationText& effect = AddInclination(label, [](InclinationText&) {});
  RichTextLabel& bystander = MakeLabel("Other", "other");
  engine.RunFrame();
  EXPECT_TRUE(IsAlive(effect.label()));
  const long bystanderLayouts = bystander.layoutCount();
  const std::vector<Vector3D> bystanderPositions = bystander.textGeometry().subMeshes[0].positions;
  DestroyComponent(label);
  // The label counts as dead as soon as it is destroyed, although it is released in a later frame,
  // so the effect can notice it in the very next pass.
  EXPECT_FALSE(IsAlive(effect.label()));
  // Counting starts here because the effect did regenerate its label in the frame before the
  // destruction.
  CountTextChanges();
  engine.RunFrames(3);  // the first releases it
  EXPECT_EQ(textChanges, 0) << "no label is regenerated";
  EXPECT_EQ(bystander.layoutCount(), bystanderLayouts) << "nor is another label taken up";
  EXPECT_EQ(bystander.textGeometry().subMeshes[0].positions, bystanderPositions);
  EXPECT_TRUE(log.lines().empty()) << "the missing label is reported only when the component is created";
  EXPECT_TRUE(effect.enabled()) << "and only then does it switch itself off";
}

}  // namespace
}  // namespace quillora
