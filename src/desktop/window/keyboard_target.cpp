/*
 * Forwards the window's text and editing commands to the engine's keyboard as they arrive, one
 * call for one call; the object keeps no text or caret of its own, and the KeyboardInput it refers
 * to must outlive it.
 */
#include "desktop/window/keyboard_target.h"

#include "engine/ui/keyboard_input.h"

namespace quillora {

void KeyboardTarget::InsertText(std::string_view text) {
  keyboard_.TypeText(text);
}
void KeyboardTarget::Paste(std::string_view text) {
  keyboard_.Paste(text);
}
void KeyboardTarget::Backspace() {
  keyboard_.PressKey(Key::Backspace);
}
void KeyboardTarget::Delete() {
  keyboard_.PressKey(Key::Delete);
}
void KeyboardTarget::Enter() {
  keyboard_.PressKey(Key::Enter);
}
void KeyboardTarget::CaretLeft() {
  keyboard_.PressKey(Key::Left);
}
void KeyboardTarget::CaretRight() {
  keyboard_.PressKey(Key::Right);
}
void KeyboardTarget::CaretHome() {
  keyboard_.PressKey(Key::Home);
}
void KeyboardTarget::CaretEnd() {
  keyboard_.PressKey(Key::End);
}

}  // namespace quillora
