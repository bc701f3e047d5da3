/*
 * Checks a text field by sending it typed text, pastes and key presses, then comparing its text,
 * caret, events and rendering. The strokes are plain data which TextFieldScene plays through the
 * keyboard before running one frame, so a whole editing session fits in one table row. Text is
 * UTF-8 and the caret is a byte offset into it, while the limit counts code points; much of the
 * checking concerns keeping these in step. A field receives strokes only while focused, so tests
 * tap it first. A run of pseudo-random strokes and an allocation count complete the set.
 */
#include "engine/ui/controls/text_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/text/utf8.h"
#include "engine/ui/controls/control_style.h"
#include "engine/ui/controls/controls_scene.h"
#include "support/alloc_counter.h"
#include "support/case_name.h"

namespace quillora {
namespace {

// One thing the user does on the keyboard.
struct Stroke {
  // The kind decides which member counts: text for Type and Paste, key for Press. The other one is
  // ignored.
  enum Kind { Type, Paste, Press } kind;
  std::string text;
  Key key = Key::Enter;
};
// T, P and K build a typed, a pasted and a pressed stroke, and keep the tables below short.
Stroke T(std::string text) {
  return {Stroke::Type, std::move(text)};
}
Stroke P(std::string text) {
  return {Stroke::Paste, std::move(text)};
}
Stroke K(Key key) {
  return {Stroke::Press, {}, key};
}

// A field over most of the width, at y 1200..1500, that counts its events.
class TextFieldScene : public testing::ControlsScene {
 public:
  // Kept apart from the test fixture so that a parameterised test can build it with its own
  // settings, and a test can create a second, single-line field next to the fixture's. A limit of
  // 0 means no limit. The settings are applied while the component is being added, before the
  // first frame.
  explicit TextFieldScene(bool multiLine = true, std::size_t limit = 0) {
    object = &Area("Field", {90.0f, 1200.0f, 900.0f, 300.0f});
    field = &object->AddComponent<TextField>([&](TextField& f) {
      f.SetMultiLine(multiLine);
      f.SetCharacterLimit(limit);
      f.SetPlaceholder("Type your text");
    });
    field->changed.AddListener([this] { ++changes; });
    field->submitted.AddListener([this] { ++submits; });
    engine.RunFrame();
  }

  // All strokes of one call arrive before a single frame runs, so the field must handle several
  // edits between two frames. An empty list just runs a frame.
  void Do(const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
      switch (s.kind) {
        case Stroke::Type:
          keyboard().TypeText(s.text);
          break;
        case Stroke::Paste:
          keyboard().Paste(s.text);
          break;
        case Stroke::Press:
          keyboard().PressKey(s.key);
          break;
      }
    }
    engine.RunFrame();
  }
  // The middle of the field's area: 90 + 450 and 1200 + 150.
  void TapField() { Tap({540.0f, 1350.0f}); }
  // The caret's middle in screen pixels.
  Vector2D CaretCentre() const {
    const SceneObject& o = field->caretImage().sceneObject();
    const Rectangle2D r = o.FindComponent<RectLayout>()->rect();
    const Vector3D c = o.TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    return {c.x, c.y};
  }

