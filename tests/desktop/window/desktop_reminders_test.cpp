/*
 * Checks that reminders survive the app being closed, by playing several runs of the app over one
 * JSON file. Each AppRun builds notifications, a recording notifier, DesktopReminders and an
 * engine; leaving its scope ends that run while the file stays. Start reads the file and shows
 * what fell due meanwhile, Tick shows what falls due while running, and changes to the schedule
 * are written back to the file. The last test uses the real libnotify notifier with no service to
 * talk to.
 */
#include "desktop/window/desktop_reminders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/requester.h"
#include "device_services/device_fixture.h"
#include "engine/scene/engine.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

// Stands in for the desktop's notification service, which Xvfb does not have.
class RecordingNotifier final : public DesktopNotifier {
 public:
  bool Show(std::string_view title, std::string_view /*body*/) override {
    shown.emplace_back(title);
    return true;
  }
  std::vector<std::string> shown;
};

// Dereferences the result unchecked, so pass only fields that form a real date and time.
LocalDateTime At(int year, int month, int day, int hour, int minute) {
  return *LocalDateTime::FromFields(year, month, day, hour, minute);
}

// Takes the trigger apart into calendar fields, since a notification carries components and not a
// LocalDateTime.
LocalNotification Reminder(std::string id, std::string title, LocalDateTime when, bool repeats = false) {
  CalendarComponents c;
  c.year = when.Year();
  c.month = when.Month();
  c.day = when.Day();
  c.hour = when.Hour();
  c.minute = when.Minute();
  c.second = when.Second();
  return {std::move(id), std::move(title), {c, repeats}};
}

void Ignore(bool /*done*/, const OptionalServiceError& /*error*/) {}

// One run of the app: its notifications, the platform's reminders over them and an engine that hears of
// received notifications. The file stays between runs.
struct AppRun {
  // The subscription keeps this, so an AppRun must stay where it was built. It is made in the
  // constructor's body because requester exists only once the members are initialized.
  explicit AppRun(const std::filesystem::path& file)
      : reminders(*notifications, notifier, file), engine([this] {
          EngineOptions options;
          options.notifications = notifications;
          return options;
        }()) {
    notifications->SubscribeReceived(requester, [this](const ReceivedNotification& r) {
      // A received notification may come without its content; an empty title is recorded then, so
      // the count still holds.
      received.push_back(r.notification ? r.notification->title : "");
    });
  }

  // Declaration order matters: reminders refers to notifications and notifier, and requester to
  // the engine's screen. Destruction runs the other way, so reminders goes before the two it
  // refers to.
  std::shared_ptr<DesktopNotifications> notifications = std::make_shared<DesktopNotifications>();
  RecordingNotifier notifier;
  DesktopReminders reminders;
  Engine engine;
  testing::Requester& requester = engine.screen().CreateObject("App").AddComponent<testing::Requester>();
  std::vector<std::string> received;
};

class DesktopRemindersTest : public ::testing::Test {
 protected:
  // The quillora folder does not exist when a test starts, so a first save also has to create it.
  std::filesystem::path file() const { return folder.path() / "quillora" / "reminders.json"; }

  testing::LogCapture log;
  testing::TempFolder folder;
};

TEST_F(DesktopRemindersTest, OneDueWhileTheAppWasClosedIsShownOnceAtTheNextStart) {
  {
    AppRun first(file());
    first.reminders.Start(At(2030, 1, 1, 9, 0));
    first.notifications->Schedule(first.requester, Reminder("notif-id-1", "Come back", At(2030, 1, 2, 9, 30)),
                                  Ignore);
    first.engine.RunFrame();
  }  // the app is closed before the reminder is due
  {
    AppRun second(file());
    // Start returns how many reminders it showed: the one due on 2 January at 9:30 is overdue on 3
    // January at 8:00, so 1.
    EXPECT_EQ(second.reminders.Start(At(2030, 1, 3, 8, 0)), 1u);
    EXPECT_EQ(second.notifier.shown, std::vector<std::string>{"Come back"});
    EXPECT_TRUE(second.notifications->scheduled().empty());
  }
  AppRun third(file());
  EXPECT_EQ(third.reminders.Start(At(2030, 1, 4, 8, 0)), 0u) << "shown once, then forgotten";
  EXPECT_TRUE(third.notifier.shown.empty());
}

