/*
 * Shows alert dialogs for a requester component in a real engine, answers them by a press or a
 * scripted answer, and checks when the button callbacks run. The callbacks add a line to one
 * shared list, so a test can tell which dialog was answered and with which button. A press just
 * picks the answer; a frame has to run before the list changes.
 */
#include "desktop/desktop_alert_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/requester.h"
#include "engine/scene/engine.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

class DesktopAlertDialogsTest : public ::testing::Test {
 protected:
  std::unique_ptr<AlertDialog> Dialog(const char* message) {
    auto dialog = dialogs->Create(AlertDialogStyle::ActionSheet);
    dialog->SetTitle("Title");
    dialog->SetMessage(message);
    // The callbacks keep the bare message pointer, so the text passed in has to outlive the
    // dialog, as the tests' string literals do.
    dialog->AddButton("Yes", [this, message] { pressed.push_back(std::string(message) + ": Yes"); });
    dialog->AddCancelButton("No", [this, message] { pressed.push_back(std::string(message) + ": No"); });
    return dialog;
  }

  testing::LogCapture log;
  // Declared before the engine because members are initialised in declaration order, and the
  // lambda that builds the engine's options reads this pointer.
  std::shared_ptr<DesktopAlertDialogs> dialogs = std::make_shared<DesktopAlertDialogs>();
  Engine engine{[this] {
    EngineOptions options;
    options.alertDialogs = dialogs;
    return options;
  }()};
  testing::Requester& requester = engine.screen().CreateObject("Asker").AddComponent<testing::Requester>();
  std::vector<std::string> pressed;
};

TEST_F(DesktopAlertDialogsTest, ShownDialogsWaitForAPressWhoseCallbackRunsLateInTheFrame) {
  Dialog("first")->Show(requester);  // the handle is dropped at once: the platform keeps the dialog
  Dialog("second")->Show(requester);
  EXPECT_EQ(dialogs->openCount(), 2u);
  EXPECT_FALSE(dialogs->PressButton(2)) << "no such button";
  // Index 1 is "No", the second button added, and the press goes to the dialog shown first. The
  // later press of index 0 therefore answers the second dialog.
  EXPECT_TRUE(dialogs->PressButton(1));
  EXPECT_TRUE(pressed.empty());
  engine.RunFrame();
  EXPECT_EQ(pressed, std::vector<std::string>{"first: No"});
  EXPECT_TRUE(dialogs->PressButton(0));
  EXPECT_FALSE(dialogs->PressButton(0)) << "none open";
  engine.RunFrame();
  EXPECT_EQ(pressed, (std::vector<std::string>{"first: No", "second: Yes"}));
  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].style, AlertDialogStyle::ActionSheet);
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_FALSE(shown[0].open);
  EXPECT_EQ(log.texts()[0],
            "[info] Alert dialog shown: title 'Title', message 'first', buttons 'Yes', 'No'.");
}

TEST_F(DesktopAlertDialogsTest, AScriptedAnswerPressesAtOnceAndADialogShowsOnce) {
  // Set before Show, the answer closes the dialog as it is shown, so none is open afterwards; the
  // callback still waits for the frame.
  dialogs->ScriptAnswer(0);
  auto dialog = Dialog("scripted");
  dialog->Show(requester);
  dialog->Show(requester);
  EXPECT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->openCount(), 0u);
  engine.RunFrame();
  EXPECT_EQ(pressed, std::vector<std::string>{"scripted: Yes"});
}

}  // namespace
}  // namespace quillora
