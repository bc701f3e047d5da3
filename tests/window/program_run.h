#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quillora::testing {

// One run of a program with its own environment, its standard error in a file.
class ProgramRun {
 public:
  // Starts `program` with `arguments`; `environment` is added to (and overrides) this process's, where a
  // value of "" removes the variable.
  ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment, std::filesystem::path errorFile);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits for the program to end; its exit status, or -1 when it was killed by a signal.
  int Wait();
  // Everything it has written to standard error so far.
  std::string errors() const;
  // Waits until standard error holds `text`, or the program has ended, or `limit` has passed: a guard
  // against a program that hangs, never a measure of speed. True when the text came.
  bool WaitForError(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(120));
  // The same until standard error holds `text` `count` times.
  bool WaitForErrorCount(const std::string& text, std::size_t count,
                         std::chrono::seconds limit = std::chrono::seconds(120));
  std::size_t CountInErrors(const std::string& text) const;

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::filesystem::path errorFile_;
};

// Runs `program` to its end and returns its exit status.
int RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment, const std::filesystem::path& errorFile);

}  // namespace quillora::testing
