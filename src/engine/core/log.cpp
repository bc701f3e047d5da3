#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/scene_object.h"

namespace quillora {
namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& CurrentSink() {
  static LogSink sink;
  return sink;
}

void Write(LogLine line) {
  std::lock_guard lock(LogMutex());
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

void LogInfo(std::string_view text) {
  Write({LogLevel::Info, std::string(text), {}});
}

void LogError(std::string_view text, const SceneObject* object) {
  Write({LogLevel::Error, std::string(text), object != nullptr ? object->name() : std::string()});
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace quillora