  SceneObject* object = nullptr;
  TextField* field = nullptr;
  int changes = 0;
  int submits = 0;
};

// The caret is counted in bytes, not letters: "Hello wörld" has 11 letters, but its caret ends at
// 12 because "ö" takes two bytes.
struct EditCase {
  const char* name;
  bool multiLine;
  std::size_t limit;
  std::vector<Stroke> strokes;
  std::string text;
  std::size_t caret;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of its raw contents.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class TextFieldEditing : public ::testing::TestWithParam<EditCase> {};

// Beyond comparing text and caret, this decodes the result and looks for the replacement
// character, which the decoder yields for broken sequences. The expected label text falls back to
// the placeholder when the case ends with an empty field.
TEST_P(TextFieldEditing, LeavesTheExpectedWellFormedTextAndCaret) {
  const EditCase& k = GetParam();
  TextFieldScene scene(k.multiLine, k.limit);
  scene.TapField();
  ASSERT_TRUE(scene.field->focused());
  scene.Do(k.strokes);
  EXPECT_EQ(scene.field->text(), k.text);
  EXPECT_EQ(scene.field->caret(), k.caret);
  std::vector<char32_t> decoded;
  DecodeUtf8(scene.field->text(), decoded);
  for (char32_t c : decoded) EXPECT_NE(c, kReplacementCharacter) << "never half a UTF-8 sequence";
  // What the label shows is what the field holds (or the placeholder).
  EXPECT_EQ(scene.field->label().text(), k.text.empty() ? "Type your text" : k.text);
}

const Key kBack = Key::Backspace;

// Traced for LeftAndRightStepOverWholeCharacters: the text has 1 + 3 + 4 = 8 bytes. Left moves the
// caret from 8 to 4, then over the accented "e" to 1; "X" makes it 2, Right steps over three bytes
// to 5, and "Y" makes it 6. In TheLimitCutsTypingAndPasting, three characters are typed and only
// "de" of the paste fits; the five characters take 6 bytes. A tab and a pasted break in a
// single-line field become spaces, while other control characters and incomplete byte sequences
// vanish.
INSTANTIATE_TEST_SUITE_P(
    Strokes, TextFieldEditing,
    ::testing::Values(
        EditCase{"TypingAppends", true, 0, {T("Hello"), T(" wörld")}, "Hello wörld", 12},
        EditCase{"BackspaceOverATwoByteLetter", true, 0, {T("Café"), K(kBack)}, "Caf", 3},
        EditCase{"BackspaceOverAFourByteEmoji", true, 0, {T("ok\U0001F600"), K(kBack)}, "ok", 2},
        EditCase{"BackspaceOverALetterWithACombiningAccent", true, 0, {T("ae\u0301"), K(kBack)}, "a", 1},
        EditCase{
            "BackspaceOverAnEmojiWithItsSkinTone", true, 0, {T("\U0001F44D\U0001F3FD"), K(kBack)}, "", 0},
        EditCase{"BackspaceOverAJoinedEmojiSequence",
                 true,
                 0,
                 {T("a\U0001F468\u200D\U0001F469\u200D\U0001F467"), K(kBack)},
                 "a",
                 1},
        EditCase{"BackspaceOverTheSecondOfTwoFlags",
                 true,
                 0,
                 {T("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"), K(kBack)},
                 "\U0001F1EB\U0001F1F7",
                 8},
        EditCase{"BackspaceAtTheStartDoesNothing", true, 0, {T("ab"), K(Key::Home), K(kBack)}, "ab", 0},
        EditCase{"DeleteTakesTheCharacterAfterTheCaret",
                 true,
                 0,
                 {T("a\u00e9b"), K(Key::Left), K(Key::Left), K(Key::Delete)},
                 "ab",
                 1},
        EditCase{"LeftAndRightStepOverWholeCharacters",
                 true,
                 0,
                 {T("ae\u0301\U0001F600"), K(Key::Left), K(Key::Left), T("X"), K(Key::Right), T("Y")},
                 "aXe\u0301Y\U0001F600",
                 6},
        EditCase{"LeftAtTheStartAndRightAtTheEndStay",
                 true,
                 0,
                 {T("ab"), K(Key::Right), T("c"), K(Key::Home), K(Key::Left), T("<")},
                 "<abc",
                 1},
        EditCase{"HomeAndEndKeepToTheCurrentLine",
                 true,
                 0,
                 {T("one"), K(Key::Enter), T("two"), K(Key::Home), T(">"), K(Key::End), T("!")},
                 "one\n>two!",
                 9},
        EditCase{"UpAndDownKeepTheColumn",
                 true,
                 0,
                 {T("abcdef"), K(Key::Enter), T("xy"), K(Key::Up), T("|")},
                 "ab|cdef\nxy",
                 3},
        EditCase{"DownPastTheLastLineGoesToTheEnd",
                 true,
                 0,
                 {P("ab\ncd"), K(Key::Up), K(Key::Home), K(Key::Down), T("<"), K(Key::Down), T("!")},
                 "ab\n<cd!",
                 7},
        EditCase{"UpOnTheFirstLineGoesToTheStart", true, 0, {T("abc"), K(Key::Up), T(">")}, ">abc", 1},
        EditCase{"EnterStartsANewLineInAMultiLineField", true, 0, {T("a"), K(Key::Enter), T("b")}, "a\nb", 3},
        EditCase{"EnterAddsNothingToASingleLineField", false, 0, {T("a"), K(Key::Enter)}, "a", 1},
        EditCase{"PastedBreaksStayInAMultiLineField", true, 0, {P("a\r\nb\rc\nd")}, "a\nb\nc\nd", 7},
        EditCase{"PastedBreaksBecomeSpacesInASingleLineField", false, 0, {P("a\r\nb\nc")}, "a b c", 5},
        EditCase{"PasteGoesInAtTheCaret", true, 0, {T("ad"), K(Key::Left), P("bc")}, "abcd", 3},
        EditCase{"ControlCharactersAndBrokenBytesAreDropped",
                 true,
                 0,
                 {T("a\x01\x7f"
                    "b\xC3"),
                  T("\xE2\x82"), T("c\td")},
                 "abc d",
                 5},
        EditCase{
            "TheLimitCutsTypingAndPasting", true, 5, {T("ab\u00e9"), P("defgh"), T("x")}, "ab\u00e9de", 6},
        EditCase{"TheLimitCountsCharactersNotBytes",
                 true,
                 3,
                 {T("\U0001F600\U0001F600\U0001F600\U0001F600")},
                 "\U0001F600\U0001F600\U0001F600",
                 12}),
    testing::CaseName());

// Uses the scene's defaults: a multi-line field without a limit.
class TextFieldTest : public ::testing::Test, protected TextFieldScene {};

TEST_F(TextFieldTest, TypingReachesTheFieldOnlyOnceItIsTapped) {
  // Typed without the focus, this text is dropped and not kept for later: after the tap the field
  // holds just "Hi".
  Do({T("lost")});
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->focused());
  TapField();
  EXPECT_TRUE(field->focused());
  EXPECT_TRUE(keyboard().wantsTextInput());
  Do({T("Hi")});
  EXPECT_EQ(field->text(), "Hi");

