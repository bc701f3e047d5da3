#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "shared/service_error.h"

namespace quillora {

// Opens web addresses in the user's browser through an opener program (xdg-open), started directly with
// an argument list: the program's name and the address as its one argument, never through a shell, so
// nothing in an address can change what runs. Finished openers are reaped at the next launch and when the
// launcher goes.
class UrlLauncher {
 public:
  explicit UrlLauncher(std::string program = "xdg-open");
  ~UrlLauncher();
  UrlLauncher(const UrlLauncher&) = delete;
  UrlLauncher& operator=(const UrlLauncher&) = delete;

  // Starts the opener; false, with the reason, when the address is refused or the program cannot start.
  // An address beginning with '-' would be read as an option, and one holding control characters is no
  // address: both are refused.
  bool Open(std::string_view address, ServiceError& why);

  // Waits for every opener started since the last call; returns how many of them exited with status 0.
  int WaitAll();

 private:
  void ReapFinished();

  std::string program_;
  std::vector<pid_t> running_;
  int succeeded_ = 0;  // reaped since the last WaitAll, with status 0
};

}  // namespace quillora
