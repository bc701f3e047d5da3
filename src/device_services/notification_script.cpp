/*
 * Asks for notification permission at start, logs notifications received while enabled, and
 * schedules a reminder whose text comes from a label. SendNotification starts the scheduling, and
 * its outcome comes back through OnNotificationScheduled, which logs it. The permission answer is
 * logged too and does not gate SendNotification.
 */
#include "device_services/notification_script.h"

#include <string>

#include "platform/calendar.h"
#include "platform/engine_context.h"
#include "platform/log.h"
#include "platform/scene_object.h"

using quillora::LogError;
using quillora::LogInfo;

void NotificationScript::OnStart() {
  engine().notifications().RequestPermission(
      *this, quillora::kNotificationAlert | quillora::kNotificationBadge | quillora::kNotificationSound,
      /*showPrePermissionDialog=*/true,
      [this](quillora::NotificationPermissionResult result, quillora::OptionalServiceError error) {
        OnPermissionRequestFinished(result, std::move(error));
      });
}

void NotificationScript::OnEnable() {
  // The returned id is kept because OnDisable needs it to end this subscription; each enable makes
  // a new one.
  subscription_ = engine().notifications().SubscribeReceived(
      *this, [this](quillora::ReceivedNotification received) { HandleNotificationReceived(received); });
}

void NotificationScript::OnDisable() {
  engine().notifications().UnsubscribeReceived(subscription_);
  subscription_ = 0;
}

void NotificationScript::HandleNotificationReceived(const quillora::ReceivedNotification& received) {
  // A received entry without a notification is logged with nothing after the colon.
  LogInfo("Received notification: " +
          (received.notification ? received.notification->ToString() : std::string()));
}

void NotificationScript::OnPermissionRequestFinished(quillora::NotificationPermissionResult result,
                                                     quillora::OptionalServiceError /*error*/) {
  LogInfo("Request for access finished.");
  LogInfo("Notification access status: " +
          std::string(quillora::NotificationPermissionStatusName(result.status)));
}

void NotificationScript::SendNotification() {
  // Looked up afresh on each send, so a label added or replaced since the last call is found.
  notificationText = quillora::FindComponent<quillora::PlainTextLabel>(*this);
  if (!quillora::IsAlive(notificationText)) {
    LogError("Text component not found on SceneObject: " + sceneObject().name());
    return;
  }
  quillora::LocalNotifications& notifications = engine().notifications();
  // Comes after the label check, so a missing label leaves earlier reminders in place. Otherwise
  // everything scheduled before is cancelled, and repeated sends do not pile up.
  notifications.CancelAllScheduled();
  const std::string title = notificationText->text();
  quillora::Calendar& calendar = engine().calendar();
  // One day and thirty minutes ahead: a send on 10 March at 14:00 is due on 11 March at 14:30.
  // Going through the date type carries the overflow, so 23:45 on the 10th becomes 00:15 on the
  // 12th.
  const quillora::LocalDateTime due = calendar.Now().AddDays(1.0).AddMinutes(30.0);
  LogInfo("Scheduling notification for: " + calendar.Format(due, "yyyy-MM-dd HH:mm:ss"));
  // The trigger takes calendar fields, so the due time is split into its parts, all from the same
  // value.
  quillora::CalendarComponents components;
  components.year = due.Year();
  components.month = due.Month();
  components.day = due.Day();
  components.hour = due.Hour();
  components.minute = due.Minute();
  components.second = due.Second();
  // The id is fixed, so every reminder sent from here bears the same one.
  quillora::LocalNotification reminder{"notif-id-1", title, quillora::CalendarTrigger{components, false}};
  notifications.Schedule(*this, std::move(reminder),
                         [this](bool success, quillora::OptionalServiceError error) {
                           OnNotificationScheduled(success, std::move(error));
                         });
}

void NotificationScript::OnNotificationScheduled(bool success, quillora::OptionalServiceError error) {
  if (success) {
    LogInfo("Notification scheduled successfully.");
  } else {
    LogError("Failed to schedule notification. Error: " + quillora::ToString(error));
  }
}
