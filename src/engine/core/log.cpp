/*
 * Turns each message into one line and sends it to the installed sink, or to stderr when there is
 * none. Text and object name are escaped first, so a line break inside a message cannot start a
 * second log line. One mutex guards both the sink and the writing, so lines from different threads
 * do not mix.
 */
#include "platform/log.h"

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/scene_object.h"

namespace quillora {
namespace {

// Created on first use, like the sink below, so logging works even while other static objects are
// being set up.
std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& CurrentSink() {
  static LogSink sink;
  return sink;
}

bool IsC0OrDelete(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}

// The C1 controls in UTF-8: 0xC2 followed by 0x80 to 0x9F.
bool IsC1At(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xc2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

void Write(LogLine line) {
  line.text = EscapeLogText(line.text);
  line.object = EscapeLogText(line.object);
  std::lock_guard lock(LogMutex());
  // The sink runs with the mutex held, so it must not log or replace the sink itself: the mutex is
  // not recursive.
  if (const LogSink& sink = CurrentSink()) {
    sink(line);
    return;
  }
  const std::string text = FormatLogLine(line) + '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

std::string FormatLogLine(const LogLine& line) {
  std::string text = line.level == LogLevel::Info ? "[info] " : "[error] ";
  text += line.text;
  if (!line.object.empty()) {
    text += " (object '";
    text += line.object;
    text += "')";
  }
  return text;
}

std::string EscapeLogText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (IsC0OrDelete(byte)) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else if (IsC1At(text, i)) {
      const auto code = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xf];
    } else {
      out += text[i];
    }
  }
  return out;
}

void LogInfo(std::string_view text) {
  Write({LogLevel::Info, std::string(text), {}});
}

void LogError(std::string_view text, const SceneObject* object) {
  Write({LogLevel::Error, std::string(text), object != nullptr ? object->name() : std::string()});
}

// Returns the previous sink so that a caller can restore it; an empty one brings back stderr.
LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace quillora
