/*
 * Feeds hand-made window events to a WindowLoop and checks what reaches the app, the panels and
 * the text target. Handle takes one event and Step runs a frame; several tests hand over a whole
 * batch before one Step, to pin down that the order of events survives. The fixture supplies a
 * button that counts clicks, a field that records text and a list of the reported app states, and
 * MakeLoop connects the last two to the loop through its hooks.
 */
#include "desktop/window/window_loop.h"

#include <gtest/gtest.h>

#include "desktop/window/keyboard_target.h"
#include "engine/ui/keyboard_input.h"
#include "platform/alert_dialog.h"
#include "platform/rect_layout.h"
#include "platform/ui_image.h"
#include "window/panels_fixture.h"

namespace quillora {
namespace {

using Kind = WindowEvent::Kind;
using testing::Asker;

// Counts the clicks that get through to the app, so a press taken by a panel leaves the count as
// it was.
class Clicks : public ScriptComponent, public PointerClickReceiver {
 public:
  int count = 0;
  void OnPointerClick(const PointerEventData& /*event*/) override { ++count; }
};

// Records what the keyboard sends, as the focused text field would get it.
class RecordingField final : public TextInputTarget {
 public:
  // Each kind of input has its own brackets, so one string shows both kind and order: typed "a"
  // gives [a], pasted (a), composed {a}.
  void InsertText(std::string_view text) override { log += "[" + std::string(text) + "]"; }
  void Paste(std::string_view text) override { log += "(" + std::string(text) + ")"; }
  void Compose(std::string_view text) override { log += "{" + std::string(text) + "}"; }
  void Backspace() override { log += "<bs>"; }
  void Delete() override { log += "<del>"; }
  void Enter() override { log += "<enter>"; }
  void CaretLeft() override { log += "<left>"; }
  void CaretRight() override { log += "<right>"; }
  void CaretHome() override { log += "<home>"; }
  void CaretEnd() override { log += "<end>"; }
  std::string log;
};

class WindowLoopTest : public testing::PanelsTest {
 protected:
  WindowLoopTest() {
    SceneObject& button = app.screen().CreateObject("Button");
    // With the pivot at its corner the button covers 0 to 200 by 0 to 100. The tests rely on this:
    // {100, 50} is its middle and {600, 900} lies outside.
    button.AddComponent<RectLayout>([](RectLayout& r) {
      r.SetPivot({0, 0});
      r.SetFixedSize({0, 0}, {200, 100});
    });
    button.AddComponent<UiImage>();
    clicks = &button.AddComponent<Clicks>();
  }

  // The hooks refer to this fixture's list and field, so the loop must not outlive it; the tests
  // keep it as a local variable.
  WindowLoop MakeLoop() {
    WindowLoopHooks hooks;
    hooks.appState = [this](AppState s) { states.push_back(s); };
    hooks.text = &field;
    return WindowLoop(app, panels, std::move(hooks), 1080, 1920, {1, 1, 1, 1});
  }

  // The delta is left at its default; the scroll test sets it afterwards.
  static WindowEvent Event(Kind kind, Vector2D at = {}, std::string text = {}) {
    return {kind, at, std::move(text), {}};
  }

  // A dialog with one button, "OK", as a component of the app shows it.
  void ShowDialog() {
    Asker& asker = app.screen().CreateObject("Asker").AddComponent<Asker>();
    auto dialog = dialogs->Create(AlertDialogStyle::Default);
    dialog->SetMessage("Modal");
    dialog->AddButton("OK", [] {});
    dialog->Show(asker);
  }

  // The move comes first so that the pointer is in place before the press, and the Step at the end
  // runs the frame for all three events.
  void Click(WindowLoop& loop, Vector2D at) {
    loop.Handle(Event(Kind::PointerMove, at));
    loop.Handle(Event(Kind::PointerDown, at));
    loop.Handle(Event(Kind::PointerUp, at));
    loop.Step();
  }

