#pragma once

#include <filesystem>
#include <vector>

#include "desktop/desktop_notifications.h"
#include "desktop/window/desktop_notifier.h"
#include "shared/local_date_time.h"

namespace quillora {

// The platform's side of reminders while the app runs in its window, as a phone keeps them: the schedule
// of DesktopNotifications is kept in a small file (rewritten whole at every change), a reminder whose time
// comes while the app runs is shown through the desktop's notification service, and one that came while
// the app was closed is shown once at the next start and then forgotten.
class DesktopReminders {
 public:
  // `file` is where the schedule is kept (its folder is made when needed).
  DesktopReminders(DesktopNotifications& notifications, DesktopNotifier& notifier,
                   std::filesystem::path file);
  ~DesktopReminders();
  DesktopReminders(const DesktopReminders&) = delete;
  DesktopReminders& operator=(const DesktopReminders&) = delete;

  // Reads the kept schedule: what is due by `now` is shown once, the rest is scheduled again. Returns how
  // many were shown.
  std::size_t Start(LocalDateTime now);
  // Shows what has come due by `now` (and hands it to the app, as a received notification).
  std::size_t Tick(LocalDateTime now);

  // The kept file; empty, with an error line, when it cannot be read.
  static std::vector<LocalNotification> Load(const std::filesystem::path& file);
  // Writes the file beside itself and moves it into place, so a crash never leaves half a schedule.
  static bool Save(const std::filesystem::path& file, const std::vector<LocalNotification>& schedule);

 private:
  void Show(const LocalNotification& reminder);

  DesktopNotifications& notifications_;
  DesktopNotifier& notifier_;
  std::filesystem::path file_;
};

// $XDG_STATE_HOME/quillora/reminders.json, or ~/.local/state/quillora/reminders.json.
std::filesystem::path DefaultRemindersFile();

}  // namespace quillora
