/*
 * Checks where TattooEffectUp moves the four corners of a letter when the engine runs a frame. The
 * geometry tests mostly lay out the same text twice, in a plain label and in one the effect points
 * at, and compare the two, so the expected lifts do not depend on the font. The remaining tests
 * cover repeated frames, empty text and a label that is missing or destroyed. Corners are indexed
 * 0 bottom-left, 1 top-left, 2 top-right and 3 bottom-right.
 */
#include "text_effects/tattoo_effect_up.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect_fixture.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

using testing::Corners;
using testing::CornersOf;

constexpr float kFlat = NAN;  // the top-right corner takes the new top-left height

class TattooEffectUpTest : public testing::EffectTest {
 protected:
  template <class Configure>
  TattooEffectUp& AddArch(RichTextLabel& label, Configure&& configure) {
    // The label is assigned before the test's own settings are applied, and both happen before the
    // first frame runs.
    return engine.screen().CreateObject("arch").AddComponent<TattooEffectUp>([&](TattooEffectUp& e) {
      e.textComponent = &label;
      std::forward<Configure>(configure)(e);
    });
  }
};

// The profiles alone: unit multipliers, no growth of the end letters, no added scale.
void ProfilesOnly(TattooEffectUp& e) {
  e.Scale = e.Scale2 = 0.0f;
  e.Curve = e.Curve2 = 1.0f;
  e.FScale = e.LScale = 0.0f;
}

TEST_F(TattooEffectUpTest, ProfilesDependOnlyOnVertexIndices) {
  struct Case {
    const char* what;
    const char* text;
    float offset;
    bool invert, invert2;
    // Counts all characters of the text, spaces included. In "AB DE" number 3 is the D, whose
    // expected heights are those of vertices 8 to 11: the space takes no vertices but still counts
    // towards the half of 10.
    int character;
    float topLeftLift, topRightLift;  // added to the plain heights
    float bottomLeft, bottomRight;    // set outright
  };
  // Heights follow from vertex indices. With five letters the half is 10, and letter i has
  // vertices 4i to 4i + 3. At offset 0 the rising side uses the index and the falling side 20
  // minus the index; right corners add 2.24 when rising and subtract it when falling. Letter 0
  // rises: top-left 1, top-right 2 + 2.24 = 4.24, bottom-right 3 + 2.24 = 5.24. Letter 3 falls:
  // top-left 20 - 13 = 7, top-right 20 - 14 - 2.24 = 3.76. Inverting takes 20 off the rising side,
  // so 1 becomes -19.
  const Case cases[] = {
      {"five letters", "ABCDE", 0.0f, false, false, 0, 1.0f, 4.24f, 0.0f, 5.24f},
      {"five letters", "ABCDE", 0.0f, false, false, 1, 5.0f, 8.24f, 4.0f, 9.24f},
      {"five letters, middle: its bottom-left test compares 10 with 10", "ABCDE", 0.0f, false, false, 2, 9.0f,
       kFlat, 12.0f, 12.0f},
      {"five letters", "ABCDE", 0.0f, false, false, 3, 7.0f, 3.76f, 8.0f, 2.76f},
      {"five letters", "ABCDE", 0.0f, false, false, 4, 3.0f, -0.24f, 4.0f, -1.24f},
      {"four letters: no middle", "ABCD", 0.0f, false, false, 2, 7.0f, 3.76f, 8.0f, 2.76f},
      {"offset 1: no middle rule", "ABCDE", 1.0f, false, false, 2, 9.0f, 12.24f, 8.0f, 7.76f},
      {"offset -1: no middle rule", "ABCDE", -1.0f, false, false, 2, 9.0f, 6.76f, 11.0f, 5.76f},
      {"offset 0.5: still flat", "ABCDE", 0.5f, false, false, 2, 9.0f, kFlat, 8.0f, 8.0f},
      {"both inverted", "ABCDE", 0.0f, true, true, 0, -19.0f, -15.76f, -20.0f, -14.76f},
      {"both inverted, middle", "ABCDE", 0.0f, true, true, 2, -11.0f, kFlat, -12.0f, -12.0f},
      {"top inverted only", "ABCDE", 0.0f, true, false, 0, -19.0f, -15.76f, 0.0f, 5.24f},
      {"bottom inverted only", "ABCDE", 0.0f, false, true, 0, 1.0f, 4.24f, -20.0f, -14.76f},
      {"middle character a space: nothing flat", "AB DE", 0.0f, false, false, 3, 9.0f, 7.76f, 12.0f, 6.76f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << ", character " << c.character);
    engine.screen().DestroyAll();
    RichTextLabel& plain = MakeLabel(c.text, "plain");
    RichTextLabel& label = MakeLabel(c.text, "arched");
    AddArch(label, [&](TattooEffectUp& e) {
      ProfilesOnly(e);
      e.offset = c.offset;
      e.Invert = c.invert;
      e.Invert2 = c.invert2;
    });
    engine.RunFrame();
    const auto i = static_cast<std::size_t>(c.character);
    const Corners b = CornersOf(plain.textGeometry(), i);
    const Corners w = CornersOf(label.textGeometry(), i);
    EXPECT_NEAR(w[1].y - b[1].y, c.topLeftLift, 1e-4f);
    // NaN compares unequal to everything, itself included, so the flat marker has to be caught
    // here; passed on to EXPECT_NEAR it would fail whatever the height.
    if (std::isnan(c.topRightLift)) {
      EXPECT_EQ(w[2].y, w[1].y);
    } else {
      EXPECT_NEAR(w[2].y - b[2].y, c.topRightLift, 1e-4f);
    }
    EXPECT_NEAR(w[0].y, c.bottomLeft, 1e-5f);
    EXPECT_NEAR(w[3].y, c.bottomRight, 1e-5f);
    for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(w[j].x, b[j].x) << "no growth, no sideways move";
    EXPECT_EQ(label.textGeometry().subMeshes[0].mesh.positions, label.textGeometry().subMeshes[0].positions)
        << "pushed to the mesh";
  }
}

