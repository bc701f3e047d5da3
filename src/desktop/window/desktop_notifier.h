#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillora {

// The desktop's notification service, as the reminders see it: one call per notification shown.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Shows a notification; false when the service did not take it.
  virtual bool Show(std::string_view title, std::string_view body) = 0;
};

// Through libnotify. Where no notification service answers (no session bus, no daemon) the first failure
// writes one error line and every later call returns false quietly.
std::unique_ptr<DesktopNotifier> MakeLibnotifyNotifier(std::string appName);

}  // namespace quillora
