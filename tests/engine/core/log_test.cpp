/*
 * Checks that control characters in text from outside are escaped before a line reaches the log,
 * so that a file name or title cannot start a line of its own. The table cases and the object name
 * test read lines back through LogCapture, while the last test reads the real stderr output, line
 * ending included.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "platform/scene_object.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;     // an outside text, as a file name or a title may hold it
  std::string escaped;  // as the line holds it
};

// Makes a failure report show the case's name instead of its raw bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class LogEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LogEscape, AnOutsideTextReachesTheSinkWithItsControlCharactersEscaped) {
  const EscapeCase& c = GetParam();
  // The capture has to exist before the line is logged.
  testing::LogCapture log;
  LogInfo("Saved '" + c.text + "'.");
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"[info] Saved '" + c.escaped + "'."}));
  // This holds because escapes consist of printable characters and a backslash is itself left
  // alone: a second pass over \n written as two characters finds nothing to change.
  EXPECT_EQ(EscapeLogText(c.escaped), c.escaped) << "escaping an escaped text changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogEscape,
    ::testing::Values(EscapeCase{"newline", "Logo\n[error] forged line", "Logo\\n[error] forged line"},
                      EscapeCase{"carriage_return", "Logo\rOverwritten", "Logo\\rOverwritten"},
                      EscapeCase{"tab", "a\tb", "a\\tb"},
                      EscapeCase{"terminal_escape", "\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
                      EscapeCase{"nul_and_bell", std::string("a\0b\a", 4), "a\\x00b\\x07"},
                      EscapeCase{"delete", "x\x7fy", "x\\x7fy"},
                      EscapeCase{"c1_next_line", "a\xc2\x85z", "a\\u0085z"},
                      EscapeCase{"c1_control_sequence",
                                 "\xc2\x9b"
                                 "2J",
                                 "\\u009b2J"},
                      // No-break space (C2 A0), accented letters, an emoji and a backslash are no controls.
                      EscapeCase{"printable_utf8_kept", "caf\xc3\xa9\xc2\xa0\xf0\x9f\x98\x80 C:\\fonts",
                                 "caf\xc3\xa9\xc2\xa0\xf0\x9f\x98\x80 C:\\fonts"},
                      EscapeCase{"lead_byte_cut_short_kept", "end\xc2", "end\xc2"}),
    testing::CaseName());

TEST(Log, TheObjectNameIsEscapedToo) {
  testing::LogCapture log;
  Engine engine;
  // The newline sits in the object's name, not in the message, so this covers the suffix that
  // LogError adds.
  SceneObject& object = engine.screen().CreateObject("Picked\nfont");
  LogError("Cannot load the font.", &object);
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"[error] Cannot load the font. (object 'Picked\\nfont')"}));
}

TEST(Log, ALineWithANewlineInAnOutsideTextIsWrittenToStderrAsOneLine) {
  ::testing::internal::CaptureStderr();
  LogInfo("Notifications: scheduled 'Party\n[error] forged line'.");
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "[info] Notifications: scheduled 'Party\\n[error] forged line'.\n");
  // The one newline left is the logger's own line ending.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
}

}  // namespace
}  // namespace quillora
