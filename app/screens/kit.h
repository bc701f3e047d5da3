#pragma once

// The building blocks every screen of the app is made of: the canvas over a phone-portrait screen, boxes
// placed in reference pixels from the top-left corner of their parent, captions and buttons.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/controls/control_style.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/ui_image.h"
#include "shared/colour.h"
#include "shared/rectangle.h"
#include "shared/vector.h"

namespace quillora {
class Engine;
class Screen;
}  // namespace quillora

namespace quillora::screens {

// Every screen is laid out for a phone held upright: 1080 x 1920 reference pixels.
inline constexpr float kScreenWidth = 1080.0f;
inline constexpr float kScreenHeight = 1920.0f;

// A calm palette: warm paper, white cards, dark ink and the toolkit's one accent, so that the screens'
// buttons and the toolkit's own controls look alike.
namespace theme {
inline constexpr RgbaColour kPaper{0.96f, 0.95f, 0.92f, 1.0f};
inline constexpr RgbaColour kCard{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr RgbaColour kInk{0.13f, 0.15f, 0.18f, 1.0f};
inline constexpr RgbaColour kMuted{0.42f, 0.45f, 0.49f, 1.0f};
inline constexpr RgbaColour kLine{0.84f, 0.83f, 0.80f, 1.0f};
inline constexpr RgbaColour kAccent = control_style::kAccent;
inline constexpr RgbaColour kAccentSoft = control_style::kSelection;
inline constexpr RgbaColour kOnAccent = control_style::kOnAccent;
inline constexpr RgbaColour kClear{1.0f, 1.0f, 1.0f, 0.0f};
}  // namespace theme

// A rectangle in reference pixels: its top-left corner measured from the top-left corner of the parent.
struct Box {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};

// The root of a screen's UI: "Canvas", covering the whole screen.
SceneObject& MakeCanvas(Screen& screen);

// A child with a rectangle at `box`, pivot at its centre (so effects that work about the local origin
// work about the middle of the box).
SceneObject& Place(SceneObject& parent, std::string name, Box box);

// A plain filled rectangle.
UiImage& Fill(SceneObject& object, RgbaColour colour);

struct CaptionStyle {
  float size = 40.0f;
  RgbaColour colour = theme::kInk;
  TextAlignment alignment = TextAlignment::Centre;
  FontStyle style = FontStyle::Normal;
};

// A line of text whose box is one line high and centred on `box`, so that it sits in the middle of a
// button or a bar.
RichTextLabel& Caption(SceneObject& parent, std::string name, std::string_view text, Box box,
                       CaptionStyle style = {});

enum class ButtonLook { Primary, Secondary, Quiet };

// A button that runs `onClick` when tapped, after a haptic tap (the screen's Haptic, when it has one).
SceneObject& AddButton(SceneObject& parent, std::string name, std::string_view text, Box box,
                       std::function<void()> onClick, ButtonLook look = ButtonLook::Secondary);
// Replaces what a button does when tapped.
void SetButtonAction(SceneObject& button, std::function<void()> onClick);
// A switch with its text beside it; `onChange` gets each new state, after a haptic tap.
SceneObject& AddToggle(SceneObject& parent, std::string name, std::string_view text, Box box, bool on,
                       std::function<void(bool)> onChange);
// Shows a button as chosen (one of a group) or not.
void SetButtonChosen(SceneObject& button, bool chosen);
// The text on a button.
std::string ButtonText(const SceneObject& button);

// The centre of an object in screen pixels (origin bottom-left, y up), where the pointer taps it.
Vector2D ScreenCentre(const SceneObject& object);
// Its rectangle in screen pixels.
Rectangle2D ScreenRect(const SceneObject& object);

}  // namespace quillora::screens
