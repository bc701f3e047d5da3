// Per-frame effects on a warm label allocate nothing: the label's layout reuses its storage and the
// effects keep theirs.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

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

// Prints the warped corners of a short text, for showing the effects without a window.
TEST_F(WarmFramesTest, PrintsTheWarpedPositionsOfAShortText) {
  RichTextLabel& inclined = MakeLabel("Quillora", "inclined");
  inclined.sceneObject().AddComponent<InclinationText>();
  // One line high, so the letters' bottoms sit near y = 0 and end near the circle itself.
  RichTextLabel& circled = MakeLabel("Quillora", "circled", 800.0f, 44.0f);
  circled.SetAlignment(TextAlignment::Centre);  // the text's middle at x = 0 lands at the top
  circled.sceneObject().AddComponent<CircularTextWarp>([](CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 100.0f});
  });
  engine.RunFrames(2);
  for (RichTextLabel* label : {&inclined, &circled}) {
    std::printf("%s (BL, TL, TR, BR per letter):\n", label->sceneObject().name().c_str());
    const TextGeometry& g = label->textGeometry();
    for (std::size_t i = 0; i < g.characters.size(); ++i) {
      if (!g.characters[i].visible) continue;
      const testing::Corners q = testing::CornersOf(g, i);
      std::printf("  %c", static_cast<char>(g.characters[i].character));
      for (const Vector3D& p : q)
        std::printf("  (%9.3f, %9.3f)", static_cast<double>(p.x), static_cast<double>(p.y));
      std::printf("\n");
    }
    EXPECT_TRUE(testing::AllFinite(g));
  }
}

}  // namespace
}  // namespace quillora
