// Per-frame effects on a warm label allocate nothing: the label's layout reuses its storage and the
// effects keep theirs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "platform/scene_object.h"
#include "support/alloc_counter.h"
#include "text_effects/circular_text_warp.h"
#include "text_effects/inclination_text.h"
#include "text_effects/tattoo_effect_up.h"

namespace quillora {
namespace {

using Dralune::CircularTextWarp;

constexpr const char* kText =
    "The quick brown fox jumps over the lazy dog.\nPack my box with five dozen liquor jugs, 0123456789!";

class WarmFramesTest : public testing::EffectTest {};

TEST_F(WarmFramesTest, EveryPerFrameEffectAllocatesNothingOnceWarm) {
  struct Case {
    const char* what;
    std::function<void(RichTextLabel&)> add;
    bool regenerateDirectly;  // the circle alone is idle between changes: drive it by regenerating
  };
  const Case cases[] = {
      {"InclinationText", [](RichTextLabel& l) { l.sceneObject().AddComponent<InclinationText>(); }, false},
      {"InclinationText per line",
       [](RichTextLabel& l) {
         l.sceneObject().AddComponent<InclinationText>(
             [](InclinationText& e) { e.scaleFirstLastPerLine = true; });
       },
       false},
      {"CircularTextWarp", [](RichTextLabel& l) { l.sceneObject().AddComponent<CircularTextWarp>(); }, true},
      {"CircularTextWarp under InclinationText",
       [](RichTextLabel& l) {
         l.sceneObject().AddComponent<CircularTextWarp>();
         l.sceneObject().AddComponent<InclinationText>();
       },
       false},
      {"TattooEffectUp",
       [](RichTextLabel& l) {
         l.sceneObject().AddComponent<TattooEffectUp>([&](TattooEffectUp& e) { e.textComponent = &l; });
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.screen().DestroyAll();
    RichTextLabel& label = MakeLabel(kText);
    c.add(label);
    const auto step = [&] {
      if (c.regenerateDirectly) label.Regenerate();
      engine.RunFrame();
    };
    for (int i = 0; i < 5; ++i) step();
    const long layouts = label.layoutCount();
    ::quillora::testing::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) step();
    const std::size_t allocations = counter.count();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(label.layoutCount() - layouts, 100) << "one regeneration per frame";
  }
}

// A short text through the circle, as the program shows it: read clockwise from the top, each letter
// stands on the circle at its own height above the line, and the inclined text is centred about y = 0.
TEST_F(WarmFramesTest, AShortTextReadsClockwiseOnTheCircleAndTheInclinedOneIsCentred) {
  RichTextLabel& inclined = MakeLabel("Quillora", "inclined");
  inclined.sceneObject().AddComponent<InclinationText>();
  // One line high, so the letters' bottoms sit near y = 0 and end near the circle itself.
  RichTextLabel& circled = MakeLabel("Quillora", "circled", 800.0f, 44.0f);
  circled.SetAlignment(TextAlignment::Centre);  // the text's middle at x = 0 lands at the top
  circled.sceneObject().AddComponent<CircularTextWarp>([](CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 100.0f});
  });
  engine.RunFrames(2);
  RichTextLabel& plain = MakeLabel("Quillora", "plain", 800.0f, 44.0f);
  plain.SetAlignment(TextAlignment::Centre);
  plain.SetMargins(circled.margins());
  plain.Regenerate();

  const TextGeometry& g = circled.textGeometry();
  std::vector<float> angles;  // of each letter's bottom-edge midpoint, degrees counter-clockwise from +x
  for (std::size_t i = 0; i < g.characters.size(); ++i) {
    if (!g.characters[i].visible) continue;
    SCOPED_TRACE(::testing::Message() << "letter " << i);
    const testing::Corners q = testing::CornersOf(g, i);
    const Vector3D mid = (q[0] + q[3]) * 0.5f;
    EXPECT_NEAR(std::hypot(mid.x, mid.y), 100.0f + testing::CornersOf(plain.textGeometry(), i)[0].y, 1e-3f);
    angles.push_back(std::atan2(mid.y, mid.x) * 57.29578f);
  }
  ASSERT_EQ(angles.size(), 8u);
  for (std::size_t k = 1; k < angles.size(); ++k) EXPECT_LT(angles[k], angles[k - 1]) << "letter " << k;
  EXPECT_GT(angles.front(), 90.0f) << "the first half left of the top";
  EXPECT_LT(angles.back(), 90.0f) << "the second half right of it";

  float lo = INFINITY;
  float hi = -INFINITY;
  for (const testing::Corners& q : testing::VisibleQuads(inclined.textGeometry())) {
    for (const Vector3D& p : q) {
      lo = std::fmin(lo, p.y);
      hi = std::fmax(hi, p.y);
    }
  }
  EXPECT_GT(hi, 0.0f);
  EXPECT_NEAR(lo, -hi, 1e-3f);
}

}  // namespace
}  // namespace quillora
