/*
 * Checks how a NotificationScript asks for permission at its start, schedules one reminder from
 * the text of its label, and logs what the notification service sends back. A test adds the
 * component, runs a frame so that it starts, calls SendNotification or feeds the scripted service,
 * and runs another frame for the answer. Scheduling happens inside the call, while the success
 * line comes with the next frame. The expected times rest on a local clock that a test can set.
 */
#include "device_services/notification_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"
#include "platform/plain_text_label.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using Lines = std::vector<std::string>;
using testing::At;

class NotificationScriptTest : public testing::DeviceServicesTest {
 protected:
  // A null text leaves the label out, while an empty text gives a label with nothing in it; the
  // script treats the two differently. The label goes on the script's own object.
  NotificationScript& Add(const char* labelText = "Come back and design!") {
    SceneObject& object = engine.screen().CreateObject("Reminder");
    if (labelText != nullptr) object.AddComponent<PlainTextLabel>().SetText(labelText);
    return object.AddComponent<NotificationScript>();
  }
  // Starts the component and forgets the permission lines.
  NotificationScript& Started(const char* labelText = "Come back and design!") {
    NotificationScript& script = Add(labelText);
    engine.RunFrame();
    TakeLog();
    return script;
  }
};

TEST_F(NotificationScriptTest, AsksForAlertBadgeAndSoundWithTheDialogBeforeItsFirstFrame) {
  Add();
  EXPECT_TRUE(notifications->permissionRequests().empty()) << "not when created";
  engine.RunFrame();
  ASSERT_EQ(notifications->permissionRequests().size(), 1u);
  EXPECT_EQ(notifications->permissionRequests()[0].options, 7);
  EXPECT_TRUE(notifications->permissionRequests()[0].showPrePermissionDialog);
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Request for access finished.", "[info] Notification access status: Authorized"}));
  engine.RunFrame();
  EXPECT_EQ(notifications->permissionRequests().size(), 1u) << "once per start";
}

TEST_F(NotificationScriptTest, TheStatusNameIsWrittenWhateverTheError) {
  const struct {
    NotificationPermissionStatus status;
    const char* name;
  } cases[] = {{NotificationPermissionStatus::NotDetermined, "NotDetermined"},
               {NotificationPermissionStatus::Denied, "Denied"},
               {NotificationPermissionStatus::Authorized, "Authorized"},
               {NotificationPermissionStatus::Provisional, "Provisional"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every answer carries an error, even Authorized, and no logged line mentions it.
    notifications->SetPermissionAnswer(c.status, ServiceError("The user closed the dialog."));
    Add();
    engine.RunFrame();
    EXPECT_EQ(TakeLog(), (Lines{"[info] Request for access finished.",
                                std::string("[info] Notification access status: ") + c.name}));
  }
}

TEST_F(NotificationScriptTest, ReceivedNotificationsAreLoggedOnlyWhileEnabled) {
  NotificationScript& script = Started();
  const LocalNotification note{"notif-id-1", "Hello", {{2024, 3, 6, 14, 37, 9}, false}};
  notifications->Receive({note});
  // An empty list still yields a line, with nothing after the colon.
  notifications->Receive({});
  EXPECT_TRUE(TakeLog().empty()) << "delivered late in the frame";
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), (Lines{"[info] Received notification: notification 'notif-id-1' titled 'Hello' at "
                              "2024-03-06 14:37:09, once",
                              "[info] Received notification: "}));
  // Three deliveries around the switch: this one is waiting when the script is disabled, the next
  // finds no subscriber, and both are lost. Just the one sent after enabling is logged, hence a
  // log of one line.
  notifications->Receive({note});  // on its way when the component is disabled
  script.SetEnabled(false);
  notifications->Receive({note});
  engine.RunFrame();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(notifications->subscriberCount(), 0u);
  script.SetEnabled(true);
  notifications->Receive({note});
  engine.RunFrame();
  EXPECT_EQ(TakeLog().size(), 1u);
}

struct DueCase {
  LocalDateTime now;
  std::string logged;
  CalendarComponents trigger;
};

