/*
 * Checks how a slider turns pointer positions into values and values into pixels. The fixture
 * places a slider with a range of 0 to 100 at 20 and counts its change events; At maps a share of
 * the track to a screen x, so expected values follow directly from where a test touches. Changes
 * made by the pointer raise the event, while those made through the setters do not. The remaining
 * tests cover range and rounding rules, odd floating-point input and a slider that is switched
 * off.
 */
#include "engine/ui/controls/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/controls/control_style.h"
#include "engine/ui/controls/controls_scene.h"

namespace quillora {
namespace {

// A slider over x 90..990, y 1000..1100: its track runs from x 122 to 958, half a handle in from each end.
class SliderTest : public ::testing::Test, protected testing::ControlsScene {
 protected:
  void SetUp() override {
    // Range and value are set while the component is being added, before the listener exists.
    slider = &Area("Radius", {90.0f, 1000.0f, 900.0f, 100.0f}).AddComponent<Slider>([](Slider& s) {
      s.SetRange(0.0f, 100.0f);
      s.SetValue(20.0f);
    });
    slider->changed.AddListener([this] { ++changes; });
    engine.RunFrame();
  }
  static constexpr float kTrackLeft = 122.0f;
  // From 122 to 958, so At(0.5f) is 122 + 418 = 540, the middle of the slider's area.
  static constexpr float kTrackWidth = 836.0f;
  static float At(float share) { return kTrackLeft + kTrackWidth * share; }

