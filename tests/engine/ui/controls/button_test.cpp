/*
 * Drives a button through simulated pointer input and checks its clicks, its colours and the
 * placing of its label. The fixture builds a fresh scene for each test and counts clicks through a
 * listener. Pointer moves, presses and releases take effect when a frame runs, so the tests run
 * one before they look at the outcome. Some tests also render the screen, to compare pixels and
 * save pictures.
 */
#include "engine/ui/controls/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/controls/controls_scene.h"

namespace quillora {
namespace {

// A button at x 240..840, y 800..960 of the phone screen, counting its clicks.
class ButtonTest : public ::testing::Test, protected testing::ControlsScene {
 protected:
  void SetUp() override {
    object = &Area("Save", {240.0f, 800.0f, 600.0f, 160.0f});
    button = &object->AddComponent<Button>([](Button& b) { b.SetText("Save"); });
    button->clicked.AddListener([this] { ++clicks; });
    engine.RunFrame();
  }

  // The centre of the button: 240 + 600 / 2 and 800 + 160 / 2.
  static constexpr Vector2D kOn{540.0f, 880.0f};
  // The same x, but 500 below the button's lower edge, as y grows upwards.
  static constexpr Vector2D kOff{540.0f, 300.0f};
  SceneObject* object = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnlyForAPressAndAReleaseOverIt) {
  struct Case {
    const char* name;
    std::vector<Vector2D> path;  // pressed at the first point, released at the last, a frame between each
    int clicks;
  };
  // Only the first and last points decide: leaving in between does not cancel the press, and the
  // return may be to another spot, here 300, 810. The point 240, 960 is the top left corner, so
  // the bounds include their edges.
  const Case cases[] = {
      {"tap", {kOn, kOn}, 1},
      {"pressed on it, released elsewhere", {kOn, kOff}, 0},
      {"pressed elsewhere, released on it", {kOff, kOn}, 0},
      {"leaves while held and comes back", {kOn, kOff, {300.0f, 810.0f}}, 1},
      {"on its very edge", {{240.0f, 960.0f}, {240.0f, 960.0f}}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one button and one counter, so each must start from zero.
    clicks = 0;
    pointer().MoveTo(k.path.front());
    pointer().Press();
    engine.RunFrame();
    for (std::size_t i = 1; i < k.path.size(); ++i) {
      pointer().MoveTo(k.path[i]);
      engine.RunFrame();
    }
    pointer().Release();
    engine.RunFrame();
    EXPECT_EQ(clicks, k.clicks);
  }
}

TEST_F(ButtonTest, ShowsThePressedLookOnlyWhileHeldOverIt) {
  const ButtonColours& c = button->colours();
  EXPECT_EQ(button->image().colour(), c.normal);
  pointer().MoveTo(kOn);
  pointer().Press();
  engine.RunFrame();
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(button->image().colour(), c.pressed);
  // Has to be captured before the pointer moves off, while the pressed colour is still showing.
  const auto held = Render();
  SavePicture(*held, "button-pressed");

  pointer().MoveTo(kOff);
  engine.RunFrame();
  EXPECT_FALSE(button->pressed()) << "dragged off while held";
  EXPECT_EQ(button->image().colour(), c.normal);
  pointer().MoveTo(kOn);
  engine.RunFrame();
  EXPECT_TRUE(button->pressed()) << "back over it, still held";
  pointer().Release();
  engine.RunFrame();
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(button->image().colour(), c.normal);

  const auto released = Render();
  SavePicture(*released, "button");
  // Left of the label, where only the image is drawn.
  EXPECT_EQ(PixelAt(*held, 260.0f, 820.0f), RgbaColour32(c.pressed));
  EXPECT_EQ(PixelAt(*released, 260.0f, 820.0f), RgbaColour32(c.normal));
  // x 230 is 10 pixels left of the button's edge at 240.
  EXPECT_EQ(PixelAt(*released, 230.0f, 820.0f), RgbaColour32(kBackground)) << "nothing outside the button";
}

TEST_F(ButtonTest, ADisabledButtonLooksDisabledAndNeverClicks) {
  button->SetInteractable(false);
  // Read without running a frame: the new colours must be in place as soon as SetInteractable
  // returns.
  EXPECT_EQ(button->image().colour(), button->colours().disabled);
  EXPECT_EQ(button->label().colour(), button->colours().disabledText);
  pointer().MoveTo(kOn);
  pointer().Press();
  engine.RunFrame();
  EXPECT_FALSE(button->pressed()) << "no pressed look either";
  pointer().Release();
  engine.RunFrame();
  EXPECT_EQ(clicks, 0);
  SavePicture(*Render(), "button-disabled");

  button->SetInteractable(true);
  // Tap presses and releases before its single frame, so this also covers a whole click that falls
  // within one frame.
  Tap(kOn);
  EXPECT_EQ(clicks, 1) << "enabled again";
}

TEST_F(ButtonTest, AButtonSwitchedOffOrHiddenIsNotClicked) {
  button->SetEnabled(false);
  Tap(kOn);
  // Enabled again first, so that the second tap is stopped by the inactive object alone.
  button->SetEnabled(true);
  object->SetObjectActive(false);
  Tap(kOn);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, TheLabelSitsInTheMiddleOfTheButton) {
  RichTextLabel& label = button->label();
  EXPECT_EQ(label.text(), "Save");
  button->SetText("Save to gallery");
  engine.RunFrame();
  EXPECT_EQ(label.text(), "Save to gallery");
  ASSERT_EQ(label.textGeometry().lineCount(), 1);
  // The label's space is centred on the button's: the text's box should be too, give or take the
  // difference between the font's ascent and descent and the letters' own.
  const TextBounds bounds = label.textBounds();
  EXPECT_NEAR(bounds.center.x, 0.0f, 2.0f);
  EXPECT_NEAR(bounds.center.y, 0.0f, 12.0f);
  // An empty box at the origin would pass both centre checks; this one rules it out.
  EXPECT_GT(bounds.extents.y, 10.0f);
}

}  // namespace
}  // namespace quillora
