#pragma once

// A button: an image with a label on it. It shows a pressed look while the pointer holds it, and a
// disabled look, with no click, while it is not interactable.
//
// A screen gives the button's object a RectLayout sized to the button, then adds the Button, which makes
// its parts (the image on the same object, the label on a child "Label") and binds `clicked`:
//   SceneObject& o = canvas.CreateChild("Save");
//   control_parts::Place(o, {90, 120, 420, 140});
//   Button& save = o.AddComponent<Button>([](Button& b) { b.SetText("Save"); });
//   save.clicked.AddListener([&] { ... });
// The image may show a sprite (image().SetSprite) and is tinted by the button's colours.

#include <string>
#include <string_view>

#include "engine/ui/controls/control_style.h"
#include "platform/engine_object.h"
#include "platform/pointer_input.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "platform/ui_image.h"
#include "shared/listener_event.h"

namespace quillora {

// The tints of a button's image and label in each of its looks.
struct ButtonColours {
  RgbaColour normal = control_style::kAccent;
  RgbaColour pressed = control_style::kAccentPressed;
  RgbaColour disabled = control_style::kDisabled;
  RgbaColour text = control_style::kOnAccent;
  RgbaColour disabledText = control_style::kDisabledText;
};

class Button : public UiBehaviour,
               public PointerDownReceiver,
               public PointerUpReceiver,
               public PointerEnterReceiver,
               public PointerExitReceiver,
               public PointerClickReceiver {
 public:
  // A press and a release over the button while it is interactable.
  ListenerEvent clicked;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  float textSize() const { return textSize_; }
  void SetTextSize(float size);

  // A button that is not interactable shows its disabled look and ignores the pointer.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);

  // Held by the pointer, which is over it: the pressed look.
  bool pressed() const { return held_ && over_ && interactable_; }

  const ButtonColours& colours() const { return colours_; }
  void SetColours(const ButtonColours& colours);

  // The parts, once the button is on an object.
  UiImage& image() const { return *image_; }
  RichTextLabel& label() const { return *label_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerEnter(const PointerEventData& event) override;
  void OnPointerExit(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;

 protected:
  void OnCreate() override;
  void OnDisable() override;

 private:
  void ShowLook();

  std::string text_;
  float textSize_ = control_style::kTextSize;
  bool interactable_ = true;
  bool held_ = false;
  bool over_ = false;
  ButtonColours colours_;
  UiImage* image_ = nullptr;
  RichTextLabel* label_ = nullptr;
};

}  // namespace quillora
