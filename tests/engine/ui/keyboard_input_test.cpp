/*
 * Checks how keyboard input travels through KeyboardInput to the component that holds the focus.
 * Text, pastes and keys wait for the next frame and are then delivered in the order given, while
 * gaining the focus is announced at once. Recorder components write what they are told into a
 * journal, which the tests compare before and after RunFrame. Further tests cover the ways the
 * focus is lost, input that nobody takes, and the allocations of a warmed-up frame.
 */
#include "engine/ui/keyboard_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_test_scene.h"
#include "platform/ui_image.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

using Journal = std::vector<std::string>;

// Writes what the keyboard tells it: "text:<t>", "paste:<t>", "key:<n>", "focus", "blur".
class KeyRecorder : public UiBehaviour, public KeyboardReceiver {
 public:
  Journal journal;
  void OnTextInput(std::string_view utf8) override { journal.push_back("text:" + std::string(utf8)); }
  void OnPaste(std::string_view utf8) override { journal.push_back("paste:" + std::string(utf8)); }
  // Keys are written as the enum's number, so the journals below show Backspace as key:0 and Enter
  // as key:2.
  void OnKey(Key key) override { journal.push_back("key:" + std::to_string(static_cast<int>(key))); }
  void OnFocusChanged(bool focused) override { journal.push_back(focused ? "focus" : "blur"); }
};

// A field at x 100..300, y 100..200 and a second one beside it, on a panel over most of the screen.
class KeyboardInputTest : public ::testing::Test, protected testing::UiTestScene {
 protected:
  void SetUp() override {
    panel = &AddElement<UiImage>("panel", {0.0f, 0.0f, 800.0f, 400.0f});
    field = &AddElement<UiImage, KeyRecorder>(*panel, "field", {100.0f, 100.0f, 200.0f, 100.0f});
    other = &AddElement<UiImage, KeyRecorder>(*panel, "other", {400.0f, 100.0f, 200.0f, 100.0f});
    engine.RunFrame();
  }
  static KeyRecorder& Recorder(SceneObject& o) { return *o.FindComponent<KeyRecorder>(); }
  KeyboardInput& keyboard() { return engine.keyboard(); }
  // A recorder is both the component and the receiver, so the same object fills both parameters.
  void Focus(SceneObject& o) { keyboard().Focus(Recorder(o), Recorder(o)); }
  // All three inputs are given before the one frame, so a whole tap is handled in it.
  void Press(float x, float y) {
    engine.pointer().MoveTo(x, y);
    engine.pointer().Press();
    engine.pointer().Release();
    engine.RunFrame();
  }

  SceneObject* panel = nullptr;
  SceneObject* field = nullptr;
  SceneObject* other = nullptr;
};

TEST_F(KeyboardInputTest, InputReachesTheFocusedComponentInOrderAtTheNextFrame) {
  Focus(*field);
  keyboard().TypeText("Hé");
  keyboard().PressKey(Key::Backspace);
  keyboard().Paste("two\nlines");
  keyboard().PressKey(Key::Enter);
  EXPECT_EQ(Recorder(*field).journal, Journal{"focus"}) << "nothing before the frame";
  engine.RunFrame();
  EXPECT_EQ(Recorder(*field).journal, (Journal{"focus", "text:Hé", "key:0", "paste:two\nlines", "key:2"}));
  EXPECT_TRUE(Recorder(*other).journal.empty());
  engine.RunFrame();
  // The five entries are the focus plus the four inputs of the first frame; a second delivery
  // would make nine.
  EXPECT_EQ(Recorder(*field).journal.size(), 5u) << "each step is delivered once";
}

TEST_F(KeyboardInputTest, InputWithoutAFocusedComponentIsDropped) {
  keyboard().TypeText("lost");
  // This frame runs while nobody holds the focus, and that discards the text; the field is focused
  // only afterwards.
  engine.RunFrame();
  Focus(*field);
  engine.RunFrame();
  EXPECT_EQ(Recorder(*field).journal, Journal{"focus"}) << "what was typed before is not replayed";
  EXPECT_TRUE(keyboard().wantsTextInput());
}

