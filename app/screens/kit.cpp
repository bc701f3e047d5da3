#include "screens/kit.h"

#include <utility>

#include "device_services/haptic.h"
#include "engine/scene/engine.h"
#include "engine/scene/screen.h"
#include "platform/canvas.h"
#include "platform/pointer_input.h"
#include "platform/rect_layout.h"

namespace quillora::screens {
namespace {

// Runs a screen's handler when its object is tapped.
class TapHandler final : public ScriptComponent, public PointerClickReceiver {
 public:
  std::function<void()> onClick;

 private:
  void OnPointerClick(const PointerEventData& /*event*/) override {
    if (onClick) onClick();
  }
};

struct Look {
  RgbaColour fill;
  RgbaColour text;
};

Look LookOf(ButtonLook look) {
  switch (look) {
    case ButtonLook::Primary:
      return {theme::kAccent, theme::kOnAccent};
    case ButtonLook::Secondary:
      return {theme::kAccentSoft, theme::kAccent};
    case ButtonLook::Quiet:
      break;
  }
  return {theme::kCard, theme::kInk};
}

// The Haptic of the screen an object is on: every screen keeps one on its canvas.
Haptic* HapticOf(const SceneObject& object) {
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
  const Box line{box.x, box.y + (box.h - lineHeight) / 2.0f, box.w, lineHeight};
  SceneObject& object = Place(parent, std::move(name), line);
  return object.AddComponent<RichTextLabel>([&](RichTextLabel& label) {
    label.SetText(text);
    label.SetFontSize(style.size);
    label.SetColour(style.colour);
    label.SetAlignment(style.alignment);
    label.SetFontStyle(style.style);
    label.SetWordWrap(false);
  });
}

SceneObject& AddButton(SceneObject& parent, std::string name, std::string_view text, Box box,
                       std::function<void()> onClick, ButtonLook look) {
  const Look colours = LookOf(look);
  SceneObject& button = Place(parent, std::move(name), box);
  Fill(button, colours.fill);
  button.AddComponent<TapHandler>();
  SetButtonAction(button, std::move(onClick));
  const float size = box.h >= 110.0f ? 40.0f : 34.0f;
  Caption(button, "Label", text, {16.0f, 0.0f, box.w - 32.0f, box.h},
          {.size = size,
           .colour = colours.text,
           .style = look == ButtonLook::Primary ? FontStyle::Bold : FontStyle::Normal});
  return button;
}

void SetButtonAction(SceneObject& button, std::function<void()> onClick) {
  TapHandler* tap = button.FindComponent<TapHandler>();
  if (tap == nullptr) return;
  tap->onClick = [&button, onClick = std::move(onClick)] {
    if (Haptic* haptic = HapticOf(button)) haptic->HitIT();
    if (onClick) onClick();
  };
}

void SetButtonChosen(SceneObject& button, bool chosen) {
  if (auto* image = button.FindComponent<UiImage>())
    image->SetColour(chosen ? theme::kAccent : theme::kAccentSoft);
  if (SceneObject* label = button.FindChild("Label")) {
    if (auto* text = label->FindComponent<RichTextLabel>())
      text->SetColour(chosen ? theme::kOnAccent : theme::kAccent);
  }
}

std::string ButtonText(const SceneObject& button) {
  const SceneObject* label = button.FindChild("Label");
  const auto* text = label != nullptr ? label->FindComponent<RichTextLabel>() : nullptr;
  return text != nullptr ? text->text() : std::string();
}

Vector2D ScreenCentre(const SceneObject& object) {
  const Rectangle2D r = ScreenRect(object);
  return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

Rectangle2D ScreenRect(const SceneObject& object) {
  const RectLayout* layout = object.FindComponent<RectLayout>();
  if (layout == nullptr) return {};
  const Rectangle2D local = layout->rect();
  const Vector3D a = object.TransformPoint({local.x, local.y, 0.0f});
  const Vector3D b = object.TransformPoint({local.xMax(), local.yMax(), 0.0f});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace quillora::screens
