/*
 * Swaps in a log sink that stores lines under a mutex and restores the previous sink at the end,
 * so nested captures must end in reverse order.
 */
#include "support/log_capture.h"

namespace quillora::testing {

LogCapture::LogCapture() {
  previous_ = SetLogSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() {
  SetLogSink(std::move(previous_));
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  // lines() returns a copy, so formatting runs without the lock.
  for (const LogLine& line : lines()) out.push_back(FormatLogLine(line));
  return out;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace quillora::testing
