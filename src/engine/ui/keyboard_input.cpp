/*
 * Queues keyboard steps and replays them in order to whichever component holds the focus. The
 * holder is kept as a component reference plus its receiver pointer, set and dropped together; the
 * pointer is used only after the component proves alive and enabled.
 */
#include "engine/ui/keyboard_input.h"

#include "platform/scene_object.h"
#include "platform/script_component.h"

namespace quillora {

void KeyboardInput::Queue(Step step, Key key, std::string_view text) {
  // The offset must be read before the append. Typing "ab" and then pasting "cde" gives (0, 2) and
  // (2, 3); offsets stay valid when the buffer grows.
  queued_.push_back({step, key, queuedText_.size(), text.size()});
  queuedText_.append(text);
}

ScriptComponent* KeyboardInput::focused() const {
  ScriptComponent* c = focused_.get();
  return c != nullptr && c->IsActiveAndEnabled() ? c : nullptr;
}

KeyboardReceiver* KeyboardInput::Receiver() {
  if (focused() == nullptr) {
    focused_.reset();
    receiver_ = nullptr;
  }
  return receiver_;
}

void KeyboardInput::Focus(ScriptComponent& component, KeyboardReceiver& receiver) {
  if (focused_.get() == &component && receiver_ == &receiver) return;
  ClearFocus();
  focused_ = &component;
  receiver_ = &receiver;
  receiver.OnFocusChanged(true);
}

void KeyboardInput::ClearFocus() {
  // Receiver() yields null for a holder that is gone or switched off, so that one is not called.
  // The fields are emptied before the callback, which therefore already sees no focus.
  KeyboardReceiver* previous = Receiver();
  focused_.reset();
  receiver_ = nullptr;
  if (previous != nullptr) previous->OnFocusChanged(false);
}

void KeyboardInput::ClearFocus(const ScriptComponent& component) {
  if (focused_.get() == &component) ClearFocus();
}

void KeyboardInput::OnAnyPointerPress(SceneObject* hit) {
  const ScriptComponent* holder = focused();
  if (holder == nullptr) return;
  const SceneObject* own = &holder->sceneObject();
  // A null hit skips the loop, so a press on nothing also clears the focus.
  for (const SceneObject* o = hit; o != nullptr; o = o->parent()) {
    if (o == own) return;  // a press on the field itself keeps the focus
  }
  ClearFocus();
}

void KeyboardInput::Dispatch() {
  applying_.clear();
  // Swapping lets receivers queue more input during the loop without disturbing the steps and text
  // being read.
  applying_.swap(queued_);
  applyingText_.clear();
  applyingText_.swap(queuedText_);
  for (const QueuedStep& s : applying_) {
    // Asked again for every step: a receiver may lose the focus, or be switched off, on the way.
    KeyboardReceiver* receiver = Receiver();
    // The remaining steps are dropped, not kept for a later holder.
    if (receiver == nullptr) break;
    const std::string_view text = std::string_view(applyingText_).substr(s.offset, s.length);
    switch (s.step) {
      case Step::Text:
        receiver->OnTextInput(text);
        break;
      case Step::Paste:
        receiver->OnPaste(text);
        break;
      case Step::Key:
        receiver->OnKey(s.key);
        break;
    }
  }
  applying_.clear();
}

}  // namespace quillora
