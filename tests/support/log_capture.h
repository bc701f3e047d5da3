#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"

namespace quillora::testing {

// Captures every log line, from any thread, while it is alive; nothing reaches stderr meanwhile. Lines
// are captured as the log writes them: control characters in their text are already escaped.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Each line in its text form ("[info] ..."), in order.
  std::vector<std::string> texts() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  LogSink previous_;
};

}  // namespace quillora::testing
