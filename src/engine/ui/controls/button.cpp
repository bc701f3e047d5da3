/*
 * Builds a button from an image and a child label, and tints both from its interaction state.
 * Pointer events and setters update the stored state, then ShowLook derives the colours from it.
 * Setters also work before OnCreate: with the part pointers still null they only store values,
 * which OnCreate then uses.
 */
#include "engine/ui/controls/button.h"

#include "engine/ui/controls/control_parts.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {

void Button::OnCreate() {
  SceneObject& object = sceneObject();
  image_ = &control_parts::OwnImage(object, control_style::kAccent);
  label_ = &control_parts::AddLabel(object, "Label", text_, textSize_, colours_.text, TextAlignment::Centre,
                                    {control_style::kPadding, 0.0f, control_style::kPadding, 0.0f});
  // Wrapping would break the centring below, which allows for a single line.
  label_->SetWordWrap(false);
  control_parts::CentreOneLine(*label_);
  ShowLook();
}

void Button::OnDisable() {
  // Dropping the pointer state keeps a button disabled in mid-press from looking pressed when it
  // is enabled again.
  held_ = false;
  over_ = false;
  if (image_ != nullptr) ShowLook();
}

void Button::SetText(std::string_view text) {
  text_.assign(text);
  if (label_ != nullptr) label_->SetText(text_);
}

void Button::SetTextSize(float size) {
  textSize_ = size;
  if (label_ == nullptr) return;
  label_->SetFontSize(size);
  // The top margin depends on the font size, so it is worked out again.
  control_parts::CentreOneLine(*label_);
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (image_ != nullptr) ShowLook();
}

void Button::SetColours(const ButtonColours& colours) {
  colours_ = colours;
  if (image_ != nullptr) ShowLook();
}

void Button::ShowLook() {
  if (!interactable_) {
    image_->SetColour(colours_.disabled);
    label_->SetColour(colours_.disabledText);
    return;
  }
  image_->SetColour(pressed() ? colours_.pressed : colours_.normal);
  label_->SetColour(colours_.text);
}

void Button::OnPointerDown(const PointerEventData&) {
  held_ = true;
  over_ = true;
  ShowLook();
}

void Button::OnPointerUp(const PointerEventData&) {
  held_ = false;
  ShowLook();
}

void Button::OnPointerEnter(const PointerEventData&) {
  over_ = true;
  ShowLook();
}

void Button::OnPointerExit(const PointerEventData&) {
  // held_ stays set, so sliding back over the button shows the pressed look again.
  over_ = false;
  ShowLook();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (interactable_) clicked.Invoke();
}

}  // namespace quillora
