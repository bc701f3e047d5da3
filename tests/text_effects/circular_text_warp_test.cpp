/*
 * Checks CircularTextWarp on labels inside a running engine: the side margins it sets, where it
 * puts letters on the circle, how its setters decide on a change, and what disabling and
 * destruction do. A test builds a label, may call ReplaceLayout to feed it hand-made geometry,
 * then adds the component, runs frames and reads margins, positions and counters back from the
 * label. ReplaceLayout has to come before AddCircle, so that the circle's handler finds the
 * replaced geometry. Tests that rebuild the label for each table row clear the shared engine's
 * screen first.
 */
#include "text_effects/circular_text_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effect_fixture.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using Dralune::CircularTextWarp;
using testing::Box;
using testing::Corners;
using testing::CornersOf;
using testing::SyntheticChar;
using testing::SyntheticGeometry;
using testing::VisibleQuads;

constexpr float kNaN = NAN;

class CircularTextWarpTest : public testing::EffectTest {
 protected:
  // The values (inside, offset, radius) go in through the configure callback and not through the
  // setters, which compare with a cached copy that starts at 0 and would drop some writes.
  CircularTextWarp& AddCircle(RichTextLabel& label, CircularTextWarp::StoredValues stored = {}) {
    return label.sceneObject().AddComponent<CircularTextWarp>(
        [&](CircularTextWarp& c) { c.LoadStoredValues(stored); });
  }

  // A label without the component but with `like`'s text and margins: what `like` looks like plain.
  RichTextLabel& PlainTwin(RichTextLabel& like) {
    // MakeLabel gives the twin its default 800 by 400 rectangle, so the comparison holds for
    // labels of that size. The margins have to be set before Regenerate, or the twin would be laid
    // out without them.
    RichTextLabel& twin = MakeLabel(like.text(), "twin");
    twin.SetMargins(like.margins());
    twin.Regenerate();
    return twin;
  }
};

// Corners are compared in storage order, so a letter turned by half a turn fails even where it
// covers the same area. The z coordinate is not compared.
void ExpectCornersNear(const Corners& actual, const Corners& expected, float tolerance) {
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(actual[j].x, expected[j].x, tolerance) << "corner " << j;
    EXPECT_NEAR(actual[j].y, expected[j].y, tolerance) << "corner " << j;
  }
}

void ExpectSameQuads(const TextGeometry& a, const TextGeometry& b, float tolerance) {
  const auto qa = VisibleQuads(a);
  const auto qb = VisibleQuads(b);
  // Needed because the loop indexes qb by the size of qa. In a helper, ASSERT leaves just the
  // helper, and the calling test runs on. A tolerance of 0 passed below demands equal coordinates.
  ASSERT_EQ(qa.size(), qb.size());
  for (std::size_t i = 0; i < qa.size(); ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(qa[i][j].x, qb[i][j].x, tolerance) << "letter " << i << " corner " << j;
      EXPECT_NEAR(qa[i][j].y, qb[i][j].y, tolerance) << "letter " << i << " corner " << j;
    }
  }
}

// --- Margins ------------------------------------------------------------------------------------------

TEST_F(CircularTextWarpTest, MarginsLeaveOneCircumferenceOfTextAreaAndKeepTopAndBottom) {
  struct Case {
    float width, radius, side;
  };
  // The side is (width - 2 * pi * radius) / 2. For radius 100 that is (800 - 628.31853) / 2 =
  // 85.84073, and for width 200 with radius 50 it is (200 - 314.15927) / 2 = -57.07964.
  const Case cases[] = {
      {800.0f, 50.0f, 242.92036f},  // (800 - 314.15927) / 2
      {800.0f, 100.0f, 85.840729f},
      {200.0f, 50.0f, -57.079636f},  // circumference wider than the rectangle: negative, set anyway
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << ", radius " << c.radius);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel("Quillora", "label", c.width);
    // Four different values, so that a swapped or overwritten margin shows: 7 and 9 must survive,
    // while 1 and 2 must both give way to the computed side.
    label.SetMargins({1.0f, 7.0f, 2.0f, 9.0f});
    AddCircle(label, {false, 0.0f, c.radius});
    engine.RunFrame();
    const Vector4D m = label.margins();
    EXPECT_FLOAT_EQ(m.x, c.side);
    EXPECT_FLOAT_EQ(m.y, 7.0f);
    EXPECT_FLOAT_EQ(m.z, c.side);
    EXPECT_FLOAT_EQ(m.w, 9.0f);
  }
}

