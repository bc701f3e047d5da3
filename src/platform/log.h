#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillora {

class SceneObject;

enum class LogLevel { Info, Error };

// One line of the log. `object` is the name of the object the line concerns, or empty.
struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
  std::string object;
};

// Write one line at info or error level. Safe from any thread; a line is never interleaved with another.
// The text and the object name may hold outside text (a file name, a notification's title): the log
// escapes their control characters (EscapeLogText) before any sink sees them, so a line stays one line.
void LogInfo(std::string_view text);
void LogError(std::string_view text, const SceneObject* object = nullptr);

// Where lines go. By default they are written to stderr as "[info] text" or "[error] text (object 'Name')".
// A sink receives each line under the log's lock, so it needs no locking of its own.
using LogSink = std::function<void(const LogLine&)>;

// Replaces the process's sink and returns the previous one; an empty sink restores stderr.
LogSink SetLogSink(LogSink sink);

// The text form of a line, as written to stderr.
std::string FormatLogLine(const LogLine& line);

// `text` with each control character written as an escape that cannot split or garble a line: "\n",
// "\r" and "\t"; "\x1b" for the other C0 controls and DEL; "\u0085" for the C1 controls (U+0080 to
// U+009F). Everything else, backslashes and any other UTF-8 included, is kept, so escaping an escaped
// text changes nothing.
std::string EscapeLogText(std::string_view text);

}  // namespace quillora
