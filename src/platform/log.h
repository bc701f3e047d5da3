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
void LogInfo(std::string_view text);
void LogError(std::string_view text, const SceneObject* object = nullptr);

// Where lines go. By default they are written to stderr as "[info] text" or "[error] text (object 'Name')".
// A sink receives each line under the log's lock, so it needs no locking of its own.
using LogSink = std::function<void(const LogLine&)>;

// Replaces the process's sink and returns the previous one; an empty sink restores stderr.
LogSink SetLogSink(LogSink sink);

// The text form of a line, as written to stderr.
std::string FormatLogLine(const LogLine& line);

}  // namespace quillora
