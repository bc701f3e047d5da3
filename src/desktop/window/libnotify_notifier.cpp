/*
 * Shows notifications through libnotify, which is started by the first Show rather than by the
 * constructor. The first failure, whether to start or to show, sets failed_ for the rest of the
 * object's life, so later calls return false at once and the log gets a single line.
 */
#include <fmt/format.h>
#include <libnotify/notify.h>

#include "desktop/window/desktop_notifier.h"
#include "platform/log.h"

namespace quillora {
namespace {

class LibnotifyNotifier final : public DesktopNotifier {
 public:
  explicit LibnotifyNotifier(std::string appName) : appName_(std::move(appName)) {}
  ~LibnotifyNotifier() override {
    // Only a start that succeeded is undone.
    if (initialised_) notify_uninit();
  }

  bool Show(std::string_view title, std::string_view body) override {
    if (failed_) return false;
    if (!initialised_) {
      initialised_ = notify_init(appName_.c_str()) != 0;
      if (!initialised_) return Fail("libnotify cannot start");
    }
    // An empty title falls back to the application's name; an empty body is passed on as null.
    const std::string summary(title.empty() ? std::string_view(appName_) : title);
    const std::string text(body);
    NotifyNotification* n =
        notify_notification_new(summary.c_str(), text.empty() ? nullptr : text.c_str(), nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(n, &error) != 0;
    g_object_unref(G_OBJECT(n));
    if (shown) return true;
    // Copied because g_error_free releases the message before Fail logs it.
    const std::string why = error != nullptr ? error->message : "no reason given";
    if (error != nullptr) g_error_free(error);
    return Fail(why);
  }

 private:
  bool Fail(std::string_view why) {
    failed_ = true;
    LogError(
        fmt::format("Notifications: the desktop's notification service does not answer ({}); reminders "
                    "are kept but not shown.",
                    why));
    return false;
  }

  std::string appName_;
  bool initialised_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<DesktopNotifier> MakeLibnotifyNotifier(std::string appName) {
  return std::make_unique<LibnotifyNotifier>(std::move(appName));
}

}  // namespace quillora