TEST_F(DesktopRemindersTest, OneNotYetDueIsScheduledAgainAndShownWhenItComesWhileTheAppRuns) {
  {
    AppRun first(file());
    first.reminders.Start(At(2030, 1, 1, 9, 0));
    // No frame runs before this scope ends, so the reminder must reach the file without waiting
    // for the callback's answer.
    first.notifications->Schedule(first.requester, Reminder("notif-id-1", "Later", At(2030, 1, 2, 9, 30)),
                                  Ignore);
  }
  AppRun second(file());
  EXPECT_EQ(second.reminders.Start(At(2030, 1, 2, 9, 0)), 0u);
  ASSERT_EQ(second.notifications->scheduled().size(), 1u);
  // The due minute itself counts: nothing at 9:29, one at 9:30.
  EXPECT_EQ(second.reminders.Tick(At(2030, 1, 2, 9, 29)), 0u);
  EXPECT_EQ(second.reminders.Tick(At(2030, 1, 2, 9, 30)), 1u);
  // Gives the engine a frame before looking at what the app's subscriber received.
  second.engine.RunFrame();
  EXPECT_EQ(second.notifier.shown, std::vector<std::string>{"Later"});
  EXPECT_EQ(second.received, std::vector<std::string>{"Later"}) << "the app hears of it too";
  EXPECT_TRUE(DesktopReminders::Load(file()).empty()) << "the file follows the schedule";
}

TEST_F(DesktopRemindersTest, SchedulingStillCancelsWhatWasScheduledBeforeAlsoInTheFile) {
  {
    AppRun first(file());
    first.reminders.Start(At(2030, 1, 1, 9, 0));
    first.notifications->Schedule(first.requester, Reminder("old", "Old", At(2030, 1, 2, 9, 0)), Ignore);
    // Cancelling must reach the file too; otherwise the next start would show both Old and New.
    first.notifications->CancelAllScheduled();
    first.notifications->Schedule(first.requester, Reminder("notif-id-1", "New", At(2030, 1, 2, 10, 0)),
                                  Ignore);
  }
  const auto kept = DesktopReminders::Load(file());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].title, "New");
  AppRun second(file());
  second.reminders.Start(At(2030, 2, 1, 0, 0));
  EXPECT_EQ(second.notifier.shown, std::vector<std::string>{"New"});
}

TEST_F(DesktopRemindersTest, ABrokenFileLosesItsRemindersWithOneLineAndBreaksNothing) {
  // An ofstream creates no folders, so the parent is made by hand here.
  std::filesystem::create_directories(file().parent_path());
  // The JSON stops in the middle of an entry. The temporary stream closes at the end of the
  // statement, so the text is on disk before the run reads it.
  std::ofstream(file()) << "{\"reminders\": [{\"identifier\": 3";
  AppRun run(file());
  EXPECT_EQ(run.reminders.Start(At(2030, 1, 1, 9, 0)), 0u);
  ASSERT_FALSE(log.texts().empty());
  EXPECT_NE(log.texts()[0].find("cannot be read"), std::string::npos) << log.texts()[0];
  run.notifications->Schedule(run.requester, Reminder("notif-id-1", "After", At(2030, 1, 2, 9, 0)), Ignore);
  // Loaded while the run is still alive and before any frame, which shows that Schedule itself
  // replaces the broken file.
  EXPECT_EQ(DesktopReminders::Load(file()).size(), 1u) << "written anew";
}

TEST(LibnotifyNotifierTest, WithoutANotificationServiceOneLineSaysSoAndShowingFailsQuietly) {
  // No session bus at that address: the service cannot answer.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillora-test-bus", 1);
  testing::LogCapture log;
  std::unique_ptr<DesktopNotifier> notifier = MakeLibnotifyNotifier("Quillora test");
  EXPECT_FALSE(notifier->Show("Come back", "Quillora"));
  // A second failure must add no second line: the log below holds exactly one for both calls.
  EXPECT_FALSE(notifier->Show("Again", "Quillora"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.texts()[0].find("notification service does not answer"), std::string::npos) << log.texts()[0];
}

}  // namespace
}  // namespace quillora