// One day and thirty minutes are added to the date and time fields, with the seconds kept. For
// 2026-12-31 23:45:00 the day gives 2027-01-01 23:45:00 and the half hour carries into 2027-01-02
// 00:15:00. From 2024-02-28 23:40:01 the day lands on 29 February and the half hour on 1 March.
TEST_F(NotificationScriptTest, TheReminderIsDueOneDayAndThirtyMinutesLaterOnTheWallClock) {
  const DueCase cases[] = {
      {At(2024, 3, 5, 10, 0, 59), "2024-03-06 10:30:59", {2024, 3, 6, 10, 30, 59}},
      {At(2026, 12, 31, 23, 45, 0), "2027-01-02 00:15:00", {2027, 1, 2, 0, 15, 0}},
      {At(2024, 2, 28, 23, 40, 1), "2024-03-01 00:10:01", {2024, 3, 1, 0, 10, 1}},  // leap day passed over
      {At(2024, 3, 30, 12, 0, 0),
       "2024-03-31 12:30:00",
       {2024, 3, 31, 12, 30, 0}},  // no daylight-saving shift
  };
  NotificationScript& script = Started("Your design is waiting");
  for (const DueCase& c : cases) {
    SCOPED_TRACE(c.logged);
    localClock->Set(c.now);
    script.SendNotification();
    // These two lines are written within the call; the success line needs the frame that follows.
    EXPECT_EQ(TakeLog(),
              (Lines{"[info] Scheduling notification for: " + c.logged,
                     "[info] Notifications: scheduled notification 'notif-id-1' titled 'Your design is "
                     "waiting' at " +
                         c.logged + ", once."}));
    engine.RunFrame();
    EXPECT_EQ(TakeLog(), Lines{"[info] Notification scheduled successfully."});
    const auto scheduled = notifications->scheduled();
    ASSERT_EQ(scheduled.size(), 1u) << "each call cancels the one before";
    EXPECT_EQ(scheduled[0].identifier, "notif-id-1");
    EXPECT_EQ(scheduled[0].title, "Your design is waiting");
    EXPECT_EQ(scheduled[0].trigger.components, c.trigger);
    EXPECT_FALSE(scheduled[0].trigger.repeats);
  }
}

TEST_F(NotificationScriptTest, ARefusedPermissionDoesNotStopTheReminder) {
  notifications->SetPermissionAnswer(NotificationPermissionStatus::Denied);
  NotificationScript& script = Add();
  engine.RunFrame();
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Request for access finished.", "[info] Notification access status: Denied"}));
  script.SendNotification();
  engine.RunFrame();
  EXPECT_EQ(notifications->scheduled().size(), 1u);
  EXPECT_EQ(TakeLog().back(), "[info] Notification scheduled successfully.");
}

TEST_F(NotificationScriptTest, AnEmptyLabelGivesAnEmptyTitle) {
  Started("").SendNotification();
  engine.RunFrame();
  ASSERT_EQ(notifications->scheduled().size(), 1u);
  EXPECT_EQ(notifications->scheduled()[0].title, "");
}

TEST_F(NotificationScriptTest, WithoutALabelNothingIsCancelledOrScheduled) {
  // A labelled script schedules first, so there is a reminder to lose. It survives the second
  // script's call, which shows that a missing label ends the call before the old reminder is
  // cancelled.
  Started().SendNotification();
  engine.RunFrame();
  NotificationScript& bare = Started(nullptr);
  TakeLog();
  bare.SendNotification();
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), Lines{"[error] Text component not found on SceneObject: Reminder"});
  EXPECT_EQ(notifications->scheduled().size(), 1u) << "the earlier reminder stays";
}

TEST_F(NotificationScriptTest, AFailedScheduleIsAnErrorLineAndTheCancelStands) {
  NotificationScript& script = Started();
  script.SendNotification();
  engine.RunFrame();
  // The failure is set up after one good schedule. The second call cancels that reminder and then
  // fails to add its own, so none is left.
  notifications->ScriptScheduleFailure(ServiceError("The schedule is full.", 12));
  TakeLog();
  script.SendNotification();
  engine.RunFrame();
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Scheduling notification for: 2024-03-06 14:37:09",
                   "[error] Failed to schedule notification. Error: The schedule is full. (code 12)"}));
  EXPECT_TRUE(notifications->scheduled().empty());
}

TEST_F(NotificationScriptTest, TheScheduledReminderArrivesWhenDue) {
  Started().SendNotification();
  engine.RunFrame();
  TakeLog();
  // The clock's 2024-03-05 14:07:09 makes the reminder due at 14:37:09 the next day. One second
  // earlier nothing is delivered; the due second itself counts. A reminder that does not repeat
  // leaves the schedule on delivery.
  EXPECT_EQ(notifications->DeliverDue(At(2024, 3, 6, 14, 37, 8)), 0u);
  EXPECT_EQ(notifications->DeliverDue(At(2024, 3, 6, 14, 37, 9)), 1u);
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), (Lines{"[info] Received notification: notification 'notif-id-1' titled 'Come back and "
                              "design!' at 2024-03-06 14:37:09, once"}));
  EXPECT_TRUE(notifications->scheduled().empty());
}

TEST_F(NotificationScriptTest, AnswersForADestroyedComponentAreDropped) {
  NotificationScript& script = Add();
  engine.RunFrame();
  TakeLog();
  script.SendNotification();
  // Two things are under way when the component goes: the answer to the schedule and a received
  // notification. Neither may reach it in the frame below.
  notifications->Receive({});
  DestroyComponent(script);
  TakeLog();
  engine.RunFrame();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(notifications->subscriberCount(), 0u);
}

}  // namespace
}  // namespace quillora
