/*
 * Drives a Toggle through taps and frames and checks what a user would see: its state, its change
 * notification, the knob's place and the colours drawn. The fixture builds one row, counts
 * notifications in changes and runs a frame; the tests then tap screen points or call the setters
 * directly. A tap notifies the listener, while SetIsOn changes the state without a notification.
 */
#include "engine/ui/controls/toggle.h"

#include <gtest/gtest.h>

#include "engine/ui/controls/control_style.h"
#include "engine/ui/controls/controls_scene.h"

namespace quillora {
namespace {

// A "Bold" row over x 90..990, y 1400..1520, with its switch at the right end.
class ToggleTest : public ::testing::Test, protected testing::ControlsScene {
 protected:
  void SetUp() override {
    toggle = &Area("Bold", {90.0f, 1400.0f, 900.0f, 120.0f}).AddComponent<Toggle>([](Toggle& t) {
      t.SetText("Bold");
    });
    toggle->changed.AddListener([this] { ++changes; });
    engine.RunFrame();
  }
  // The knob's middle in screen pixels.
  Vector2D Knob() const {
    const SceneObject& o = toggle->knob().sceneObject();
    const Vector3D c = o.TransformPoint({0.0f, 0.0f, 0.0f});
    return {c.x, c.y};
  }

  static constexpr Vector2D kOnSwitch{915.0f, 1460.0f};
  static constexpr Vector2D kOnLabel{200.0f, 1460.0f};
  Toggle* toggle = nullptr;
  int changes = 0;
};

TEST_F(ToggleTest, ATapAnywhereOnTheRowFlipsItAndSaysSo) {
  EXPECT_FALSE(toggle->isOn());
  Tap(kOnSwitch);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(changes, 1);
  Tap(kOnLabel);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes, 2);
  // 540 lies within the row's x range, so the height alone rules this tap out: 1600 is past the
  // top edge at 1520.
  Tap({540.0f, 1600.0f});
  EXPECT_EQ(changes, 2) << "above the row";
  toggle->SetIsOn(true);
  EXPECT_EQ(changes, 2) << "not for SetIsOn";
}

TEST_F(ToggleTest, TheKnobAndTrackShowTheState) {
  const Vector2D off = Knob();
  const auto offShot = Render();
  toggle->SetIsOn(true);
  // The knob's place and the picture are read after a frame has run with the new state.
  engine.RunFrame();
  const Vector2D on = Knob();
  const auto onShot = Render();
  SavePicture(*offShot, "toggle-off");
  SavePicture(*onShot, "toggle-on");
  EXPECT_GT(on.x, off.x + 50.0f) << "the knob moves right";
  EXPECT_EQ(on.y, off.y);
  EXPECT_LE(on.x, 990.0f - 8.0f) << "and stays inside the switch";
  // The track's left end: grey while off, accent while on; the knob is white over both.
  EXPECT_EQ(PixelAt(*onShot, 990.0f - Toggle::kSwitchWidth + 4.0f, 1460.0f),
            RgbaColour32(control_style::kAccent));
  // x 986 is at the end away from the knob while off, so the track's own colour shows there.
  EXPECT_EQ(PixelAt(*offShot, 990.0f - 4.0f, 1460.0f), RgbaColour32(control_style::kOutline));
  EXPECT_EQ(PixelAt(*onShot, on.x, on.y), RgbaColour32(control_style::kSurface));
  EXPECT_EQ(PixelAt(*offShot, off.x, off.y), RgbaColour32(control_style::kSurface));
}

TEST_F(ToggleTest, AToggleThatIsNotInteractableIgnoresTaps) {
  toggle->SetInteractable(false);
  Tap(kOnSwitch);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(toggle->label().colour(), control_style::kDisabledText);
}

}  // namespace
}  // namespace quillora
