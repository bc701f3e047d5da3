/*
 * Starts a program with posix_spawn, its standard error going to a file, and follows it by reading
 * that file again and again. Wait and WaitForErrorCount can both collect the exit status; they
 * share ended_ and status_, so a child is reaped once and later calls use the stored result. The
 * destructor kills and reaps a child that has not ended.
 */
#include "window/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace quillora::testing {

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment, std::filesystem::path errorFile)
    : errorFile_(std::move(errorFile)) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Applied after the inherited variables, so these win: DISPLAY given as "" is erased, not passed
  // on empty.
  for (const auto& [key, value] : environment) {
    if (value.empty()) {
      env.erase(key);
    } else {
      env[key] = value;
    }
  }
  std::vector<std::string> envText;
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  // The pointers lead into envText, which must be complete by now and stay unchanged until the
  // spawn; adding a string later could move them.
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // O_TRUNC empties the file at each start, so text from an earlier run with the same file is not
  // counted.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun() {
  // A reaped pid may already belong to another process, so it must not be signalled.
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

int ProgramRun::Wait() {
  if (pid_ <= 0) return -1;
  if (!ended_) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    // An exit with 3 gives 3; an end by SIGKILL gives -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return status_;
}

std::string ProgramRun::errors() const {
  std::ifstream in(errorFile_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t ProgramRun::CountInErrors(const std::string& text) const {
  const std::string all = errors();
  std::size_t count = 0;
  // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2, which counts 2.
  for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
    ++count;
  return count;
}

bool ProgramRun::WaitForError(const std::string& text, std::chrono::seconds limit) {
  return WaitForErrorCount(text, 1, limit);
}

bool ProgramRun::WaitForErrorCount(const std::string& text, std::size_t count, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (CountInErrors(text) >= count) return true;
    if (!ended_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    // Counted afresh, because the program may have written the text between the count above and
    // its end.
    if (ended_) return CountInErrors(text) >= count;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment, const std::filesystem::path& errorFile) {
  ProgramRun run(program, arguments, environment, errorFile);
  return run.Wait();
}

}  // namespace quillora::testing