  Tap({540.0f, 300.0f});  // elsewhere on the screen
  EXPECT_FALSE(field->focused());
  // The caret's image stays in place and is hidden by its alpha alone.
  EXPECT_EQ(field->caretImage().colour().a, 0.0f) << "no caret without the focus";
  Do({T("more")});
  EXPECT_EQ(field->text(), "Hi");
}

TEST_F(TextFieldTest, ChangedIsRaisedForEachEditOfTheUserAndSubmitOnlyBySingleLineEnter) {
  field->SetText("set by the screen");
  EXPECT_EQ(changes, 0) << "not for SetText";
  // SetText leaves the caret at the end of the new text.
  EXPECT_EQ(field->caret(), field->text().size());
  TapField();
  // End and Left only move the caret, so three of these five strokes count as changes.
  Do({K(Key::End), T("!"), K(kBack), K(Key::Left), P("x")});
  EXPECT_EQ(changes, 3) << "typing, backspace and paste; not moving the caret";
  Do({K(Key::Enter)});
  EXPECT_EQ(submits, 0) << "a multi-line field takes Enter as a line break";
  EXPECT_EQ(changes, 4);

  // A second scene, with its own field and counters, because the line mode is chosen at
  // construction.
  TextFieldScene single(false);
  single.TapField();
  single.Do({T("name"), K(Key::Enter)});
  EXPECT_EQ(single.submits, 1);
  EXPECT_FALSE(single.field->focused()) << "submitting lets the focus go";
  // The one change is the typing of "name"; submitting with Enter does not count as an edit.
  EXPECT_EQ(single.changes, 1);
  single.Do({K(Key::Home), K(Key::Delete)});
  EXPECT_EQ(single.changes, 1) << "nothing reaches a field without the focus";
}

TEST_F(TextFieldTest, TheCaretFollowsTheTextAndATapPlacesIt) {
  TapField();
  Do({T("Hello")});
  // Index 4 is the "o" of "Hello". Its penAfter is where the next letter would begin, in the
  // label's coordinates, and so where the caret belongs.
  const CharacterRecord& o = field->label().textGeometry().characters[4];
  Vector3D after = field->label().sceneObject().TransformPoint({o.penAfter, o.baseline, 0.0f});
  const Vector2D end = CaretCentre();
  EXPECT_NEAR(end.x, after.x, 0.5f) << "after the last letter";
  // Screen y grows upwards, so the middle of a caret standing on the baseline has the larger y.
  EXPECT_GT(end.y, after.y) << "the caret stands on the baseline";

  Do({K(Key::Enter)});
  const Vector2D nextLine = CaretCentre();
  EXPECT_LT(nextLine.x, end.x - 100.0f) << "back at the start of a line";
  EXPECT_LT(nextLine.y, end.y - 40.0f) << "one line down";
  Do({T("World")});

  // A tap between "l" and "o" of the first line's "Hello".
  const TextGeometry& g = field->label().textGeometry();
  // Index 3 is the second "l". The tap lands 2 units past its end and 10 above the baseline, so
  // the nearest gap is the one before "o", at byte 4.
  const CharacterRecord& l = g.characters[3];
  const Vector3D between =
      field->label().sceneObject().TransformPoint({l.penAfter + 2.0f, l.baseline + 10.0f, 0.0f});
  Tap({between.x, between.y});
  EXPECT_EQ(field->caret(), 4u);
  Do({T("-")});
  EXPECT_EQ(field->text(), "Hell-o\nWorld");
  SavePicture(*Render(), "text-field-focused");
}

TEST_F(TextFieldTest, ShowsThePlaceholderUntilSomethingIsTyped) {
  const auto empty = Render();
  SavePicture(*empty, "text-field-placeholder");
  EXPECT_EQ(field->label().text(), "Type your text");
  EXPECT_EQ(field->label().colour(), control_style::kMutedText);
  TapField();
  Do({T("x")});
  EXPECT_EQ(field->label().colour(), control_style::kText);
  // Deleting the last letter must bring the placeholder back, not leave an empty label.
  Do({K(kBack)});
  EXPECT_EQ(field->label().text(), "Type your text");
}

TEST_F(TextFieldTest, LoweringTheLimitCutsTheTextAtACodePoint) {
  // Seven code points in 9 bytes, with the caret at the end. Keeping four leaves "déjà", which is
  // 6 bytes, so the caret has to move back as well. Cutting at four bytes would leave only "déj".
  field->SetText("d\u00e9j\u00e0 vu");
  field->SetCharacterLimit(4);
  EXPECT_EQ(field->text(), "d\u00e9j\u00e0");
  EXPECT_LE(field->caret(), field->text().size());
}

TEST_F(TextFieldTest, TextThatDoesNotFitIsCutAtTheEdgeAndTheCaretStaysInView) {
  // The field's area on the screen: x 90 to 990 and y 1200 to 1500.
  const auto inField = [](Vector2D p) {
    return p.x > 90.0f && p.x < 990.0f && p.y > 1200.0f && p.y < 1500.0f;
  };
  TextFieldScene single(false);
  single.TapField();
  single.Do({T("A single line far too long to fit in the field, typed on and on")});
  EXPECT_TRUE(inField(single.CaretCentre())) << "at the end of the text";
  const auto shot = single.Render();
  single.SavePicture(*shot, "text-field-long-line");
  // Samples every fourth pixel between the field's right edge at 990 and the screen's edge at
  // 1080, at mid-height of the field, where overflowing text would show.
  for (float x = 992.0f; x < 1080.0f; x += 4.0f) {
    ASSERT_EQ(single.PixelAt(*shot, x, 1350.0f), RgbaColour32(kBackground)) << "past the field at " << x;
  }
  // Home has to scroll the text back, or the caret at its start would lie outside the field on the
  // left.
  single.Do({K(Key::Home)});
  EXPECT_TRUE(inField(single.CaretCentre()));
  EXPECT_LT(single.CaretCentre().x, 150.0f) << "back at the start";

  // The same check downwards, with the fixture's multi-line field: the text must scroll up to keep
  // the last line in view.
  TapField();
  Do({T("one"), K(Key::Enter), T("two"), K(Key::Enter), T("three"), K(Key::Enter), T("four"), K(Key::Enter),
      T("five"), K(Key::Enter), T("six")});
  EXPECT_TRUE(inField(CaretCentre())) << "on the sixth line of a field with room for four";
  const auto lines = Render();
  SavePicture(*lines, "text-field-many-lines");
  // Runs downwards from just under the field's lower edge at 1200, near the left side where each
  // line begins.
  for (float y = 1190.0f; y > 1100.0f; y -= 4.0f) {
    ASSERT_EQ(PixelAt(*lines, 150.0f, y), RgbaColour32(kBackground)) << "below the field at " << y;
  }
}

TEST_F(TextFieldTest, ASwitchedOffFieldLetsTheFocusGo) {
  TapField();
  field->SetEnabled(false);
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(keyboard().focused(), nullptr);
  // Switching the field on again does not return the focus, so the "x" typed next goes nowhere.
  field->SetEnabled(true);
  Do({T("x")});
  EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, AFieldDestroyedWhileFocusedOrFromItsOwnEventIsForgotten) {
  TapField();
  field->submitted.AddListener([] {});
  // Runs after the scene's own counting listener, which was added first, so the one edit is still
  // counted. From here on, field and object point to something destroyed; the rest of the test
  // asks only the keyboard and the screen.
  field->changed.AddListener([this] { DestroyObject(*object); });
  Do({T("a"), T("b"), K(kBack)});  // the first edit destroys it; the rest reach nothing
  EXPECT_EQ(keyboard().focused(), nullptr);
  EXPECT_EQ(changes, 1);
  Do({T("c")});
  EXPECT_EQ(engine.screen().Find("Canvas/Field"), nullptr);
}

// Pieces are joined at random, so broken ones can also complete each other: "\xC3" followed by
// "\x80" is a valid two-byte letter. The checks therefore name no expected text, only rules that
// must hold after every frame.
TEST_F(TextFieldTest, AnyBytesAndKeysLeaveWellFormedTextWithinTheLimit) {
  field->SetCharacterLimit(40);
  TapField();
  // Pieces a user, an input method or a clipboard might send, broken sequences among them.
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           " ",
                                           "\n",
                                           "\r\n",
                                           "\xC3\xA9",
                                           "e\u0301",
                                           "\U0001F600",
                                           "\U0001F44D\U0001F3FD",
                                           "\u200D",
                                           "\U0001F1EB",
                                           "\xC3",
                                           "\xE2\x82",
                                           "\x80",
                                           "\xFF",
                                           "\xF0\x9F\x98",
                                           "\x01",
                                           "\t"};
  const Key keys[] = {Key::Backspace, Key::Delete, Key::Enter, Key::Left, Key::Right,
                      Key::Home,      Key::End,    Key::Up,    Key::Down};
  // The standard fixes this generator's output, and plain remainders are used to choose from it,
  // so a failing frame number means the same strokes on each platform.
  std::mt19937 random(20261230);  // fixed: the same strokes every run
  for (int frame = 0; frame < 150; ++frame) {
    for (int stroke = 0; stroke < 4; ++stroke) {
      // 0 types, 1 pastes and 2 presses a key, so about a third of the strokes move the caret,
      // delete or break a line.
      const unsigned pick = random() % 3;
      if (pick == 2) {
        keyboard().PressKey(keys[random() % std::size(keys)]);
        continue;
      }
      std::string text;
      // The count is drawn once, before the loop: one to four pieces.
      for (unsigned n = random() % 4 + 1; n > 0; --n) text += pieces[random() % pieces.size()];
      if (pick == 0) {
        keyboard().TypeText(text);
      } else {
        keyboard().Paste(text);
      }
    }
    engine.RunFrame();
    const std::string& t = field->text();
    std::vector<char32_t> decoded;
    DecodeUtf8(t, decoded);
    // None of the pieces contains the replacement character, so finding one means that the field
    // kept a broken sequence.
    ASSERT_EQ(std::count(decoded.begin(), decoded.end(), kReplacementCharacter), 0) << "frame " << frame;
    ASSERT_LE(decoded.size(), 40u);
    ASSERT_LE(field->caret(), t.size());
    // In UTF-8, bytes after the first of a sequence have 10 as their top two bits. For "é", 0xA9 &
    // 0xC0 is 0x80, so a caret there would split the letter, while 0xC3 & 0xC0 is 0xC0, a valid
    // place.
    ASSERT_TRUE(field->caret() == t.size() ||
                (static_cast<unsigned char>(t[field->caret()]) & 0xC0u) != 0x80u)
        << "the caret inside a character, frame " << frame;
  }
}

TEST_F(TextFieldTest, WarmFramesOfTypingAndDeletingAllocateNothing) {
  TapField();
  Do({T("Warm text over"), K(Key::Enter), T("two lines")});
  // Made before counting: the strokes are the test's, not the field's.
  const std::vector<std::vector<Stroke>> cycle = {
      {T("\u00e9")}, {K(kBack)}, {K(Key::Left)}, {K(Key::End)}, {}};
  // The cycle adds a letter, removes it, moves the caret left and back to the end, then idles for
  // a frame. It ends as it began, so the counted pass repeats exactly what the two warm ones did.
  for (int warm = 0; warm < 2; ++warm) {
    for (const auto& strokes : cycle) Do(strokes);
  }
  testing::AllocationCounter counter;
  for (const auto& strokes : cycle) Do(strokes);
  EXPECT_EQ(counter.count(), 0u);
  // Confirms that the strokes really were undone, and that the counted pass ran on the same text
  // as the warm ones.
  EXPECT_EQ(field->text(), "Warm text over\ntwo lines");
}

}  // namespace
}  // namespace quillora
