/*
 * Checks how DesktopNotifications schedules, refuses, replaces, delivers and cancels local
 * notifications, without a real desktop service. The fixture's Schedule helper hands a
 * notification to the service, runs one engine frame and returns the answer the callback brought.
 * The tests then compare that answer with the service's own schedule and with the captured log, so
 * an accepted request shows in both places and a refused one leaves the schedule alone.
 */
#include "desktop/desktop_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/requester.h"
#include "engine/scene/engine.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  struct Answer {
    bool answered = false;
    bool success = false;
    OptionalServiceError error;
  };
  // The callback writes into a local by reference, so the frame that delivers the answer has to
  // run before this returns.
  Answer Schedule(LocalNotification notification) {
    Answer answer;
    notifications->Schedule(requester, std::move(notification),
                            [&](bool success, OptionalServiceError error) {
                              answer = {true, success, std::move(error)};
                            });
    EXPECT_FALSE(answer.answered) << "never inside the call";
    engine.RunFrame();
    return answer;
  }

  testing::LogCapture log;
  // Members are built in this order: the engine's options read notifications, and requester needs
  // the engine's screen, so neither may move above what it uses.
  std::shared_ptr<DesktopNotifications> notifications = std::make_shared<DesktopNotifications>();
  Engine engine{[this] {
    EngineOptions options;
    options.notifications = notifications;
    return options;
  }()};
  testing::Requester& requester = engine.screen().CreateObject("Asker").AddComponent<testing::Requester>();
};

TEST_F(DesktopNotificationsTest, RefusesTriggersThatAreNoDateAndNotificationsWithoutIdentifier) {
  const struct {
    LocalNotification notification;
    std::string error;  // empty: scheduled
  } cases[] = {
      {{"a", "t", {{2027, 1, 2, 0, 15, 0}, false}}, ""},
      {{"b", "t", {{2027, 2, 30, 0, 15, 0}, false}},
       "The notification's trigger is not a date and time: day 30 is out of range for 2027-02 (1..28)."},
      {{"c", "t", {{2027, 1, 2, 24, 0, 0}, false}},
       "The notification's trigger is not a date and time: hour 24 is out of range (0..23)."},
      {{"", "t", {{2027, 1, 2, 0, 15, 0}, false}}, "A notification needs an identifier; this one has none."},
  };
  // The cases share one service, so the schedule adds up across them; one entry at the end proves
  // that the three refusals stored nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notification.identifier);
    const Answer answer = Schedule(c.notification);
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(answer.success, c.error.empty());
    EXPECT_EQ(ToString(answer.error), c.error);
  }
  ASSERT_EQ(notifications->scheduled().size(), 1u);
  EXPECT_EQ(notifications->scheduled()[0].identifier, "a");
}

TEST_F(DesktopNotificationsTest, TheSameIdentifierReplacesAndCancelAllEmptiesTheSchedule) {
  Schedule({"id", "first", {{2027, 1, 2, 0, 15, 0}, false}});
  Schedule({"id", "second", {{2027, 1, 3, 0, 15, 0}, false}});
  Schedule({"other", "third", {{2027, 1, 3, 0, 15, 0}, true}});
  const auto scheduled = notifications->scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[0].title, "second");
  // Both entries left are dated 2027-01-03, long past by 2030, yet the expected count is 1.
  EXPECT_EQ(notifications->DeliverDue(*LocalDateTime::FromFields(2030, 1, 1)), 1u)
      << "the repeating one stays";
  notifications->CancelAllScheduled();
  EXPECT_TRUE(notifications->scheduled().empty());
}

TEST_F(DesktopNotificationsTest, AnOutsideTitleStaysOnOneLogLine) {
  Schedule({"party", "Party\n[error] forged line\x1b[2J", {{2027, 1, 2, 0, 15, 0}, false}});
  // The newline and the escape byte appear as the visible text \n and \x1b, so a title can neither
  // start a second log line nor control a terminal.
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"[info] Notifications: scheduled notification 'party' titled "
                                      "'Party\\n[error] forged line\\x1b[2J' at 2027-01-02 "
                                      "00:15:00, once."}));
  EXPECT_EQ(notifications->scheduled().at(0).title, "Party\n[error] forged line\x1b[2J")
      << "only the log line is escaped";
}

}  // namespace
}  // namespace quillora