  Slider* slider = nullptr;
  int changes = 0;
};

TEST_F(SliderTest, ATapOnTheTrackPutsTheValueThere) {
  struct Case {
    const char* name;
    float x;
    float value;
  };
  // The last two cases touch the slider outside its track, at x 100 before 122 and x 985 after
  // 958, so their values are held at the bounds.
  const Case cases[] = {
      {"the middle", At(0.5f), 50.0f},
      {"a quarter", At(0.25f), 25.0f},
      {"the right end of the track", At(1.0f), 100.0f},
      {"the left end of the track", At(0.0f), 0.0f},
      {"beside the track, still on the slider", 100.0f, 0.0f},
      {"near the right edge of the slider", 985.0f, 100.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // No case expects 60, so each tap is a real change and must raise exactly one event.
    slider->SetValue(60.0f);
    changes = 0;
    Tap({k.x, 1050.0f});
    EXPECT_NEAR(slider->value(), k.value, 0.01f);
    EXPECT_EQ(changes, 1);
  }
  // The last case left the value at 100 and the count at 1, so this tap on the right end changes
  // nothing.
  Tap({At(1.0f), 1050.0f});
  EXPECT_EQ(changes, 1) << "a tap that leaves the value as it was raises nothing";
  Tap({540.0f, 1200.0f});
  EXPECT_EQ(slider->value(), 100.0f) << "a tap above the slider";
}

// The value goes from 20 to 50, 75, 100 and 10, one event per step, which gives the four changes
// counted below. Once pressed, only the pointer's x matters, even when it is far above the slider.
TEST_F(SliderTest, ADragMovesTheValueAlsoOffTheSlider) {
  pointer().MoveTo(At(0.5f), 1050.0f);
  pointer().Press();
  engine.RunFrame();
  EXPECT_NEAR(slider->value(), 50.0f, 0.01f);
  pointer().MoveTo(At(0.75f), 1500.0f);  // up and away from the slider, still held
  engine.RunFrame();
  EXPECT_NEAR(slider->value(), 75.0f, 0.01f);
  pointer().MoveTo(2000.0f, 1500.0f);
  engine.RunFrame();
  EXPECT_EQ(slider->value(), 100.0f) << "held at the bound";
  pointer().MoveTo(At(0.1f), 1050.0f);
  // The move and the release fall in the same frame, and the value must still take the final
  // position.
  pointer().Release();
  engine.RunFrame();
  EXPECT_NEAR(slider->value(), 10.0f, 0.01f);
  EXPECT_EQ(changes, 4);

  pointer().MoveTo(At(0.9f), 1050.0f);
  engine.RunFrame();
  EXPECT_NEAR(slider->value(), 10.0f, 0.01f) << "moving without a press changes nothing";
}

TEST_F(SliderTest, TheHandleAndFillShowTheValue) {
  slider->SetValue(75.0f);
  engine.RunFrame();
  const auto shot = Render();
  SavePicture(*shot, "slider");
  const RgbaColour32 accent(control_style::kAccent);
  // The handle is a ring: 25 pixels left of its middle shows the accent colour, while its middle
  // shows the surface colour.
  EXPECT_EQ(PixelAt(*shot, At(0.75f) - 25.0f, 1050.0f), accent) << "the handle's edge";
  EXPECT_EQ(PixelAt(*shot, At(0.75f), 1050.0f), RgbaColour32(control_style::kSurface)) << "its centre";
  EXPECT_EQ(PixelAt(*shot, At(0.3f), 1050.0f), accent) << "the filled part";
  EXPECT_EQ(PixelAt(*shot, At(0.9f), 1050.0f), RgbaColour32(control_style::kOutline))
      << "the rest of the track";
  // Within the slider's area, which reaches up to y 1100, but above the drawn track.
  EXPECT_EQ(PixelAt(*shot, At(0.9f), 1085.0f), RgbaColour32(kBackground)) << "the hit area is not drawn";
}

TEST_F(SliderTest, ValuesAreKeptInTheRangeAndWholeWhenAsked) {
  struct Case {
    const char* name;
    float min;
    float max;
    bool whole;
    float set;
    float expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A half rounds up, 2.5 to 3. In the range 0.2 to 0.8, rounding 0.6 would give 1, which lies
  // outside, so the minimum stands in. Positive infinity is held to the maximum, but a NaN leaves
  // the value at 5.
  const Case cases[] = {
      {"inside", 0, 10, false, 2.5f, 2.5f},
      {"below", 0, 10, false, -3, 0},
      {"above", 0, 10, false, 30, 10},
      {"an infinity", 0, 10, false, inf, 10},
      {"not a number keeps the value", 0, 10, false, nan, 5},
      {"rounded", 0, 10, true, 2.5f, 3},
      {"rounded within a range of fractions", 0.5f, 9.5f, true, 9.4f, 9},
      {"a range with no whole number keeps its minimum", 0.2f, 0.8f, true, 0.6f, 0.2f},
      {"a range upside down is turned round", 10, 0, false, 7, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Rounding is switched off first so that the previous case cannot affect the reset to 5, the
    // value the NaN case expects to find again.
    slider->SetWholeNumbers(false);
    slider->SetRange(0, 10);
    slider->SetValue(5);
    slider->SetRange(k.min, k.max);
    slider->SetWholeNumbers(k.whole);
    slider->SetValue(k.set);
    EXPECT_FLOAT_EQ(slider->value(), k.expected);
    EXPECT_LE(slider->minValue(), slider->maxValue());
  }
  slider->SetRange(0, 10);
  // A range with a bound that is not finite is refused as a whole: neither the 5 here nor the 0 in
  // the next call is taken over alone.
  slider->SetRange(nan, 5);
  slider->SetRange(0, inf);
  EXPECT_EQ(slider->minValue(), 0.0f) << "refused";
  EXPECT_EQ(slider->maxValue(), 10.0f);
  EXPECT_EQ(changes, 0) << "nothing the screen sets is a change by the user";
}

TEST_F(SliderTest, WholeNumbersFromThePointer) {
  // The value 20 no longer fits and becomes 5, so both taps below are changes.
  slider->SetRange(1, 5);
  slider->SetWholeNumbers(true);
  // 1 + 0.6 * 4 = 3.4 rounds down to 3; at 0.65 the result is 3.6, which rounds up to 4.
  Tap({At(0.6f), 1050.0f});  // 3.4
  EXPECT_EQ(slider->value(), 3.0f);
  Tap({At(0.65f), 1050.0f});  // 3.6
  EXPECT_EQ(slider->value(), 4.0f);
  EXPECT_EQ(changes, 2);
}

TEST_F(SliderTest, ASliderThatIsNotInteractableIgnoresThePointer) {
  slider->SetInteractable(false);
  // This tap would set 90 if the slider took it.
  Tap({At(0.9f), 1050.0f});
  EXPECT_EQ(slider->value(), 20.0f);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace quillora
