/*
 * Builds a switch row from child objects and keeps its look in step with two flags, on and
 * interactable. OnCreate makes the parts once; after that each change of a flag goes through
 * ShowLook, which recolours the parts and moves the knob. A tap flips the flag first and then
 * tells the listeners.
 */
#include "engine/ui/controls/toggle.h"

#include "engine/ui/controls/control_parts.h"
#include "engine/ui/controls/control_style.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

constexpr float kKnobInset = 8.0f;

}  // namespace

void Toggle::OnCreate() {
  SceneObject& object = sceneObject();
  row_ = &control_parts::OwnImage(object, RgbaColour{});
  label_ = &control_parts::AddLabel(object, "Label", text_, control_style::kTextSize, control_style::kText,
                                    TextAlignment::Left,
                                    {0.0f, 0.0f, kSwitchWidth + control_style::kPadding, 0.0f});
  label_->SetWordWrap(false);
  control_parts::CentreOneLine(*label_);

  // The switch keeps to the row's right end, in the middle of its height.
  SceneObject& track = object.CreateChild("Track");
  RectLayout& t = track.AddComponent<RectLayout>();
  t.SetPivot({1.0f, 0.5f});
  t.SetFixedSize({1.0f, 0.5f}, {kSwitchWidth, kSwitchHeight});
  track_ = &track.AddComponent<UiImage>();
  SceneObject& knob = track.CreateChild("Knob");
  RectLayout& k = knob.AddComponent<RectLayout>();
  const float side = kSwitchHeight - 2.0f * kKnobInset;
  k.SetFixedSize({0.0f, 0.5f}, {side, side});
  knob_ = &knob.AddComponent<UiImage>();
  ShowLook();
}

void Toggle::SetIsOn(bool on) {
  on_ = on;
  // The parts are null until OnCreate, so a value set earlier is only stored; OnCreate ends with
  // ShowLook, which applies it.
  if (track_ != nullptr) ShowLook();
}

void Toggle::SetText(std::string_view text) {
  text_.assign(text);
  if (label_ != nullptr) label_->SetText(text_);
}

void Toggle::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (track_ != nullptr) ShowLook();
}

void Toggle::ShowLook() {
  const float alpha = interactable_ ? 1.0f : 0.45f;
  track_->SetColour(control_parts::Faded(on_ ? control_style::kAccent : control_style::kOutline, alpha));
  knob_->SetColour(control_parts::Faded(control_style::kSurface, interactable_ ? 1.0f : 0.8f));
  label_->SetColour(interactable_ ? control_style::kText : control_style::kDisabledText);
  // The knob's side is 84 - 2 * 8 = 68. With its pivot at the centre, x is 8 + 34 = 42 when off
  // and 150 - 8 - 34 = 108 when on, which leaves the same gap of 8 at either end of the track.
  const float side = kSwitchHeight - 2.0f * kKnobInset;
  RectLayout& k = *knob_->sceneObject().FindComponent<RectLayout>();
  k.SetPivot({0.5f, 0.5f});
  k.SetAnchoredPosition({on_ ? kSwitchWidth - kKnobInset - side * 0.5f : kKnobInset + side * 0.5f, 0.0f});
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!interactable_) return;
  SetIsOn(!on_);
  // Raised after the state has changed, so a listener that calls isOn() reads the new value.
  changed.Invoke();
}

}  // namespace quillora