  Clicks* clicks = nullptr;
  RecordingField field;
  std::vector<AppState> states;
};

TEST_F(WindowLoopTest, FocusAndMinimisingSendTheAppBackAndForthOnceEach) {
  WindowLoop loop = MakeLoop();
  // Each state is sent twice before it changes, and repeats must not be reported: five events give
  // three entries.
  for (Kind kind :
       {Kind::Background, Kind::Background, Kind::Foreground, Kind::Foreground, Kind::Background}) {
    loop.Handle(Event(kind));
  }
  // No Step has run, so the state must be reported from within Handle.
  EXPECT_EQ(states,
            (std::vector<AppState>{AppState::Background, AppState::Foreground, AppState::Background}));
  EXPECT_EQ(loop.appState(), AppState::Background);
}

TEST_F(WindowLoopTest, APressReachesTheAppUnlessAPanelIsOpen) {
  WindowLoop loop = MakeLoop();
  Click(loop, {100, 50});
  EXPECT_EQ(clicks->count, 1);

  ShowDialog();
  // The dialog's panel needs a frame to open before it can take the press that follows.
  loop.Step();
  Click(loop, {100, 50});
  EXPECT_EQ(clicks->count, 1) << "the dialog is modal";
  EXPECT_EQ(dialogs->openCount(), 1u);

  // The button's place can be asked for only while its panel is open, hence before the click that
  // closes it.
  const Vector2D ok = *panels.ButtonCentre("OK");
  Click(loop, ok);
  loop.Step();
  EXPECT_EQ(dialogs->openCount(), 0u);
  loop.Step();
  Click(loop, {100, 50});
  EXPECT_EQ(clicks->count, 2);
}

TEST_F(WindowLoopTest, APressRightAfterOneThatClosesAPanelReachesTheApp) {
  WindowLoop loop = MakeLoop();
  ShowDialog();
  loop.Step();
  const Vector2D ok = *panels.ButtonCentre("OK");
  // One batch: the person closes the dialog and at once presses the app's button.
  for (Vector2D at : {ok, Vector2D{100, 50}}) {
    loop.Handle(Event(Kind::PointerMove, at));
    loop.Handle(Event(Kind::PointerDown, at));
    loop.Handle(Event(Kind::PointerUp, at));
  }
  // A single frame handles both presses, so who gets a press must be decided for each one in turn.
  // Deciding once for the batch would give the second press to the closed dialog and leave the
  // count at 0.
  loop.Step();
  EXPECT_EQ(dialogs->openCount(), 0u);
  EXPECT_EQ(clicks->count, 1);
}

class Wheel : public ScriptComponent, public PointerScrollReceiver {
 public:
  Vector2D turned;
  // Deltas are summed, so a second delivery would show: {0, 240} in place of {0, 120}.
  void OnPointerScroll(const PointerEventData& event) override { turned = turned + event.scrollDelta; }
};

TEST_F(WindowLoopTest, TheWheelScrollsWhatIsUnderThePointer) {
  WindowLoop loop = MakeLoop();
  Wheel& wheel = clicks->sceneObject().AddComponent<Wheel>();
  WindowEvent turn = Event(Kind::Scroll, {100, 50});
  turn.delta = {0, 120};
  loop.Handle(turn);
  turn.position = {600, 900};  // over nothing
  loop.Handle(turn);
  loop.Step();
  EXPECT_EQ(wheel.turned, (Vector2D{0, 120}));
}

TEST_F(WindowLoopTest, ADragStaysWithWhereItBegan) {
  WindowLoop loop = MakeLoop();
  loop.Handle(Event(Kind::PointerDown, {100, 50}));
  // The pointer leaves the button while held and comes back before the release, which still makes
  // one click.
  loop.Handle(Event(Kind::PointerMove, {600, 900}));
  loop.Handle(Event(Kind::PointerUp, {100, 50}));
  loop.Step();
  EXPECT_EQ(clicks->count, 1);
  EXPECT_EQ(app.pointer().position(), (Vector2D{100, 50}));
}

TEST_F(WindowLoopTest, TheScreenIsDrawnAgainOnlyWhenSomethingChanged) {
  WindowLoop loop = MakeLoop();
  EXPECT_TRUE(loop.Step()) << "the first frame";
  EXPECT_FALSE(loop.Step());
  EXPECT_FALSE(loop.Step());
  loop.Handle(Event(Kind::PointerMove, {500, 500}));
  EXPECT_TRUE(loop.Step());
  EXPECT_FALSE(loop.Step());
  // The task does nothing, yet a frame is due: the loop goes by the fact that work was posted, not
  // by its effect.
  app.mainThread().Post([] {});
  EXPECT_TRUE(loop.Step()) << "work handed to the main thread may change the screen";
  clicks->sceneObject().FindComponent<UiImage>()->SetColour({1, 0, 0, 1});
  EXPECT_TRUE(loop.Step()) << "a UI element was rebuilt";
  EXPECT_FALSE(loop.Step());
  // The four are the first frame, the pointer move, the posted work and the new colour; the Steps
  // that returned false add nothing.
  EXPECT_EQ(loop.framesDrawn(), 4);
}

TEST_F(WindowLoopTest, KeysAndTextReachTheFocusedField) {
  WindowLoop loop = MakeLoop();
  loop.Handle(Event(Kind::Composition, {}, "ka"));
  // An empty composition clears the unfinished text before the final character arrives, so the log
  // has {ka}{} ahead of the typed text.
  loop.Handle(Event(Kind::Composition, {}, ""));
  loop.Handle(Event(Kind::Text, {}, "か"));
  loop.Handle(Event(Kind::Backspace));
  // The line break must come through inside the paste, not as a press of Enter.
  loop.Handle(Event(Kind::Paste, {}, "Quill\nora"));
  loop.Handle(Event(Kind::CaretLeft));
  loop.Handle(Event(Kind::CaretRight));
  loop.Handle(Event(Kind::CaretHome));
  loop.Handle(Event(Kind::CaretEnd));
  loop.Handle(Event(Kind::Delete));
  loop.Handle(Event(Kind::Enter));
  EXPECT_EQ(field.log, "{ka}{}[か]<bs>(Quill\nora)<left><right><home><end><del><enter>");
}

// Typed into and clicked, in the order the engine delivers them.
class TypedAndClicked : public ScriptComponent, public KeyboardReceiver, public PointerClickReceiver {
 public:
  std::string log;
  void OnTextInput(std::string_view utf8) override { log += std::string(utf8); }
  void OnPaste(std::string_view utf8) override { log += std::string(utf8); }
  void OnKey(Key /*key*/) override { log += "<key>"; }
  void OnFocusChanged(bool /*focused*/) override {}
  void OnPointerClick(const PointerEventData& /*event*/) override { log += "<click>"; }
};

TEST_F(WindowLoopTest, TextTypedBeforeAPressReachesTheFieldBeforeThePress) {
  auto& both = clicks->sceneObject().AddComponent<TypedAndClicked>();
  // The hooks hold this object's address, so it is declared before the loop and outlives it.
  KeyboardTarget keyboard(app.keyboard());
  WindowLoopHooks hooks;
  hooks.text = &keyboard;
  WindowLoop loop(app, panels, std::move(hooks), 1080, 1920, {1, 1, 1, 1});
  loop.Step();
  // Focus is given directly, so that the only click in the log is the one from the batch.
  app.keyboard().Focus(both, both);
  // One batch of the window's events, as a quick typist gives them before one frame runs.
  loop.Handle(Event(Kind::Text, {}, "Ring"));
  loop.Handle(Event(Kind::PointerMove, {100, 50}));
  loop.Handle(Event(Kind::PointerDown, {100, 50}));
  loop.Handle(Event(Kind::PointerUp, {100, 50}));
  loop.Handle(Event(Kind::Text, {}, "!"));
  loop.Step();
  // Sending all text first would give "Ring!<click>", and all presses first "<click>Ring!"; only
  // the true order passes.
  EXPECT_EQ(both.log, "Ring<click>!");
}

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheLoop) {
  WindowLoop loop = MakeLoop();
  EXPECT_FALSE(loop.quit());
  // Handle alone sets the flag; no frame has to run first.
  loop.Handle(Event(Kind::Quit));
  EXPECT_TRUE(loop.quit());
}

}  // namespace
}  // namespace quillora
