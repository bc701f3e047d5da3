/*
 * Stands in for native alert dialogs: a dialog collects its texts and buttons privately, and Show
 * copies them into a State shared with the DesktopAlertDialogs that created it. There the dialog
 * waits in a queue until Press closes it, either at once with a scripted button or later through
 * PressButton. The mutex in State guards the records, the open dialogs and the scripted answers
 * together.
 */
#include "desktop/desktop_alert_dialogs.h"

#include <fmt/format.h>

#include "desktop/service_answer.h"
#include "platform/log.h"

namespace quillora {

// Held by shared_ptr from the factory and from each dialog, so a dialog can still be shown after
// the factory is gone. `shown` only grows, which keeps the indexes in `open` valid.
struct DesktopAlertDialogs::State {
  struct Open {
    std::size_t index;  // into shown
    std::vector<ServiceActionCallback> callbacks;
    Ref<const ScriptComponent> requester;
  };
  std::mutex mutex;
  std::vector<ShownAlertDialog> shown;
  std::deque<Open> open;
  std::deque<std::size_t> scripted;

  // Closes the dialog with the button; the caller holds the lock.
  bool Press(Open& dialog, std::size_t button) {
    ShownAlertDialog& record = shown[dialog.index];
    // An index past the last button changes nothing, and the dialog stays open. On success the
    // caller removes the entry from `open`, since Show takes it from the back and PressButton from
    // the front.
    if (button >= dialog.callbacks.size()) return false;
    record.open = false;
    LogInfo(fmt::format("Alert dialog closed with the button '{}'.", record.buttons[button]));
    // A button without a callback still closes the dialog; there is just nothing to post.
    if (ServiceActionCallback& pressed = dialog.callbacks[button]) {
      PostAnswer(dialog.requester, std::move(pressed));
    }
    return true;
  }
};

namespace {

class DesktopAlertDialog final : public AlertDialog {
 public:
  DesktopAlertDialog(std::shared_ptr<DesktopAlertDialogs::State> state, AlertDialogStyle style)
      : state_(std::move(state)) {
    record_.style = style;
  }
  void SetTitle(std::string_view title) override { record_.title = title; }
  void SetMessage(std::string_view message) override { record_.message = message; }
  void AddButton(std::string_view title, ServiceActionCallback pressed) override {
    record_.buttons.emplace_back(title);
    callbacks_.push_back(std::move(pressed));
  }
  void AddCancelButton(std::string_view title, ServiceActionCallback pressed) override {
    // A cancel button is not marked in the record and takes the next index like any other button.
    AddButton(title, std::move(pressed));
  }

  void Show(const ScriptComponent& requester) override {
    // The first Show moves the callbacks away, so a second one has nothing left to offer and is
    // ignored.
    if (shown_) return;
    shown_ = true;
    std::string buttons;
    for (const std::string& b : record_.buttons) {
      buttons += fmt::format("{}'{}'", buttons.empty() ? "" : ", ", b);
    }
    LogInfo(fmt::format("Alert dialog shown: title '{}', message '{}', buttons {}.", record_.title,
                        record_.message, buttons.empty() ? "none" : buttons));
    std::lock_guard lock(state_->mutex);
    // The record goes in first because the open entry points at it by index: the third dialog
    // shown gets index 2.
    state_->shown.push_back(record_);
    state_->open.push_back(
        {state_->shown.size() - 1, std::move(callbacks_), Ref<const ScriptComponent>(&requester)});
    if (!state_->scripted.empty()) {
      const std::size_t button = state_->scripted.front();
      state_->scripted.pop_front();
      // The scripted answer is used up even if this dialog has no such button; the dialog then
      // stays open for PressButton.
      if (state_->Press(state_->open.back(), button)) state_->open.pop_back();
    }
  }

 private:
  std::shared_ptr<DesktopAlertDialogs::State> state_;
  ShownAlertDialog record_;
  std::vector<ServiceActionCallback> callbacks_;
  bool shown_ = false;
};

}  // namespace

DesktopAlertDialogs::DesktopAlertDialogs() : state_(std::make_shared<State>()) {}
DesktopAlertDialogs::~DesktopAlertDialogs() = default;

std::unique_ptr<AlertDialog> DesktopAlertDialogs::Create(AlertDialogStyle style) {
  return std::make_unique<DesktopAlertDialog>(state_, style);
}

void DesktopAlertDialogs::ScriptAnswer(std::size_t buttonIndex) {
  std::lock_guard lock(state_->mutex);
  state_->scripted.push_back(buttonIndex);
}

bool DesktopAlertDialogs::PressButton(std::size_t buttonIndex) {
  std::lock_guard lock(state_->mutex);
  if (state_->open.empty() || !state_->Press(state_->open.front(), buttonIndex)) return false;
  state_->open.pop_front();
  return true;
}

std::vector<ShownAlertDialog> DesktopAlertDialogs::shown() const {
  std::lock_guard lock(state_->mutex);
  return state_->shown;
}

std::size_t DesktopAlertDialogs::openCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->open.size();
}

}  // namespace quillora
