#pragma once

// A modal panel: a card with a title, a message, room for content of the screen's own and a row of
// buttons, over a scrim that covers the whole screen and takes every press, so nothing under it can be
// tapped while it is open. Pressing one of its buttons closes it, then runs that button's action.
//
// A screen puts it on an object that fills the canvas and comes last among the canvas's children (the
// last drawn is the first hit), once, and opens it when there is something to say:
//   SceneObject& o = canvas.CreateChild("Dialog");      // after every other child
//   ModalPanel& dialog = o.AddComponent<ModalPanel>();
//   dialog.Open("Saved", "Your design is in the gallery.");
//   dialog.AddButton("OK", [] {});
// Opening takes the keyboard's focus away from any text field under it. The desktop window uses the same
// panel for its alert dialogs and puts its pickers in content(); it may put the panel on a root object of
// its own, made after the screen's, with a Canvas that covers the screen:
//   SceneObject& root = screen.CreateObject("Dialogs");
//   root.AddComponent<Canvas>().CoverScreen({1080, 1920});
//   ModalPanel& dialogs = root.AddComponent<ModalPanel>();

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/controls/button.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "platform/ui_image.h"

namespace quillora {

class SceneObject;

// A cancel button is drawn quieter than the others and sits first (leftmost) in the row.
enum class ModalButtonRole : std::uint8_t { Default, Cancel };

class ModalPanel : public UiBehaviour {
 public:
  static constexpr float kCardMargin = 72.0f;  // between the screen's sides and the card
  static constexpr float kButtonHeight = 132.0f;

  // Shows the panel with a title and a message (either may be empty) and no buttons yet; the content area
  // keeps what the screen put there. Opening an open panel replaces its texts and buttons.
  void Open(std::string_view title, std::string_view message);
  // Adds a button to the open panel's row. An empty action only closes the panel.
  void AddButton(std::string_view text, std::function<void()> action,
                 ModalButtonRole role = ModalButtonRole::Default);
  // Hides the panel without running any action.
  void Close();

  bool isOpen() const { return open_; }
  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  std::size_t buttonCount() const { return buttonCount_; }
  // The buttons of the row in the order they were added, while the panel is open.
  Button& button(std::size_t index) const { return *buttons_[index]; }

  // Where a screen or the window places content of its own, between the message and the buttons: it is
  // as wide as the card's text and `contentHeight` high (0, hidden, by default).
  SceneObject& content() const { return *content_; }
  float contentHeight() const { return contentHeight_; }
  void SetContentHeight(float height);

  // The card and the scrim, once the panel is on an object.
  UiImage& card() const { return *card_; }
  UiImage& scrim() const { return *scrim_; }

 protected:
  void OnCreate() override;

 private:
  void Arrange();
  void Press(std::size_t slot);

  std::string title_;
  std::string message_;
  bool open_ = false;
  float contentHeight_ = 0.0f;
  UiImage* scrim_ = nullptr;
  UiImage* card_ = nullptr;
  RichTextLabel* titleLabel_ = nullptr;
  RichTextLabel* messageLabel_ = nullptr;
  SceneObject* content_ = nullptr;
  // Buttons are kept between openings and shown as needed; slot i runs actions_[i].
  std::vector<Button*> buttons_;
  std::vector<std::function<void()>> actions_;
  std::vector<ModalButtonRole> roles_;
  std::size_t buttonCount_ = 0;
};

}  // namespace quillora