TEST_F(KeyboardInputTest, TheFocusMovesAndGoes) {
  struct Case {
    const char* name;
    std::function<void()> act;
    Journal field;
    Journal other;
    bool focused;  // whether anything holds the focus afterwards
  };
  const Case cases[] = {
      {"another component takes it", [&] { Focus(*other); }, {"focus", "blur"}, {"focus"}, true},
      {"a press on the field itself keeps it", [&] { Press(150, 150); }, {"focus"}, {}, true},
      {"a press elsewhere on the screen takes it", [&] { Press(50, 50); }, {"focus", "blur"}, {}, false},
      {"a press over nothing takes it", [&] { Press(900, 450); }, {"focus", "blur"}, {}, false},
      {"cleared for the field",
       [&] { keyboard().ClearFocus(Recorder(*field)); },
       {"focus", "blur"},
       {},
       false},
      {"cleared for another component: kept",
       [&] { keyboard().ClearFocus(Recorder(*other)); },
       {"focus"},
       {},
       true},
      // Switched off, it is told nothing more, not even the blur.
      {"switched off", [&] { Recorder(*field).SetEnabled(false); }, {"focus"}, {}, false},
      {"hidden", [&] { field->SetObjectActive(false); }, {"focus"}, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Focus(*field);
    k.act();
    // The typed x is a probe: it turns up in the journal of whichever component still holds the
    // focus after the act.
    keyboard().TypeText("x");
    engine.RunFrame();
    Journal fieldExpected = k.field;
    // The field gets the x if the focus is still held and the other recorder heard nothing.
    // Clearing for another component thus gives focus, text:x, while switching the field off gives
    // focus alone.
    if (k.focused && k.other.empty()) fieldExpected.push_back("text:x");
    Journal otherExpected = k.other;
    // An expected entry for the other recorder means that it took the focus, so its journal
    // becomes focus, text:x.
    if (!otherExpected.empty()) otherExpected.push_back("text:x");
    EXPECT_EQ(Recorder(*field).journal, fieldExpected);
    EXPECT_EQ(Recorder(*other).journal, otherExpected);
    EXPECT_EQ(keyboard().wantsTextInput(), k.focused);

    // The focus is dropped first and the journals are cleared last, so a blur told during this
    // reset does not leak into the next case.
    keyboard().ClearFocus();
    Recorder(*field).SetEnabled(true);
    field->SetObjectActive(true);
    Recorder(*field).journal.clear();
    Recorder(*other).journal.clear();
  }
}

TEST_F(KeyboardInputTest, ADestroyedFocusHolderIsForgotten) {
  Focus(*field);
  DestroyObject(*field);
  keyboard().TypeText("x");
  engine.RunFrame();
  // The holder has been destroyed, so the test asks the keyboard and must not read the field's
  // journal.
  EXPECT_EQ(keyboard().focused(), nullptr);
}

TEST_F(KeyboardInputTest, InputGivenWhileDeliveringWaitsForTheNextFrame) {
  class Echo : public KeyRecorder {
   public:
    void OnTextInput(std::string_view utf8) override {
      KeyRecorder::OnTextInput(utf8);
      // Only an a triggers the reply; the b that arrives a frame later queues nothing more, so the
      // exchange ends.
      if (utf8 == "a") Engine::Of(engine()).keyboard().TypeText("b");
    }
  };
  SceneObject& echo = AddElement<UiImage, Echo>(*panel, "echo", {100.0f, 300.0f, 50.0f, 50.0f});
  Echo& e = *echo.FindComponent<Echo>();
  keyboard().Focus(e, e);
  keyboard().TypeText("a");
  engine.RunFrame();
  EXPECT_EQ(e.journal, (Journal{"focus", "text:a"}));
  engine.RunFrame();
  EXPECT_EQ(e.journal, (Journal{"focus", "text:a", "text:b"}));
}

TEST_F(KeyboardInputTest, AWarmFrameOfTypingAllocatesNothing) {
  class Quiet : public UiBehaviour, public KeyboardReceiver {
   public:
    std::size_t bytes = 0;
    // Counts bytes instead of keeping strings, since a journal entry could itself allocate and
    // spoil the count.
    void OnTextInput(std::string_view utf8) override { bytes += utf8.size(); }
    void OnPaste(std::string_view utf8) override { bytes += utf8.size(); }
    void OnKey(Key) override {}
    void OnFocusChanged(bool) override {}
  };
  Quiet& q = field->AddComponent<Quiet>();
  keyboard().Focus(q, q);
  const auto type = [&] {
    keyboard().TypeText("abc");
    keyboard().PressKey(Key::Left);
    keyboard().Paste("pasted text");
    engine.RunFrame();
  };
  // Two rounds let the buffers grow before counting starts.
  type();
  type();
  testing::AllocationCounter counter;
  type();
  EXPECT_EQ(counter.count(), 0u);
  // Three rounds ran, two to warm up and one counted, each bringing 3 bytes of abc and 11 of the
  // paste; the key adds none.
  EXPECT_EQ(q.bytes, 3u * 14u);
}

}  // namespace
}  // namespace quillora