TEST_F(TattooEffectUpTest, EndCharactersWidenOnlyWhenTheyAreLetters) {
  struct Case {
    const char* text;
    int character;
    float left, right;  // x change of the left and right corners, in aspect ratios
  };
  // FScale 2 and LScale 3: first -1.5 and +0.5 times 2, last -0.5 and +1.5 times 3.
  const Case cases[] = {
      {"AB", 0, -3.0f, 1.0f},  {"AB", 1, -1.5f, 4.5f}, {"A", 0, -4.5f, 5.5f},  // both widenings
      {" AB ", 1, 0.0f, 0.0f},  // a leading space is the first character
      {" AB ", 2, 0.0f, 0.0f},  // and a trailing one the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.text << "', character " << c.character);
    engine.screen().DestroyAll();
    RichTextLabel& plain = MakeLabel(c.text, "plain");
    RichTextLabel& label = MakeLabel(c.text, "arched");
    AddArch(label, [](TattooEffectUp& e) {
      ProfilesOnly(e);
      e.FScale = 2.0f;
      e.LScale = 3.0f;
    });
    engine.RunFrame();
    const auto i = static_cast<std::size_t>(c.character);
    const float aR = plain.textGeometry().characters[i].aspectRatio;
    const Corners b = CornersOf(plain.textGeometry(), i);
    const Corners w = CornersOf(label.textGeometry(), i);
    EXPECT_NEAR(w[0].x - b[0].x, c.left * aR, 1e-4f);
    EXPECT_NEAR(w[1].x - b[1].x, c.left * aR, 1e-4f);
    EXPECT_NEAR(w[2].x - b[2].x, c.right * aR, 1e-4f);
    EXPECT_NEAR(w[3].x - b[3].x, c.right * aR, 1e-4f);
  }
}

