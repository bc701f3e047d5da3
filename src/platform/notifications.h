#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/script_component.h"
#include "shared/local_date_time.h"
#include "shared/service_error.h"

namespace quillora {

// Permission flags, combined with |.
enum NotificationAuthorization : std::int32_t {
  kNotificationBadge = 1,
  kNotificationSound = 2,
  kNotificationAlert = 4,
};

enum class NotificationPermissionStatus : std::int32_t {
  NotDetermined = 0,
  Denied = 1,
  Authorized = 2,
  Provisional = 3,
};

inline std::string_view NotificationPermissionStatusName(NotificationPermissionStatus status) {
  switch (status) {
    case NotificationPermissionStatus::NotDetermined:
      return "NotDetermined";
    case NotificationPermissionStatus::Denied:
      return "Denied";
    case NotificationPermissionStatus::Authorized:
      return "Authorized";
    case NotificationPermissionStatus::Provisional:
      return "Provisional";
  }
  return "unknown";
}

struct NotificationPermissionResult {
  NotificationPermissionStatus status = NotificationPermissionStatus::NotDetermined;
};

// Fires at a local wall-clock time, once or every time those fields come round again.
struct CalendarTrigger {
  CalendarComponents components;
  bool repeats = false;
};

struct LocalNotification {
  std::string identifier;
  std::string title;
  CalendarTrigger trigger;

  // "notification 'notif-id-1' titled 'Come back' at 2027-01-02 00:15:00, once"
  std::string ToString() const;
};

// What the app is told when a notification arrives.
struct ReceivedNotification {
  std::optional<LocalNotification> notification;
};

using NotificationSubscription = std::uint64_t;

// The device's local notifications. Every answer and every received notification comes later, on the main
// thread, through the engine of the requesting component, and is dropped when that component is gone.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;

  virtual void RequestPermission(const ScriptComponent& requester, std::int32_t options,
                                 bool showPrePermissionDialog,
                                 ServiceResultCallback<NotificationPermissionResult> done) = 0;

  // A subscriber hears of notifications received from the call on until it unsubscribes; one already on
  // its way when it unsubscribes is not delivered.
  virtual NotificationSubscription SubscribeReceived(const ScriptComponent& subscriber,
                                                     ServiceValueCallback<ReceivedNotification> received) = 0;
  virtual void UnsubscribeReceived(NotificationSubscription subscription) = 0;

  virtual void CancelAllScheduled() = 0;
  virtual void Schedule(const ScriptComponent& requester, LocalNotification notification,
                        ServiceDoneCallback done) = 0;
};

inline std::string LocalNotification::ToString() const {
  const CalendarComponents& c = trigger.components;
  char when[48];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return "notification '" + identifier + "' titled '" + title + "' at " + when +
         (trigger.repeats ? ", repeating" : ", once");
}

}  // namespace quillora
