/*
 * Keeps scheduled notifications, received-notification subscribers and the scripted permission and
 * failure answers in memory, all guarded by one mutex. Schedule checks and stores a notification;
 * DeliverDue takes out those whose time has come and passes them to Receive, which posts one
 * callback per subscriber. Time does not advance here by itself: a stored notification becomes due
 * only when DeliverDue is called with a late enough time. Results reach requesters through
 * PostAnswer rather than by calling their callbacks directly.
 */
#include "desktop/desktop_notifications.h"

#include <fmt/format.h>

#include <algorithm>

#include "desktop/service_answer.h"
#include "platform/log.h"

namespace quillora {

void DesktopNotifications::SetPermissionAnswer(NotificationPermissionStatus status,
                                               OptionalServiceError error) {
  std::lock_guard lock(mutex_);
  permission_ = status;
  permissionError_ = std::move(error);
}

void DesktopNotifications::ScriptScheduleFailure(ServiceError error) {
  std::lock_guard lock(mutex_);
  scheduleFailure_ = std::move(error);
}

void DesktopNotifications::Receive(const ReceivedNotification& notification) {
  std::lock_guard lock(mutex_);
  for (const auto& [id, subscriber] : subscribers_) {
    // The callback shares the live flag with the subscriber's entry, so one posted before an
    // unsubscribe still sees the change when it runs and does nothing.
    PostAnswer(subscriber.component, [received = subscriber.received, live = subscriber.live, notification] {
      if (live->load() && *received) (*received)(notification);
    });
  }
}

std::size_t DesktopNotifications::DeliverDue(LocalDateTime now) {
  std::vector<LocalNotification> due;
  {
    std::lock_guard lock(mutex_);
    // A trigger equal to now counts as due: at 09:00, one set for 09:00 goes out and one for 09:01
    // stays. Repeating triggers and components that form no date never match, so they stay
    // scheduled.
    auto isDue = [now](const LocalNotification& n) {
      const auto when = LocalDateTime::FromComponents(n.trigger.components);
      return !n.trigger.repeats && when && *when <= now;
    };
    for (const auto& n : scheduled_) {
      if (isDue(n)) due.push_back(n);
    }
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), isDue), scheduled_.end());
  }
  // Receive locks mutex_ itself, so it is called only after the block above has released it.
  for (const auto& n : due) Receive(ReceivedNotification{n});
  // Counts notifications, not deliveries: three due with no subscribers still gives 3, and they
  // are gone from the schedule.
  return due.size();
}

std::vector<LocalNotification> DesktopNotifications::scheduled() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

std::vector<DesktopNotifications::PermissionRequest> DesktopNotifications::permissionRequests() const {
  std::lock_guard lock(mutex_);
  return permissionRequests_;
}

std::size_t DesktopNotifications::subscriberCount() const {
  std::lock_guard lock(mutex_);
  return subscribers_.size();
}

void DesktopNotifications::RequestPermission(const ScriptComponent& requester, std::int32_t options,
                                             bool showPrePermissionDialog,
                                             ServiceResultCallback<NotificationPermissionResult> done) {
  std::lock_guard lock(mutex_);
  permissionRequests_.push_back({options, showPrePermissionDialog});
  // Status and error are copied now, so a later SetPermissionAnswer affects only later requests.
  PostAnswer(requester, [done = std::move(done), status = permission_, error = permissionError_] {
    done(NotificationPermissionResult{status}, error);
  });
}

NotificationSubscription DesktopNotifications::SubscribeReceived(
    const ScriptComponent& subscriber, ServiceValueCallback<ReceivedNotification> received) {
  std::lock_guard lock(mutex_);
  const NotificationSubscription id = ++lastSubscription_;
  subscribers_.emplace(
      id, Subscriber{Ref<const ScriptComponent>(&subscriber),
                     std::make_shared<ServiceValueCallback<ReceivedNotification>>(std::move(received)),
                     std::make_shared<std::atomic<bool>>(true)});
  return id;
}

void DesktopNotifications::UnsubscribeReceived(NotificationSubscription subscription) {
  std::lock_guard lock(mutex_);
  if (auto it = subscribers_.find(subscription); it != subscribers_.end()) {
    // Erasing the entry alone would not stop callbacks already posted, since they hold their own
    // share of the flag.
    it->second.live->store(false);
    subscribers_.erase(it);
  }
}

void DesktopNotifications::CancelAllScheduled() {
  std::lock_guard lock(mutex_);
  scheduled_.clear();
}

void DesktopNotifications::Schedule(const ScriptComponent& requester, LocalNotification notification,
                                    ServiceDoneCallback done) {
  OptionalServiceError error;
  {
    std::lock_guard lock(mutex_);
    if (scheduleFailure_) {
      error = std::move(scheduleFailure_);
      // Moving from an optional leaves it engaged; without the reset, later calls would fail too.
      scheduleFailure_.reset();
    } else if (notification.identifier.empty()) {
      error = ServiceError("A notification needs an identifier; this one has none.");
    } else if (auto invalid = LocalDateTime::Validate(notification.trigger.components)) {
      error = ServiceError("The notification's trigger is not a date and time: " + invalid->message + ".");
    } else {
      // A notification of the same identifier is replaced, as on the phones.
      std::erase_if(scheduled_,
                    [&](const LocalNotification& n) { return n.identifier == notification.identifier; });
      // Logged before the move below, which gives the notification's contents away.
      LogInfo("Notifications: scheduled " + notification.ToString() + ".");
      scheduled_.push_back(std::move(notification));
    }
  }
  PostAnswer(requester, [done = std::move(done), error] { done(!error, error); });
}

}  // namespace quillora
