#pragma once

#include "platform/engine_object.h"
#include "platform/notifications.h"
#include "platform/plain_text_label.h"
#include "platform/script_component.h"
#include "shared/service_error.h"

// Asks for permission to post notifications, logs those the app receives while enabled, and schedules one
// reminder, titled with the text label on its own object, 1 day and 30 minutes ahead.
class NotificationScript : public quillora::ScriptComponent {
 public:
  void SendNotification();

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleNotificationReceived(const quillora::ReceivedNotification& received);
  void OnPermissionRequestFinished(quillora::NotificationPermissionResult result,
                                   quillora::OptionalServiceError error);
  void OnNotificationScheduled(bool success, quillora::OptionalServiceError error);

  quillora::Ref<quillora::PlainTextLabel> notificationText;
  quillora::NotificationSubscription subscription_ = 0;
};
