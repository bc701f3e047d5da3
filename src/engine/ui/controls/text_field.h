#pragma once

// A text field: tap it and type. It holds UTF-8 text, shows it with a rich-text label, and while it has
// the keyboard's focus draws a caret and takes typing, Backspace and Delete (a whole character at a time:
// a letter with its accents, an emoji with its modifiers), Left, Right, Up, Down, Home, End (within the
// current line) and paste. In a multi-line field Enter starts a new line; in a single-line one it submits and
// lets the focus go. A character limit caps what typing and pasting can add. Text that does not fit is
// cut at the field's edge, and slides to keep the caret in view.
//
// A screen sizes the field's object with a RectLayout, adds the field and binds its events:
//   TextField& field = o.AddComponent<TextField>([](TextField& f) {
//     f.SetMultiLine(true);
//     f.SetCharacterLimit(60);
//     f.SetPlaceholder("Type your text");
//   });
//   field.changed.AddListener([&] { design.SetText(field.text()); });
// `changed` is raised for the user's edits, not for SetText.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/keyboard_input.h"
#include "platform/pointer_input.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "platform/text_events.h"
#include "platform/ui_image.h"
#include "shared/listener_event.h"

namespace quillora {

class TextField : public UiBehaviour, public KeyboardReceiver, public PointerClickReceiver {
 public:
  // The user changed the text (typed, deleted, pasted).
  ListenerEvent changed;
  // Enter in a single-line field.
  ListenerEvent submitted;

  const std::string& text() const { return text_; }
  // Replaces the text as typed text is taken (see below), cut to the limit, with the caret at its end.
  void SetText(std::string_view text);

  // Shown, muted, while the text is empty.
  const std::string& placeholder() const { return placeholder_; }
  void SetPlaceholder(std::string_view placeholder);

  // False by default: line breaks typed or pasted into a single-line field become spaces.
  bool multiLine() const { return multiLine_; }
  void SetMultiLine(bool multiLine);

  // The most code points the text may hold; 0, the default, for no limit. Lowering it cuts the text.
  std::size_t characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(std::size_t limit);

  float textSize() const { return textSize_; }
  // A size that is not a positive number is ignored; one over ImageTexture::kMaxSide is held to it.
  void SetTextSize(float size);

  // Whether the field holds the keyboard's focus; Focus gives it the focus, as a tap does.
  bool focused() const { return focused_; }
  void Focus();

  // Where the caret is: a byte offset into text(), always at the start of a code point.
  std::size_t caret() const { return caret_; }

  // The parts, once the field is on an object: the frame (on the field's object, its outline), the
  // surface inside it, the label and the caret.
  UiImage& frame() const { return *frame_; }
  RichTextLabel& label() const { return *label_; }
  UiImage& caretImage() const { return *caretImage_; }

  // KeyboardReceiver
  void OnTextInput(std::string_view utf8) override;
  void OnPaste(std::string_view utf8) override;
  void OnKey(Key key) override;
  void OnFocusChanged(bool focused) override;

  void OnPointerClick(const PointerEventData& event) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Inserts at the caret what of `utf8` is text (line breaks as the field allows, no other control
  // characters, no ill-formed bytes) and fits the limit; true when anything was inserted.
  bool Insert(std::string_view utf8);
  void Edited();
  void ShowText();
  void ShowLook();
  // Where the caret stands in the label's space: its x, its baseline and its line.
  struct CaretSpot {
    float x;
    float baseline;
    std::int32_t line;
  };
  CaretSpot Spot() const;
  void PlaceCaret();
  void MoveLine(int step);
  void KeepInView(float caretX, float caretBottom, float caretTop);
  // The byte offset of the character boundary nearest to a point in the label's space.
  std::size_t OffsetAt(Vector2D local) const;
  std::size_t CodePointCount(std::size_t endOffset) const;

  std::string text_;
  std::string placeholder_;
  bool multiLine_ = false;
  std::size_t characterLimit_ = 0;
  float textSize_ = 48.0f;
  bool focused_ = false;
  std::size_t caret_ = 0;
  // How far the label has slid left (x) and up (y) to keep the caret in view.
  Vector2D scroll_{};

  UiImage* frame_ = nullptr;
  UiImage* surface_ = nullptr;
  RichTextLabel* label_ = nullptr;
  UiImage* caretImage_ = nullptr;
  TextEvents::Subscription laidOut_ = 0;
  // Reused for every edit, so that typing allocates nothing once warm.
  std::vector<char32_t> decoded_;
  std::string cleaned_;
};

}  // namespace quillora
