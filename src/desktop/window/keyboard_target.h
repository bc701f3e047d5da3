#pragma once

#include "desktop/window/window_loop.h"

namespace quillora {

class KeyboardInput;

// The window's keys and text into an engine's keyboard, which hands them to the focused text field.
// Text still being composed by an input method is left to the input method's own window: the field gets
// the committed text.
class KeyboardTarget final : public TextInputTarget {
 public:
  explicit KeyboardTarget(KeyboardInput& keyboard) : keyboard_(keyboard) {}

  void InsertText(std::string_view text) override;
  void Paste(std::string_view text) override;
  void Compose(std::string_view /*text*/) override {}
  void Backspace() override;
  void Delete() override;
  void Enter() override;
  void CaretLeft() override;
  void CaretRight() override;
  void CaretHome() override;
  void CaretEnd() override;

 private:
  KeyboardInput& keyboard_;
};

}  // namespace quillora
