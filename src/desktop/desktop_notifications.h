#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine_object.h"
#include "platform/notifications.h"

namespace quillora {

// Local notifications on the desktop: the schedule is kept in memory, the user's answer to the permission
// question is scripted (Authorized unless set), and notifications arrive when the test or the program says
// so: Receive for any notification, DeliverDue for the scheduled ones whose time has come. Keeping the
// schedule beyond the process and showing what is due is the window's (DesktopReminders), which hears of
// every change of the schedule.
class DesktopNotifications final : public LocalNotifications {
 public:
  struct PermissionRequest {
    std::int32_t options = 0;
    bool showPrePermissionDialog = false;
  };

  void SetPermissionAnswer(NotificationPermissionStatus status, OptionalServiceError error = std::nullopt);
  // The next Schedule fails with this error.
  void ScriptScheduleFailure(ServiceError error);

  // Tells every subscriber, each through its own engine, late in the frame.
  void Receive(const ReceivedNotification& notification);
  // Receives every one-time notification whose trigger is at or before `now` and takes it off the schedule.
  // Repeating ones are left alone: the desktop does not work out their next dates. Returns how many.
  std::size_t DeliverDue(LocalDateTime now);
  // The same, returning what was received.
  std::vector<LocalNotification> TakeDue(LocalDateTime now);
  // Puts notifications kept from an earlier run back on the schedule, as they were; no answer, no log.
  void Restore(std::vector<LocalNotification> notifications);
  // Called, on the thread that changed it and outside the lock, after each change of the schedule.
  void SetScheduleChanged(std::function<void()> changed);

  std::vector<LocalNotification> scheduled() const;
  std::vector<PermissionRequest> permissionRequests() const;
  std::size_t subscriberCount() const;

  void RequestPermission(const ScriptComponent& requester, std::int32_t options, bool showPrePermissionDialog,
                         ServiceResultCallback<NotificationPermissionResult> done) override;
  NotificationSubscription SubscribeReceived(const ScriptComponent& subscriber,
                                             ServiceValueCallback<ReceivedNotification> received) override;
  void UnsubscribeReceived(NotificationSubscription subscription) override;
  void CancelAllScheduled() override;
  void Schedule(const ScriptComponent& requester, LocalNotification notification,
                ServiceDoneCallback done) override;

 private:
  struct Subscriber {
    Ref<const ScriptComponent> component;
    std::shared_ptr<ServiceValueCallback<ReceivedNotification>> received;
    // Cleared on unsubscribe, so that a notification already on its way is not delivered after it.
    std::shared_ptr<std::atomic<bool>> live;
  };

  void ScheduleChanged();

  mutable std::mutex mutex_;
  NotificationPermissionStatus permission_ = NotificationPermissionStatus::Authorized;
  OptionalServiceError permissionError_;
  OptionalServiceError scheduleFailure_;
  std::vector<LocalNotification> scheduled_;
  std::vector<PermissionRequest> permissionRequests_;
  std::map<NotificationSubscription, Subscriber> subscribers_;
  NotificationSubscription lastSubscription_ = 0;
  std::function<void()> scheduleChanged_;
};

}  // namespace quillora
