/*
 * Keeps the schedule of notifications in a JSON file and shows reminders once their time has come.
 * Start loads the file, shows what fell due in the meantime, restores the rest and then hooks Save
 * to changes of the schedule; it has to run before the first Tick, or what Tick takes is not
 * recorded in the file. Load and Save rely on ToJson and FromJson using the same keys. The
 * notifications and the notifier are held by reference and must outlive this object.
 */
#include "desktop/window/desktop_reminders.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/log.h"

namespace quillora {
namespace {

nlohmann::json ToJson(const LocalNotification& n) {
  const CalendarComponents& c = n.trigger.components;
  return {{"identifier", n.identifier}, {"title", n.title},   {"year", c.year},
          {"month", c.month},           {"day", c.day},       {"hour", c.hour},
          {"minute", c.minute},         {"second", c.second}, {"repeats", n.trigger.repeats}};
}

// A missing key or a value of the wrong type throws, which Load catches for the file as a whole.
LocalNotification FromJson(const nlohmann::json& j) {
  LocalNotification n;
  n.identifier = j.at("identifier").get<std::string>();
  n.title = j.at("title").get<std::string>();
  CalendarComponents& c = n.trigger.components;
  c.year = j.at("year").get<int>();
  c.month = j.at("month").get<int>();
  c.day = j.at("day").get<int>();
  c.hour = j.at("hour").get<int>();
  c.minute = j.at("minute").get<int>();
  c.second = j.at("second").get<int>();
  n.trigger.repeats = j.at("repeats").get<bool>();
  return n;
}

// A reminder due exactly at the given time counts. One that repeats, or whose components do not
// form a date, is not due and so stays on the schedule.
bool IsDue(const LocalNotification& n, LocalDateTime now) {
  const auto when = LocalDateTime::FromComponents(n.trigger.components);
  return !n.trigger.repeats && when && *when <= now;
}

}  // namespace

DesktopReminders::DesktopReminders(DesktopNotifications& notifications, DesktopNotifier& notifier,
                                   std::filesystem::path file)
    : notifications_(notifications), notifier_(notifier), file_(std::move(file)) {}

DesktopReminders::~DesktopReminders() {
  // The callback captures this, so it must be gone before the object is.
  notifications_.SetScheduleChanged({});
}

std::size_t DesktopReminders::Start(LocalDateTime now) {
  std::vector<LocalNotification> keep;
  std::size_t shown = 0;
  for (LocalNotification& n : Load(file_)) {
    if (IsDue(n, now)) {
      // Until the Save at the end the file still holds this reminder, so a crash in between shows
      // it again at the next start instead of losing it.
      Show(n);
      ++shown;
    } else {
      keep.push_back(std::move(n));
    }
  }
  notifications_.Restore(std::move(keep));
  // From here on, the file follows the schedule; written now so that what was shown is forgotten.
  notifications_.SetScheduleChanged([this] { Save(file_, notifications_.scheduled()); });
  Save(file_, notifications_.scheduled());
  return shown;
}

std::size_t DesktopReminders::Tick(LocalDateTime now) {
  const std::vector<LocalNotification> due = notifications_.TakeDue(now);
  for (const LocalNotification& n : due) Show(n);
  return due.size();
}

void DesktopReminders::Show(const LocalNotification& reminder) {
  LogInfo(fmt::format("Reminders: showing {}.", reminder.ToString()));
  notifier_.Show(reminder.title, "Quillora");
}

std::vector<LocalNotification> DesktopReminders::Load(const std::filesystem::path& file) {
  std::error_code ec;
  // No file yet is the normal first start, and gives an empty schedule without an error line.
  if (!std::filesystem::exists(file, ec)) return {};
  std::ifstream in(file);
  std::vector<LocalNotification> out;
  try {
    const nlohmann::json j = nlohmann::json::parse(in);
    // One bad entry discards the whole list, including entries already read.
    for (const nlohmann::json& entry : j.at("reminders")) out.push_back(FromJson(entry));
  } catch (const std::exception& e) {
    LogError(fmt::format("Reminders: '{}' cannot be read ({}); the reminders kept in it are lost.",
                         file.string(), e.what()));
    return {};
  }
  return out;
}

bool DesktopReminders::Save(const std::filesystem::path& file,
                            const std::vector<LocalNotification>& schedule) {
  nlohmann::json list = nlohmann::json::array();
  for (const LocalNotification& n : schedule) list.push_back(ToJson(n));
  const std::string text = nlohmann::json{{"reminders", list}}.dump(2) + "\n";
  std::error_code ec;
  // A folder that cannot be made shows up as a failed write below, so ec is not looked at here.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      LogError(fmt::format("Reminders: '{}' cannot be written; the schedule is kept only while the app runs.",
                           partial.string()));
      std::filesystem::remove(partial, ec);
      return false;
    }
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    LogError(fmt::format("Reminders: '{}' cannot be replaced ({}).", file.string(), ec.message()));
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

std::filesystem::path DefaultRemindersFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative or empty value is ignored: with XDG_STATE_HOME set to state, the file goes under
  // HOME.
  if (state != nullptr && state[0] == '/')
    return std::filesystem::path(state) / "quillora" / "reminders.json";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "state" / "quillora" /
         "reminders.json";
}

}  // namespace quillora
