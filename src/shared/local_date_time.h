#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "shared/service_error.h"

namespace quillora {

// A date and time as six plain integers, with no checks: what a clock reads and what a calendar trigger
// holds. Month and day count from 1.
struct CalendarComponents {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const CalendarComponents&, const CalendarComponents&) = default;
};

// Where the local wall-clock time comes from. Tests inject a FixedLocalClock.
class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual CalendarComponents NowLocal() const = 0;
};

class LocalDateTime;

// A local wall-clock date and time in the proleptic Gregorian calendar, from 0001-01-01 00:00:00.000 to
// 9999-12-31 23:59:59.999, to the millisecond. It knows no time zone: arithmetic moves the wall-clock
// value itself, so adding a day always gives the same clock time on the next calendar day, whatever
// daylight saving does meanwhile.
//
// The value is a single 64-bit count, trivially copyable, so std::atomic<LocalDateTime> is lock-free: a
// value written on one thread and read on another is written whole.
class LocalDateTime {
 public:
  // The earliest representable value, 0001-01-01 00:00:00.
  constexpr LocalDateTime() = default;

  static constexpr LocalDateTime MinValue() { return LocalDateTime(); }
  static constexpr LocalDateTime MaxValue() { return LocalDateTime(kMaxMilliseconds); }

  // Checks the fields: year 1..9999, month 1..12, day within the month (leap years included), hour 0..23,
  // minute and second 0..59. Nothing when they are valid; otherwise an error naming the first bad field.
  static OptionalServiceError Validate(const CalendarComponents& c);
  // The value of valid fields, or nothing (see Validate for the reason).
  static std::optional<LocalDateTime> FromComponents(const CalendarComponents& c);
  static std::optional<LocalDateTime> FromFields(int year, int month, int day, int hour = 0, int minute = 0,
                                                 int second = 0, int millisecond = 0);

  // The clock's reading. A clock that reports impossible fields has each one clamped into its range
  // (month 13 becomes 12, 30 February becomes the last day of February), so there is always a value.
  static LocalDateTime Now(const LocalClock& clock);

  // Spans may be fractional and negative; they are rounded to whole milliseconds (halves away from zero).
  // A result beyond the representable range stops at MinValue or MaxValue; a not-a-number span adds
  // nothing.
  LocalDateTime AddDays(double days) const { return AddSpan(days, 86'400'000.0); }
  LocalDateTime AddHours(double hours) const { return AddSpan(hours, 3'600'000.0); }
  LocalDateTime AddMinutes(double minutes) const { return AddSpan(minutes, 60'000.0); }
  LocalDateTime AddSeconds(double seconds) const { return AddSpan(seconds, 1'000.0); }
  LocalDateTime AddMilliseconds(std::int64_t milliseconds) const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  // 0 for Sunday to 6 for Saturday.
  int DayOfWeek() const;
  // The six fields; the milliseconds are dropped.
  CalendarComponents ToCalendarComponents() const;

  // Milliseconds since 0001-01-01 00:00:00, the value's whole state.
  constexpr std::int64_t MillisecondsSinceMin() const { return ms_; }

  // "yyyy-MM-ddTHH:mm:ss", with ".fff" when there are milliseconds: a culture-free form for diagnostics.
  std::string ToIsoString() const;

  friend constexpr auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
  friend constexpr bool operator==(const LocalDateTime&, const LocalDateTime&) = default;

 private:
  // 10000-01-01 00:00:00 is day 3'652'059.
  static constexpr std::int64_t kMaxMilliseconds = 3'652'059LL * 86'400'000LL - 1;

  constexpr explicit LocalDateTime(std::int64_t ms) : ms_(ms) {}
  LocalDateTime AddSpan(double amount, double millisecondsPerUnit) const;

  std::int64_t ms_ = 0;
};

static_assert(std::atomic<LocalDateTime>::is_always_lock_free);

// The real local time of this machine (localtime_r), to the second.
class SystemLocalClock final : public LocalClock {
 public:
  CalendarComponents NowLocal() const override;
};

// A clock that reads what it was set to. Safe to set on one thread while another reads it.
class FixedLocalClock final : public LocalClock {
 public:
  explicit FixedLocalClock(LocalDateTime now = {}) : now_(now) {}

  void Set(LocalDateTime now) { now_.store(now); }
  LocalDateTime Get() const { return now_.load(); }
  // Moves the clock on by a span, as LocalDateTime::AddSeconds.
  void AdvanceSeconds(double seconds);

  CalendarComponents NowLocal() const override;

 private:
  std::atomic<LocalDateTime> now_;
};

}  // namespace quillora
