/*
 * Builds the UI pieces the screens share. Place makes the rectangle that Caption, AddButton and
 * AddToggle put their components on. A tap on a button or toggle climbs to the root object to find
 * the Haptic that MakeCanvas put there, plays it, then runs the caller's function. Button colours
 * come from the theme through LookOf, which is also how a button is shown as chosen.
 */
#include "screens/kit.h"

#include <memory>
#include <utility>

#include "device_services/haptic.h"
#include "engine/scene/engine.h"
#include "engine/scene/screen.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/screen_rect.h"
#include "platform/canvas.h"
#include "platform/rect_layout.h"

namespace quillora::screens {
namespace {

ButtonColours ColoursOf(RgbaColour fill, RgbaColour text) {
  ButtonColours colours;
  colours.normal = fill;
  // A touch darker while held.
  colours.pressed = {fill.r * 0.85f, fill.g * 0.85f, fill.b * 0.85f, fill.a};
  colours.text = text;
  return colours;
}

ButtonColours LookOf(ButtonLook look) {
  switch (look) {
    case ButtonLook::Primary:
      return ColoursOf(theme::kAccent, theme::kOnAccent);
    case ButtonLook::Secondary:
      return ColoursOf(theme::kAccentSoft, theme::kAccent);
    case ButtonLook::Quiet:
      // Quiet breaks out to the last return, which also covers a value outside the enum.
      break;
  }
  return ColoursOf(theme::kCard, theme::kInk);
}

// The Haptic of the screen an object is on: every screen keeps one on its canvas.
Haptic* HapticOf(const SceneObject& object) {
  // Climbs to the object without a parent and looks there. The result can be null, so callers test
  // it.
  const SceneObject* root = &object;
  while (root->parent() != nullptr) root = root->parent();
  return root->FindComponent<Haptic>();
}

}  // namespace

SceneObject& MakeCanvas(Screen& screen) {
  SceneObject& object = screen.CreateObject("Canvas");
  object.AddComponent<Canvas>().CoverScreen({kScreenWidth, kScreenHeight});
  object.AddComponent<Haptic>();
  return object;
}

SceneObject& Place(SceneObject& parent, std::string name, Box box) {
  SceneObject& object = parent.CreateChild(std::move(name));
  object.AddComponent<RectLayout>([&](RectLayout& r) {
    r.SetFixedSize({0.0f, 1.0f}, {box.w, box.h});
    r.SetPivot({0.5f, 0.5f});
    // The anchor is the parent's top-left corner with y pointing up, so the downward y of the box
    // is negated. The position is that of the pivot, hence the half sizes: the box {40, 440, 1000,
    // 130} lands at (540, -505).
    r.SetAnchoredPosition({box.x + box.w / 2.0f, -(box.y + box.h / 2.0f)});
  });
  return object;
}

UiImage& Fill(SceneObject& object, RgbaColour colour) {
  return object.AddComponent<UiImage>([&](UiImage& image) { image.SetColour(colour); });
}

RichTextLabel& Caption(SceneObject& parent, std::string name, std::string_view text, Box box,
                       CaptionStyle style) {
  // One line of DejaVu is about 1.17 em high; its box is centred on the given one.
  const float lineHeight = style.size * 1.17f;
  // For size 40 in a box 100 high, the line is 46.8 high and starts 26.6 below the top of the box.
  const Box line{box.x, box.y + (box.h - lineHeight) / 2.0f, box.w, lineHeight};
  SceneObject& object = Place(parent, std::move(name), line);
  return object.AddComponent<RichTextLabel>([&](RichTextLabel& label) {
    label.SetText(text);
    label.SetFontSize(style.size);
    label.SetColour(style.colour);
    label.SetAlignment(style.alignment);
    label.SetFontStyle(style.style);
    // The box is only one line high, so the text must not wrap.
    label.SetWordWrap(false);
  });
}

SceneObject& AddButton(SceneObject& parent, std::string name, std::string_view text, Box box,
                       std::function<void()> onClick, ButtonLook look) {
  SceneObject& object = Place(parent, std::move(name), box);
  object.AddComponent<Button>([&](Button& button) {
    button.SetText(text);
    button.SetTextSize(box.h >= 110.0f ? 40.0f : 34.0f);
    button.SetColours(LookOf(look));
  });
  // Must follow AddComponent, since SetButtonAction looks the Button up on the object.
  SetButtonAction(object, std::move(onClick));
  return object;
}

void SetButtonAction(SceneObject& object, std::function<void()> onClick) {
  Button* button = object.FindComponent<Button>();
  if (button == nullptr) return;
  // Without this the old action would run along with the new one.
  button->clicked.RemoveAllListeners();
  Ref<SceneObject> self(&object);
  // An empty `onClick` is allowed and leaves just the haptic tap. The action itself does not
  // depend on the button object still being there.
  button->clicked.AddListener([self, onClick = std::move(onClick)] {
    if (SceneObject* o = self.get()) {
      if (Haptic* haptic = HapticOf(*o)) haptic->HitIT();
    }
    if (onClick) onClick();
  });
}

SceneObject& AddToggle(SceneObject& parent, std::string name, std::string_view text, Box box, bool on,
                       std::function<void(bool)> onChange) {
  SceneObject& object = Place(parent, std::move(name), box);
  auto& toggle = object.AddComponent<Toggle>([&](Toggle& t) {
    t.SetText(text);
    // Set before the listener is added, so the starting state is not reported to `onChange`.
    t.SetIsOn(on);
  });
  Ref<Toggle> self(&toggle);
  toggle.changed.AddListener([self, onChange = std::move(onChange)] {
    if (Toggle* t = self.get()) {
      if (Haptic* haptic = HapticOf(t->sceneObject())) haptic->HitIT();
      // The event carries no value, so the new state is read from the toggle.
      if (onChange) onChange(t->isOn());
    }
  });
  return object;
}

void SetButtonChosen(SceneObject& object, bool chosen) {
  // The earlier look is not remembered: a button made Quiet becomes Secondary when it is not
  // chosen.
  if (Button* button = object.FindComponent<Button>())
    button->SetColours(LookOf(chosen ? ButtonLook::Primary : ButtonLook::Secondary));
}

std::string ButtonText(const SceneObject& object) {
  const Button* button = object.FindComponent<Button>();
  return button != nullptr ? button->text() : std::string();
}

Vector2D ScreenCentre(const SceneObject& object) {
  const Rectangle2D r = ScreenRect(object);
  return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

Rectangle2D ScreenRect(const SceneObject& object) {
  return ScreenRectOf(object);
}

}  // namespace quillora::screens
