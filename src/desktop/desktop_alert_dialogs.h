#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/alert_dialog.h"

namespace quillora {

// What one dialog showed.
struct ShownAlertDialog {
  AlertDialogStyle style = AlertDialogStyle::Default;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  bool open = true;
};

// Alert dialogs on the desktop: each shown dialog is recorded and logged, and stays open until a scripted
// answer or PressButton presses one of its buttons. The button's callback then runs on the main thread
// of the engine of the component that showed it, late in the frame.
class DesktopAlertDialogs final : public AlertDialogs {
 public:
  DesktopAlertDialogs();
  ~DesktopAlertDialogs() override;

  std::unique_ptr<AlertDialog> Create(AlertDialogStyle style) override;

  // The next dialog shown is answered at once with this button (its index in the order of adding).
  void ScriptAnswer(std::size_t buttonIndex);
  // Presses a button of the dialog that has been open longest. False when no dialog is open or it has no
  // such button.
  bool PressButton(std::size_t buttonIndex);

  std::vector<ShownAlertDialog> shown() const;
  std::size_t openCount() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quillora