TEST_F(TattooEffectUpTest, SingleLetterGetsBothEndLiftsAndAFlatTopAndBottom) {
  RichTextLabel& plain = MakeLabel("A", "plain");
  RichTextLabel& label = MakeLabel("A", "arched");
  AddArch(label, [](TattooEffectUp& e) {
    ProfilesOnly(e);
    e.FScale = 2.0f;
    e.LScale = 3.0f;
  });
  engine.RunFrame();
  const Corners b = CornersOf(plain.textGeometry(), 0);
  const Corners w = CornersOf(label.textGeometry(), 0);
  // halfV = 2: top-left lifted by 2 + 3 and then by index 1; bottom on the falling side, 2 + (2 - 0).
  EXPECT_NEAR(w[1].y - b[1].y, 6.0f, 1e-4f);
  // The single letter is also the middle one, so its right corners take the heights of the left
  // ones exactly, without the 2.24.
  EXPECT_EQ(w[2].y, w[1].y);
  EXPECT_EQ(w[0].y, 4.0f);
  EXPECT_EQ(w[3].y, 4.0f);
}

TEST_F(TattooEffectUpTest, StoredInclinationIsResetBeforeTheFirstFrame) {
  RichTextLabel& plain = MakeLabel("ABCDE", "plain");
  RichTextLabel& label = MakeLabel("ABCDE", "arched");
  AddArch(label, [](TattooEffectUp& e) {
    ProfilesOnly(e);
    // The stored 5 must leave no trace: letter 0 still gets 2 + 2.24 at the top right and 3 + 2.24
    // at the bottom right.
    e.LoadStoredValues({5.0f});
  });
  engine.RunFrame();
  EXPECT_NEAR(CornersOf(label.textGeometry(), 0)[2].y - CornersOf(plain.textGeometry(), 0)[2].y, 4.24f,
              1e-4f);
  EXPECT_NEAR(CornersOf(label.textGeometry(), 0)[3].y, 5.24f, 1e-5f);
}

TEST_F(TattooEffectUpTest, EveryFrameStartsFromAFreshLayout) {
  RichTextLabel& label = MakeLabel("Quillora");
  AddArch(label, [](TattooEffectUp& e) { e.Curve = 1.0f; });
  engine.RunFrame();
  // A copy, so that later frames cannot change it. An effect that lifted its own previous result
  // would drift further with each of the three frames that follow.
  const std::vector<Vector3D> first = label.textGeometry().subMeshes[0].positions;
  engine.RunFrames(3);
  EXPECT_EQ(label.textGeometry().subMeshes[0].positions, first);
}

TEST_F(TattooEffectUpTest, EmptyTextStillPushesEverySubMesh) {
  RichTextLabel& label = MakeLabel("");
  AddArch(label, [](TattooEffectUp&) {});
  engine.RunFrame();
  // Read after the first frame, so the updates of setting up stay out of the difference. The
  // second frame must add one per sub-mesh and one more, even with no letters to move.
  const long meshUpdates = label.meshUpdateCount();
  engine.RunFrame();
  EXPECT_EQ(label.meshUpdateCount() - meshUpdates, 1 + label.textGeometry().subMeshCount());
}

TEST_F(TattooEffectUpTest, WithoutALiveLabelTheFrameDoesNothing) {
  testing::LogCapture log;
  engine.screen().CreateObject("unassigned").AddComponent<TattooEffectUp>();
  RichTextLabel& label = MakeLabel("Quillora");
  AddArch(label, [](TattooEffectUp&) {});
  RichTextLabel& bystander = MakeLabel("Other", "other");
  engine.RunFrame();
  // These baselines are read once a frame has run with both labels alive, and the positions are
  // copied, so a later change to the bystander would show.
  const long bystanderLayouts = bystander.layoutCount();
  const long bystanderMeshUpdates = bystander.meshUpdateCount();
  const std::vector<Vector3D> bystanderPositions = bystander.textGeometry().subMeshes[0].positions;
  DestroyComponent(label);
  CountTextChanges();
  engine.RunFrames(3);  // the first releases it
  EXPECT_EQ(textChanges, 0) << "neither the unassigned nor the orphaned effect regenerates a label";
  EXPECT_EQ(bystander.layoutCount(), bystanderLayouts) << "the effect does not look for a label";
  EXPECT_EQ(bystander.meshUpdateCount(), bystanderMeshUpdates);
  EXPECT_EQ(bystander.textGeometry().subMeshes[0].positions, bystanderPositions);
  // A missing label is passed over in silence here, whereas RemoveNewlines logs an error on each
  // call.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace quillora