TEST_F(CircularTextWarpTest, MarginsFollowANewWidthOfTheRectangle) {
  RichTextLabel& label = MakeLabel("Quillora", "label", 800.0f);
  AddCircle(label, {false, 0.0f, 50.0f});
  engine.RunFrame();
  // Confirms the margin for width 800 first, so that the later value can only come from the
  // resize.
  ASSERT_FLOAT_EQ(label.margins().x, 242.92036f);

  label.sceneObject().FindComponent<RectLayout>()->SetFixedSize({0.5f, 0.5f}, {1000.0f, 100.0f});
  engine.RunFrames(2);                             // the label's layout, then the one with the margins it set
  EXPECT_FLOAT_EQ(label.margins().x, 342.92036f);  // (1000 - 314.15927) / 2
  EXPECT_FLOAT_EQ(label.margins().z, 342.92036f);
}

// --- Placement on the circle --------------------------------------------------------------------------

TEST_F(CircularTextWarpTest, LetterAtTheOriginLandsOnTheCircleFacingOutOrInAndTurnedByTheOffset) {
  struct Case {
    const char* what;
    bool inside;
    float offset;
    float bottom;  // height of the letter's bottom in the plain layout
    Corners expected;
  };
  // The letter's bottom starts at height h. Facing out, it lands at radius 100 + h with its top 10
  // farther out; facing in, at 100 - h with its top 10 nearer the centre, which puts its
  // bottom-left corner at x = 5. The offset then turns the result clockwise: at 90 degrees (x, y)
  // becomes (y, -x), so (-5, 100) goes to (100, 5).
  const Case cases[] = {
      {"outward: upright at the top", false, 0.0f, 0.0f, Box(-5, 100, 5, 110)},
      {"outward from height 7: farther out", false, 0.0f, 7.0f, Box(-5, 107, 5, 117)},
      {"inward: hanging inside at the top",
       true,
       0.0f,
       0.0f,
       {{{5, 100, 0}, {5, 90, 0}, {-5, 90, 0}, {-5, 100, 0}}}},
      {"inward from height 7: nearer the centre",
       true,
       0.0f,
       7.0f,
       {{{5, 93, 0}, {5, 83, 0}, {-5, 83, 0}, {-5, 93, 0}}}},
      {"outward, offset 90: a quarter turn clockwise",
       false,
       90.0f,
       0.0f,
       {{{100, 5, 0}, {110, 5, 0}, {110, -5, 0}, {100, -5, 0}}}},
      {"inward, offset 180: upright at the bottom", true, 180.0f, 0.0f, Box(-5, -100, 5, -90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel("x");
    // Advance from -6 to 6: its midpoint, and the letter's bottom-edge midpoint, at x = 0.
    ReplaceLayout(label,
                  SyntheticGeometry({{Box(-5, c.bottom, 5, c.bottom + 10), true, 0, 1.0f, -6.0f, 6.0f}}));
    AddCircle(label, {c.inside, c.offset, 100.0f});
    engine.RunFrame();
    ExpectCornersNear(CornersOf(label.textGeometry(), 0), c.expected, 1e-4f);
    // The geometry holds a working copy of the positions and the mesh its own. Equality shows that
    // the edited copy was also written to the mesh.
    EXPECT_EQ(label.textGeometry().subMeshes[0].mesh.positions, label.textGeometry().subMeshes[0].positions)
        << "pushed to the mesh";
  }
}

TEST_F(CircularTextWarpTest, EveryLetterSitsAtTheArcAngleOfItsAdvanceMidpointSpacesIncluded) {
  // On a circle of radius 180/pi one unit of arc is one degree, so a letter whose advance midpoint is
  // u units from x = 0 sits u degrees clockwise from the top: at 90 - u degrees.
  constexpr float kRadius = 57.29578f;
  // The replaced geometry decides the characters, not this string: it has four records, with the
  // space at index 2.
  RichTextLabel& label = MakeLabel("c a b");
  ReplaceLayout(label, SyntheticGeometry({
                           {Box(-98, 0, -82, 12), true, 0, 1.0f, -100.0f, -80.0f},  // u = -90
                           {Box(-8, 0, 8, 12), true, 0, 1.0f, -10.0f, 10.0f},       // u = 0
                           {{}, false, 0, 1.0f, 10.0f, 50.0f},                      // a space
                           {Box(52, 5, 68, 17), true, 0, 1.0f, 50.0f, 70.0f},       // u = 60, base 5
                       }));
  AddCircle(label, {false, 0.0f, kRadius});
  engine.RunFrame();
  // For the last letter, the bottom edge runs along (cos 60, -sin 60) = (0.5, -0.86603). Going
  // back 8 units from the midpoint (53.94967, 31.14789) gives the bottom-left corner (49.94967,
  // 38.07609). Its index is 3 because the space takes a record although it has no quad.
  const struct {
    const char* what;
    std::size_t index;
    Corners expected;  // bottom-left, top-left, top-right, bottom-right
  } cases[] = {
      // At 180 degrees, on the left, turned a quarter counter-clockwise: its top points away, to -x.
      {"u = -90: on the left",
       0,
       {{{-57.29578f, -8, 0}, {-69.29578f, -8, 0}, {-69.29578f, 8, 0}, {-57.29578f, 8, 0}}}},
      {"u = 0: upright at the top",
       1,
       {{{-8, 57.29578f, 0}, {-8, 69.29578f, 0}, {8, 69.29578f, 0}, {8, 57.29578f, 0}}}},
      // Pushed along by the space to 30 degrees, turned 60 clockwise, and 5 farther out than the circle:
      // its bottom-edge midpoint at 62.29578 x (cos 30, sin 30) = (53.94967, 31.14789).
      {"u = 60 after the space",
       3,
       {{{49.94967f, 38.07609f, 0},
         {60.34197f, 44.07609f, 0},
         {68.34197f, 30.21969f, 0},
         {57.94967f, 24.21969f, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCornersNear(CornersOf(label.textGeometry(), c.index), c.expected, 1e-3f);
  }
}

// With no usable angle, a letter keeps its x and is lowered or raised by its own bottom: the first
// one's 2 to 12 becomes 0 to 10, and so does the second one's -3 to 7. Facing inside makes no
// difference here, as there is no turn to apply.
TEST_F(CircularTextWarpTest, WithoutAnAngleEachLetterOnlyStandsOnHeightZero) {
  const std::vector<SyntheticChar> letters = {{Box(-5, 2, 5, 12), true, 0, 1.0f, -6.0f, 6.0f},
                                              {Box(7, -3, 17, 7), true, 0, 1.0f, 6.0f, 18.0f}};
  // Equal left and right edges and zero advances leave no width from which an angle could be
  // worked out, even with a usable radius.
  const std::vector<SyntheticChar> noWidth = {{Box(3, 2, 3, 12), true, 0, 0.0f, 0.0f, 0.0f},
                                              {Box(3, -3, 3, 7), true, 0, 0.0f, 0.0f, 0.0f}};
  struct Case {
    const char* what;
    const std::vector<SyntheticChar>* chars;
    CircularTextWarp::StoredValues stored;
  };
  const Case cases[] = {
      {"radius 0", &letters, {false, 0.0f, 0.0f}},
      {"radius 0, facing inside", &letters, {true, 0.0f, 0.0f}},
      {"radius not a number", &letters, {false, 0.0f, kNaN}},
      {"offset not a number", &letters, {false, kNaN, 100.0f}},
      {"offset not a number, facing inside", &letters, {true, kNaN, 100.0f}},
      {"text of no width", &noWidth, {false, 0.0f, 100.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel("xy");
    ReplaceLayout(label, SyntheticGeometry(*c.chars));
    AddCircle(label, c.stored);
    engine.RunFrame();
    const TextGeometry& g = label.textGeometry();
    for (std::size_t i = 0; i < c.chars->size(); ++i) {
      const Corners& before = (*c.chars)[i].quad;
      const Corners after = CornersOf(g, i);
      for (std::size_t j = 0; j < 4; ++j) {
        // Exact equality also catches a NaN that leaked into a position, since NaN equals nothing.
        EXPECT_EQ(after[j].x, before[j].x);
        EXPECT_EQ(after[j].y, before[j].y - before[0].y);
      }
    }
    EXPECT_EQ(g.subMeshes[0].mesh.positions, g.subMeshes[0].positions) << "pushed all the same";
  }
}

// --- Properties -----------------------------------------------------------------------------------------

TEST_F(CircularTextWarpTest, SettersCompareWithTheCachedCopyNotWithTheStoredValue) {
  // The getters return the stored values 30, 120 and true, while the setters judge a write against
  // cached copies of 0, 0 and false. The two agree only after a write has been accepted.
  RichTextLabel& label = MakeLabel("Quillora");
  CircularTextWarp& circle = AddCircle(label, {true, 30.0f, 120.0f});

  circle.Radius(0.0f);  // the cached copy starts at 0: no change, whatever the screen stored
  EXPECT_EQ(circle.Radius(), 120.0f);
  circle.RotationOffset(0.0f);
  EXPECT_EQ(circle.RotationOffset(), 30.0f);
  circle.FacingInside(false);
  EXPECT_TRUE(circle.FacingInside()) << "still facing inward";

  // Writing true differs from the cached false and is accepted, which brings the cache up to date.
  // Only then does writing false count as a change.
  circle.FacingInside(true);
  circle.FacingInside(false);
  EXPECT_FALSE(circle.FacingInside());
  circle.Radius(0.5f);
  EXPECT_EQ(circle.Radius(), 0.5f);
}

TEST_F(CircularTextWarpTest, FloatSettersChangeOnlyBeyondApproximateEqualityAndAlwaysForNaN) {
  RichTextLabel& label = MakeLabel("Quillora");
  CircularTextWarp& circle = AddCircle(label);
  // Lets the first layout and the one caused by the new margins pass, so that they are not counted
  // as the result of a write.
  engine.RunFrames(2);

  // Each row is compared with the last accepted value, not with the row before it. A refused
  // 50.00004 leaves 50 in the cache, so 49.99996 is again 0.00004 away and refused, while 50.0001
  // is 0.0001 away and accepted. A NaN differs even from a cached NaN.
  struct Write {
    float value;
    bool change;
  };
  // RotationOffset does not move the margins, so each change costs exactly one layout.
  const Write writes[] = {
      {1e-45f, false},  // within a few of the smallest floats of the cached 0
      {8.0f * std::numeric_limits<float>::denorm_min(), true},  // strictly within, so not
      {1e-43f, true},
      {50.0f, true},
      {50.00004f, false},
      {49.99996f, false},
      {50.0001f, true},
      {kNaN, true},
      {kNaN, true},
      {50.0001f, true},
  };
  float current = circle.RotationOffset();
  for (const Write& w : writes) {
    SCOPED_TRACE(::testing::Message() << "write " << w.value);
    const long layouts = label.layoutCount();
    circle.RotationOffset(w.value);
    engine.RunFrame();
    EXPECT_EQ(label.layoutCount() - layouts, w.change ? 1 : 0);
    if (w.change) current = w.value;
    // EXPECT_EQ would fail on two NaNs, so this case needs its own check.
    if (std::isnan(current)) {
      EXPECT_TRUE(std::isnan(circle.RotationOffset()));
    } else {
      EXPECT_EQ(circle.RotationOffset(), current);
    }
  }

  // The same rule on Radius.
  circle.Radius(50.0f);
  // Refused because it is too close to the cached 50. The next write is measured from 50 as well
  // and gets through.
  circle.Radius(50.00004f);
  EXPECT_EQ(circle.Radius(), 50.0f);
  circle.Radius(50.0001f);
  EXPECT_EQ(circle.Radius(), 50.0001f);
}

TEST_F(CircularTextWarpTest, SeveralWritesInOneFrameLeadToOneRegenerationOnTheNext) {
  RichTextLabel& label = MakeLabel("Quillora");
  CircularTextWarp& circle = AddCircle(label);
  engine.RunFrames(2);
  const long layouts = label.layoutCount();
  // These writes and the explicit request may only mark the component as due. The label is
  // regenerated once, on the next frame, with the last offset, 20.
  circle.FacingInside(true);
  circle.RotationOffset(10.0f);
  circle.RotationOffset(20.0f);
  circle.SetNeedsUpdate();
  EXPECT_EQ(label.layoutCount(), layouts) << "nothing before the next frame";
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), layouts + 1);
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), layouts + 1) << "idle afterwards";
}

// --- Lifecycle and notifications ----------------------------------------------------------------------

TEST_F(CircularTextWarpTest, OnlyItsOwnLabelsRegenerationsRenewTheLayout) {
  RichTextLabel& label = MakeLabel("Quillora", "circle");
  RichTextLabel& other = MakeLabel("Other", "other");
  AddCircle(label, {false, 0.0f, 100.0f});
  engine.RunFrames(2);
  // A copy, not a reference, so that later regenerations can be compared with it.
  const std::vector<Vector3D> placed = label.textGeometry().subMeshes[0].positions;
  const long meshUpdates = label.meshUpdateCount();

  // Text-changed notifications go out for any label, so the circle has to check the sender.
  // Without that check it would warp its own, already placed letters a second time.
  other.Regenerate();
  EXPECT_EQ(label.meshUpdateCount(), meshUpdates);
  EXPECT_EQ(label.textGeometry().subMeshes[0].positions, placed);

  label.Regenerate();  // whoever regenerates it, the circle layout is renewed inside
  EXPECT_EQ(label.textGeometry().subMeshes[0].positions, placed);
  EXPECT_EQ(label.meshUpdateCount(), meshUpdates + 2) << "the layout's own, then one push per sub-mesh";
}

TEST_F(CircularTextWarpTest, DisablingBringsThePlainLayoutBackAndKeepsTheMargins) {
  RichTextLabel& label = MakeLabel("Quillora");
  CircularTextWarp& circle = AddCircle(label, {false, 0.0f, 100.0f});
  engine.RunFrames(2);
  // Taken while the circle is subscribed, so one less is the count without it.
  const std::size_t subscribers = engine.textEvents().textChangedSubscriberCount();
  const Vector4D margins = label.margins();

  // No frame runs before the checks below: disabling has to unsubscribe and lay the label out
  // plainly at once.
  circle.SetEnabled(false);
  EXPECT_EQ(engine.textEvents().textChangedSubscriberCount(), subscribers - 1);
  EXPECT_EQ(label.margins(), margins);
  RichTextLabel& plain = PlainTwin(label);
  ExpectSameQuads(label.textGeometry(), plain.textGeometry(), 0.0f);

  label.Regenerate();  // a notification while disabled does nothing
  ExpectSameQuads(label.textGeometry(), plain.textGeometry(), 0.0f);
  circle.Radius(70.0f);  // only the field and the flag while disabled
  engine.RunFrame();
  ExpectSameQuads(label.textGeometry(), plain.textGeometry(), 0.0f);

  // With radius 70 the side margin becomes (800 - 439.82297) / 2 = 180.08851, against 85.84073 for
  // radius 100, so the margins must differ after the frame.
  circle.SetEnabled(true);
  engine.RunFrame();
  EXPECT_NE(label.margins(), margins) << "enabled again: renewed with the radius written meanwhile";
  DestroyComponent(circle);
  EXPECT_EQ(engine.textEvents().textChangedSubscriberCount(), subscribers - 1) << "destroying unsubscribes";
}

TEST_F(CircularTextWarpTest, FontChangeRenewsAtOnceOnThePositionsAsTheyStand) {
  RichTextLabel& label = MakeLabel("x");
  ReplaceLayout(label, SyntheticGeometry({{Box(-5, 0, 5, 10), true, 0, 1.0f, -6.0f, 6.0f}}));
  AddCircle(label, {false, 0.0f, 100.0f});
  engine.RunFrames(2);
  // Fixes the starting point of the table below, whose heights of 200 and 300 build on a letter
  // already standing at 100.
  ASSERT_EQ(CornersOf(label.textGeometry(), 0), Box(-5, 100, 5, 110));
  const long layouts = label.layoutCount();
  const long meshUpdates = label.meshUpdateCount();

  // Without a fresh layout the pass starts from the letter as placed: it stands it on height 0 from its
  // bottom at 100, then moves it out by that height again, to 200; the next notification to 300.
  const struct {
    bool cleared;
    Corners expected;
  } cases[] = {{true, Box(-5, 200, 5, 210)}, {false, Box(-5, 300, 5, 310)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cleared ? "glyph data cleared" : "not cleared");
    engine.textEvents().RaiseFontChanged(c.cleared, nullptr);
    ExpectCornersNear(CornersOf(label.textGeometry(), 0), c.expected, 1e-4f);
    EXPECT_EQ(label.textGeometry().subMeshes[0].mesh.positions, label.textGeometry().subMeshes[0].positions)
        << "pushed to the mesh";
  }
  EXPECT_EQ(label.layoutCount(), layouts) << "no regeneration";
  EXPECT_EQ(label.meshUpdateCount(), meshUpdates + 2) << "one push per notification";
}

TEST_F(CircularTextWarpTest, EmptyTextPushesNothing) {
  RichTextLabel& label = MakeLabel("");
  CircularTextWarp& circle = AddCircle(label);
  engine.RunFrames(2);
  const long meshUpdates = label.meshUpdateCount();
  // Forces a regeneration although nothing changed, so that the count below tells the label's own
  // mesh update from a push by the circle.
  circle.SetNeedsUpdate();
  engine.RunFrame();
  EXPECT_EQ(label.meshUpdateCount(), meshUpdates + 1) << "only the regeneration's own";
}

TEST_F(CircularTextWarpTest, BareObjectGetsALabelAndADestroyedLabelIsLeftAlone) {
  SceneObject& bare = engine.screen().CreateObject("bare");
  // The object has no label yet, and adding the circle has to supply one.
  CircularTextWarp& circle = bare.AddComponent<CircularTextWarp>();
  RichTextLabel* label = bare.FindComponent<RichTextLabel>();
  ASSERT_NE(label, nullptr);
  label->SetText("Quillora");
  engine.RunFrame();
  EXPECT_NE(label->margins(), Vector4D{});

  RichTextLabel& bystander = MakeLabel("Other");
  bystander.Regenerate();
  const Vector4D bystanderMargins = bystander.margins();
  const long bystanderLayouts = bystander.layoutCount();
  DestroyComponent(*label);
  // Counting starts after the label is destroyed and the bystander regenerated, so 0 at the end
  // means that nothing below laid out any label.
  CountTextChanges();
  engine.RunFrame();  // releases it
  circle.SetNeedsUpdate();
  engine.RunFrame();
  engine.textEvents().RaiseFontChanged(false, nullptr);
  circle.SetEnabled(false);  // would regenerate a live label
  circle.SetEnabled(true);
  engine.RunFrame();
  EXPECT_EQ(textChanges, 0) << "no label was regenerated";
  EXPECT_EQ(bare.FindComponent<RichTextLabel>(), nullptr) << "no label is added in its place";
  EXPECT_EQ(bystander.layoutCount(), bystanderLayouts) << "nor is another label taken up";
  EXPECT_EQ(bystander.margins(), bystanderMargins);
}

}  // namespace
}  // namespace quillora
