/*
 * Spawns the opener as a child process and keeps its pid in running_ until waitpid has collected
 * it. Open and the destructor collect what has finished without blocking, while WaitAll blocks for
 * the rest. Both routes add to succeeded_, which WaitAll returns and sets back to zero.
 */
#include "desktop/window/url_launcher.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace quillora {

UrlLauncher::UrlLauncher(std::string program) : program_(std::move(program)) {}

UrlLauncher::~UrlLauncher() {
  ReapFinished();
}

bool UrlLauncher::Open(std::string_view address, ServiceError& why) {
  ReapFinished();
  if (address.empty() || address.front() == '-') {
    why = ServiceError(fmt::format("'{}' is not a web address the browser can be given.", address));
    return false;
  }
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and be
  // refused as control characters.
  if (std::any_of(address.begin(), address.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    why = ServiceError("The web address holds control characters; it is not opened.");
    return false;
  }
  std::string argument(address);
  std::string program = program_;
  // argv takes writable strings, so both texts are copied into locals that outlive the spawn call.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself and searches PATH for a bare program name.
  const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    why = ServiceError(fmt::format("The browser cannot be started: '{}' does not run ({}).", program_,
                                   std::strerror(error)));
    return false;
  }
  running_.push_back(pid);
  return true;
}

void UrlLauncher::ReapFinished() {
  std::erase_if(running_, [this](pid_t pid) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded_;
    // Zero means still running, so the pid stays; a collected pid or an error drops it.
    return done != 0;
  });
}

int UrlLauncher::WaitAll() {
  for (pid_t pid : running_) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded_;
  }
  running_.clear();
  return std::exchange(succeeded_, 0);
}

}  // namespace quillora
