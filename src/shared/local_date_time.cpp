#include "shared/local_date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace quillora {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

constexpr bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 0001-01-01 of a valid date, by the era arithmetic of the proleptic Gregorian calendar: a
// 400-year era always has 146097 days, and counting years from March puts the leap day at a year's end.
constexpr std::int64_t DayNumber(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);  // 0..9999, so no negative eras
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 0000-03-01 is day -306 of this count.
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 306;
}

struct Date {
  int year;
  int month;
  int day;
};

constexpr Date DateOfDayNumber(std::int64_t dayNumber) {
  const std::int64_t z = dayNumber + 306;  // days since 0000-03-01, never negative
  const std::int64_t era = z / 146097;
  const int dayOfEra = static_cast<int>(z - era * 146097);
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int year = static_cast<int>(era * 400) + yearOfEra + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

static_assert(DayNumber(1, 1, 1) == 0);
static_assert(DayNumber(10000, 1, 1) == 3'652'059);
static_assert(DateOfDayNumber(0).year == 1 && DateOfDayNumber(0).month == 1 && DateOfDayNumber(0).day == 1);

std::string RangeError(const char* field, int value, int low, int high, const char* context = "") {
  return std::string(field) + " " + std::to_string(value) + " is out of range" + context + " (" +
         std::to_string(low) + ".." + std::to_string(high) + ")";
}

CalendarComponents Clamped(CalendarComponents c) {
  c.year = std::clamp(c.year, 1, 9999);
  c.month = std::clamp(c.month, 1, 12);
  c.day = std::clamp(c.day, 1, DaysInMonth(c.year, c.month));
  c.hour = std::clamp(c.hour, 0, 23);
  c.minute = std::clamp(c.minute, 0, 59);
  c.second = std::clamp(c.second, 0, 59);
  return c;
}

std::int64_t MillisecondsOf(const CalendarComponents& c, int millisecond) {
  return DayNumber(c.year, c.month, c.day) * kMillisecondsPerDay +
         ((c.hour * 60LL + c.minute) * 60LL + c.second) * 1000LL + millisecond;
}

}  // namespace

OptionalServiceError LocalDateTime::Validate(const CalendarComponents& c) {
  if (c.year < 1 || c.year > 9999) return ServiceError(RangeError("year", c.year, 1, 9999));
  if (c.month < 1 || c.month > 12) return ServiceError(RangeError("month", c.month, 1, 12));
  const int days = DaysInMonth(c.year, c.month);
  if (c.day < 1 || c.day > days) {
    char context[32];
    std::snprintf(context, sizeof context, " for %04d-%02d", c.year, c.month);
    return ServiceError(RangeError("day", c.day, 1, days, context));
  }
  if (c.hour < 0 || c.hour > 23) return ServiceError(RangeError("hour", c.hour, 0, 23));
  if (c.minute < 0 || c.minute > 59) return ServiceError(RangeError("minute", c.minute, 0, 59));
  if (c.second < 0 || c.second > 59) return ServiceError(RangeError("second", c.second, 0, 59));
  return std::nullopt;
}

std::optional<LocalDateTime> LocalDateTime::FromComponents(const CalendarComponents& c) {
  if (Validate(c)) return std::nullopt;
  return LocalDateTime(MillisecondsOf(c, 0));
}

std::optional<LocalDateTime> LocalDateTime::FromFields(int year, int month, int day, int hour, int minute,
                                                       int second, int millisecond) {
  const CalendarComponents c{year, month, day, hour, minute, second};
  if (Validate(c) || millisecond < 0 || millisecond > 999) return std::nullopt;
  return LocalDateTime(MillisecondsOf(c, millisecond));
}

LocalDateTime LocalDateTime::Now(const LocalClock& clock) {
  return LocalDateTime(MillisecondsOf(Clamped(clock.NowLocal()), 0));
}

LocalDateTime LocalDateTime::AddSpan(double amount, double millisecondsPerUnit) const {
  if (std::isnan(amount)) return *this;
  const double span = std::round(amount * millisecondsPerUnit);
  // Both limits are exact in a double (below 2^53), so the comparisons decide before any conversion.
  if (span <= static_cast<double>(-ms_)) return MinValue();
  if (span >= static_cast<double>(kMaxMilliseconds - ms_)) return MaxValue();
  return LocalDateTime(ms_ + static_cast<std::int64_t>(span));
}

LocalDateTime LocalDateTime::AddMilliseconds(std::int64_t milliseconds) const {
  if (milliseconds <= -ms_) return MinValue();
  if (milliseconds >= kMaxMilliseconds - ms_) return MaxValue();
  return LocalDateTime(ms_ + milliseconds);
}

int LocalDateTime::Year() const {
  return DateOfDayNumber(ms_ / kMillisecondsPerDay).year;
}
int LocalDateTime::Month() const {
  return DateOfDayNumber(ms_ / kMillisecondsPerDay).month;
}
int LocalDateTime::Day() const {
  return DateOfDayNumber(ms_ / kMillisecondsPerDay).day;
}
int LocalDateTime::Hour() const {
  return static_cast<int>(ms_ % kMillisecondsPerDay / 3'600'000);
}
int LocalDateTime::Minute() const {
  return static_cast<int>(ms_ % 3'600'000 / 60'000);
}
int LocalDateTime::Second() const {
  return static_cast<int>(ms_ % 60'000 / 1000);
}
int LocalDateTime::Millisecond() const {
  return static_cast<int>(ms_ % 1000);
}
// 0001-01-01 was a Monday.
int LocalDateTime::DayOfWeek() const {
  return static_cast<int>((ms_ / kMillisecondsPerDay + 1) % 7);
}

CalendarComponents LocalDateTime::ToCalendarComponents() const {
  const Date date = DateOfDayNumber(ms_ / kMillisecondsPerDay);
  return {date.year, date.month, date.day, Hour(), Minute(), Second()};
}

std::string LocalDateTime::ToIsoString() const {
  const CalendarComponents c = ToCalendarComponents();
  char text[32];
  int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day,
                             c.hour, c.minute, c.second);
  if (const int ms = Millisecond(); ms != 0) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%03d", ms);
  }
  return std::string(text, static_cast<std::size_t>(length));
}

CalendarComponents SystemLocalClock::NowLocal() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Without a reading there is nothing better to say than the earliest time; LocalDateTime::Now accepts it.
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {1, 1, 1, 0, 0, 0};
  // A leap second (60) is reported as 59: the calendar fields have no room for it.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

void FixedLocalClock::AdvanceSeconds(double seconds) {
  LocalDateTime current = now_.load();
  while (!now_.compare_exchange_weak(current, current.AddSeconds(seconds))) {
  }
}

CalendarComponents FixedLocalClock::NowLocal() const {
  return now_.load().ToCalendarComponents();
}

}  // namespace quillora
