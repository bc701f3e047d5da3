#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/pointer_press_observer.h"
#include "platform/engine_object.h"

namespace quillora {

class ScriptComponent;

// The keys a text field acts on. Everything that types a character arrives as text instead.
enum class Key : std::uint8_t { Backspace, Delete, Enter, Left, Right, Home, End, Up, Down };

// A component that takes keyboard input while it holds the focus (the text field). Calls come on the
// main thread at the start of a frame, only while the component is switched on in the screen.
class KeyboardReceiver {
 public:
  virtual ~KeyboardReceiver() = default;
  // Typed text: one or more characters, UTF-8 as the window or the test gave it.
  virtual void OnTextInput(std::string_view utf8) = 0;
  // Pasted text: the clipboard's content, which may hold line breaks.
  virtual void OnPaste(std::string_view utf8) = 0;
  virtual void OnKey(Key key) = 0;
  // The focus came (true) or went (false).
  virtual void OnFocusChanged(bool focused) = 0;
};

// The keyboard of one engine, and which component it types into.
//
// Whoever delivers keys (the desktop window, or a test scripting a user) calls TypeText, PressKey and
// Paste; like the pointer's input, they are queued and take effect at the start of the next frame, in
// order, right after the pointer's input of that frame. The window feeds it like this:
//   - a text event (what the input method composed): TypeText(utf8);
//   - a key event of Backspace, Delete, Return / keypad Enter, arrows, Home, End: PressKey, once
//     for the press and once per key repeat;
//   - the paste shortcut: Paste(the clipboard's text);
//   - wantsTextInput() says when to have the input method running (a field holds the focus).
// Input that arrives while nothing holds the focus is dropped.
//
// A field takes the focus when tapped (Focus); a press anywhere outside the focused component's object
// and its children takes it away, as does switching the component off or destroying it.
class KeyboardInput : public PointerPressObserver {
 public:
  void TypeText(std::string_view utf8) { Queue(Step::Text, Key::Enter, utf8); }
  void PressKey(Key key) { Queue(Step::Key, key, {}); }
  void Paste(std::string_view utf8) { Queue(Step::Paste, Key::Enter, utf8); }

  // The component holding the focus, or null.
  ScriptComponent* focused() const;
  bool wantsTextInput() const { return focused() != nullptr; }

  // Gives the focus to `component` at once, telling the previous holder it lost it first. `receiver` is
  // the component's own receiver interface.
  void Focus(ScriptComponent& component, KeyboardReceiver& receiver);
  // Takes the focus away at once, telling the holder.
  void ClearFocus();
  // Takes the focus away only if `component` holds it.
  void ClearFocus(const ScriptComponent& component);

  // Start of the frame: delivers the input queued since the last frame to the focused component. Input
  // queued meanwhile waits for the next frame. Warm frames allocate nothing.
  void Dispatch();

  void OnAnyPointerPress(SceneObject* hit) override;

 private:
  enum class Step : std::uint8_t { Text, Paste, Key };
  struct QueuedStep {
    Step step;
    Key key;
    std::size_t offset;  // of the step's text in the text buffer
    std::size_t length;
  };
  void Queue(Step step, Key key, std::string_view text);
  // The receiver, when its component is alive and switched on; else drops the focus without a word.
  KeyboardReceiver* Receiver();

  std::vector<QueuedStep> queued_, applying_;
  std::string queuedText_, applyingText_;
  Ref<ScriptComponent> focused_;
  KeyboardReceiver* receiver_ = nullptr;
};

}  // namespace quillora
