/*
 * Checks RemoveNewlines on a plain text label: the text it leaves behind, and the error it logs
 * when the label is null or destroyed. A test with a label builds it first and then the remover,
 * whose legacyText receives its address. No frame is run here; the text changes through direct
 * calls to RemoveThem.
 */
#include "text_effects/remove_newlines.h"

#include <gtest/gtest.h>

#include <string>

#include "effect_fixture.h"
#include "platform/plain_text_label.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

class RemoveNewlinesTest : public testing::EffectTest {
 protected:
  RemoveNewlines& AddRemover(PlainTextLabel* label) {
    return engine.screen().CreateObject("remover").AddComponent<RemoveNewlines>(
        [&](RemoveNewlines& r) { r.legacyText = label; });
  }
  PlainTextLabel& MakePlainLabel(const std::string& text) {
    PlainTextLabel& label = engine.screen().CreateObject("text").AddComponent<PlainTextLabel>();
    label.SetText(text);
    return label;
  }
};

TEST_F(RemoveNewlinesTest, EveryLineBreakGoesAndEverythingElseStaysAndTwiceIsOnce) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"a pair, a lone CR and a lone LF", "a\r\nb\rc\nd", "abcd"},
      {"LF CR, the reverse pair", "a\n\rb", "ab"},
      {"breaks only", "\r\n\n\r\r\r\n", ""},
      {"no breaks", "one line", "one line"},
      {"empty", "", ""},
      {"tabs and spaces stay", " a\t b \r\n\tc ", " a\t b \tc "},
      {"multi-byte letters around breaks", "\xC3\xA9\n\xE2\x82\xAC\r\n\xC3\xBC",
       "\xC3\xA9\xE2\x82\xAC\xC3\xBC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the previous label and remover are cleared before a new pair
    // is made and bound to fresh references.
    engine.screen().DestroyAll();
    PlainTextLabel& label = MakePlainLabel(c.text);
    RemoveNewlines& remover = AddRemover(&label);
    remover.RemoveThem();
    EXPECT_EQ(label.text(), c.expected);
    remover.RemoveThem();
    EXPECT_EQ(label.text(), c.expected) << "twice is once";
  }
}

TEST_F(RemoveNewlinesTest, MissingOrDestroyedLabelLogsAnErrorEachCallAndChangesNothing) {
  testing::LogCapture log;
  RemoveNewlines& unassigned = AddRemover(nullptr);
  unassigned.RemoveThem();
  unassigned.RemoveThem();  // may be called again later

  PlainTextLabel& label = MakePlainLabel("a\nb");
  RemoveNewlines& remover = AddRemover(&label);
  // Covers a pointer that was assigned and then lost its component, as opposed to one that was
  // null from the start.
  DestroyComponent(label);
  remover.RemoveThem();

  const auto lines = log.lines();
  // Two calls without a label plus one after the destruction make three lines.
  ASSERT_EQ(lines.size(), 3u);
  for (const LogLine& line : lines) {
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_EQ(line.text, "Legacy Text component not assigned!");
  }
}

}  // namespace
}  // namespace quillora
