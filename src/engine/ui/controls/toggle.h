#pragma once

// A toggle: a row with a label on the left and a switch on the right, whose knob sits right on an
// accent-coloured track when on and left on a grey one when off. A tap anywhere on the row flips it.
//
// A screen sizes the toggle's object with a RectLayout (a row, say 900 x 120), adds the Toggle and binds
// `changed`:
//   Toggle& bold = o.AddComponent<Toggle>([](Toggle& t) { t.SetText("Bold"); });
//   bold.changed.AddListener([&] { ApplyStyle(bold.isOn()); });
// `changed` is raised when the user flips it, not for SetIsOn.

#include <string>
#include <string_view>

#include "platform/pointer_input.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "platform/ui_image.h"
#include "shared/listener_event.h"

namespace quillora {

class Toggle : public UiBehaviour, public PointerClickReceiver {
 public:
  static constexpr float kSwitchWidth = 150.0f;
  static constexpr float kSwitchHeight = 84.0f;

  ListenerEvent changed;

  bool isOn() const { return on_; }
  void SetIsOn(bool on);

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);

  // A toggle that is not interactable is drawn faded and ignores taps.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);

  // The parts, once the toggle is on an object: the row (on the toggle's object, transparent, so that
  // the whole row takes taps), the switch's track and knob, and the label.
  UiImage& row() const { return *row_; }
  UiImage& track() const { return *track_; }
  UiImage& knob() const { return *knob_; }
  RichTextLabel& label() const { return *label_; }

  void OnPointerClick(const PointerEventData& event) override;

 protected:
  void OnCreate() override;

 private:
  void ShowLook();

  bool on_ = false;
  bool interactable_ = true;
  std::string text_;
  UiImage* row_ = nullptr;
  UiImage* track_ = nullptr;
  UiImage* knob_ = nullptr;
  RichTextLabel* label_ = nullptr;
};

}  // namespace quillora
