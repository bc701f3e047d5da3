/*
 * Checks a wall-clock date and time with millisecond steps, running from the start of year 1 to
 * the end of year 9999. Values are built from calendar fields, moved by spans, and compared with
 * expected results written in tables or, for the day count, with a separate walk through the
 * calendar. Bad input meets three different rules: building from fields refuses it, additions stop
 * at the ends of the range, and Now clamps what a clock reports. Now takes its clock as an
 * argument, so tests can choose the time it sees.
 */
#include "shared/local_date_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>

namespace quillora {
namespace {

// Impossible fields fail the running test but still yield the earliest value, so the caller
// carries on without reading an empty optional. ASSERT_TRUE would not compile here, since it
// returns without a value.
LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
  const auto value = LocalDateTime::FromFields(year, month, day, hour, minute, second, ms);
  EXPECT_TRUE(value.has_value()) << year << "-" << month << "-" << day;
  return value.value_or(LocalDateTime{});
}

enum class Unit { Days, Hours, Minutes, Seconds };

struct AddCase {
  const char* name;
  LocalDateTime start;
  Unit unit;
  // May be negative or fractional: -25 hours from 1 July 00:30 is 29 June 23:30.
  double amount;
  LocalDateTime expected;
};

// Turns the unit column into a call, so one table can cover four methods. With no default in the
// switch, compilers that check enums can warn when a new Unit has no case.
LocalDateTime Add(LocalDateTime t, Unit unit, double amount) {
  switch (unit) {
    case Unit::Days:
      return t.AddDays(amount);
    case Unit::Hours:
      return t.AddHours(amount);
    case Unit::Minutes:
      return t.AddMinutes(amount);
    case Unit::Seconds:
      return t.AddSeconds(amount);
  }
  // Reached only by a value outside the four enumerators; without it control could run off the end
  // of a non-void function.
  return t;
}

TEST(LocalDateTimeArithmetic, WallClockAdditionsAcrossCalendarEdges) {
  const AddCase cases[] = {
      {"leap 2024", At(2024, 2, 28, 12), Unit::Days, 1.0, At(2024, 2, 29, 12)},
      {"non-leap 2023", At(2023, 2, 28, 12), Unit::Days, 1.0, At(2023, 3, 1, 12)},
      {"2100 is not leap", At(2100, 2, 28), Unit::Days, 1.0, At(2100, 3, 1)},
      {"2000 is leap", At(2000, 2, 28), Unit::Days, 1.0, At(2000, 2, 29)},
      {"1900 is not leap", At(1900, 2, 28), Unit::Days, 1.0, At(1900, 3, 1)},
      {"leap day to March", At(2024, 2, 29, 6), Unit::Days, 1.0, At(2024, 3, 1, 6)},
      {"31-day month end", At(2024, 1, 31, 9), Unit::Days, 1.0, At(2024, 2, 1, 9)},
      {"30-day month end", At(2024, 4, 30, 9), Unit::Days, 1.0, At(2024, 5, 1, 9)},
      {"year end", At(2023, 12, 31, 18), Unit::Days, 1.0, At(2024, 1, 1, 18)},
      {"a year over a leap day", At(2023, 3, 1), Unit::Days, 365.0, At(2024, 2, 29)},
      {"half a day", At(2024, 6, 1, 18), Unit::Days, 0.5, At(2024, 6, 2, 6)},
      {"back over a leap day", At(2024, 3, 1, 0, 0), Unit::Days, -1.0, At(2024, 2, 29)},
      {"back over a year end", At(2024, 1, 1, 0, 10), Unit::Minutes, -15.0, At(2023, 12, 31, 23, 55)},
      {"back over a non-leap March", At(2023, 3, 1, 0, 0, 30), Unit::Seconds, -60.0,
       At(2023, 2, 28, 23, 59, 30)},
      {"minutes over midnight", At(2024, 5, 31, 23, 45), Unit::Minutes, 30.0, At(2024, 6, 1, 0, 15)},
      {"seconds kept", At(2024, 5, 31, 10, 0, 59), Unit::Minutes, 30.0, At(2024, 5, 31, 10, 30, 59)},
      {"four hours over midnight", At(2024, 12, 31, 22, 30), Unit::Hours, 4.0, At(2025, 1, 1, 2, 30)},
      {"fractional hours", At(2024, 7, 1, 10), Unit::Hours, 1.5, At(2024, 7, 1, 11, 30)},
      {"negative hours", At(2024, 7, 1, 0, 30), Unit::Hours, -25.0, At(2024, 6, 29, 23, 30)},
      // Spans round to whole milliseconds, halves away from zero.
      {"half a millisecond", At(2024, 1, 1), Unit::Seconds, 0.0005, At(2024, 1, 1, 0, 0, 0, 1)},
      {"under half a millisecond", At(2024, 1, 1), Unit::Seconds, 0.0004, At(2024, 1, 1)},
      {"minus half a millisecond", At(2024, 1, 1), Unit::Seconds, -0.0005, At(2023, 12, 31, 23, 59, 59, 999)},
  };
  for (const AddCase& c : cases) {
    const LocalDateTime result = Add(c.start, c.unit, c.amount);
    EXPECT_EQ(result, c.expected) << c.name << ": got " << result.ToIsoString() << ", want "
                                  << c.expected.ToIsoString();
  }
}

// The reminder's due time: one day, then thirty minutes, on the wall clock.
TEST(LocalDateTimeArithmetic, OneDayAndThirtyMinutes) {
  // Compared as calendar fields, which carry no milliseconds. In the last row 27 February 23:30
  // becomes 28 February 23:30 after the day, and the thirty minutes then cross into 1 March, as
  // 2023 has no leap day.
  const struct {
    LocalDateTime now;
    CalendarComponents due;
  } cases[] = {
      {At(2024, 12, 31, 23, 45), {2025, 1, 2, 0, 15, 0}},
      {At(2023, 3, 14, 10, 0, 59), {2023, 3, 15, 10, 30, 59}},
      {At(2024, 2, 28, 23, 59, 59), {2024, 3, 1, 0, 29, 59}},
      {At(2023, 2, 27, 23, 30), {2023, 3, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.now.AddDays(1.0).AddMinutes(30.0).ToCalendarComponents(), c.due) << c.now.ToIsoString();
  }
}

// Walks every day of the representable range and checks the day count against a plain month-by-month
// calendar: each day is one day after the one before, its fields come back unchanged, and weekdays cycle.
TEST(LocalDateTimeCalendar, EveryDayFromYearOneToYear9999) {
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs 64 bits: the range holds 3,652,059 days, about 3.2e14 milliseconds.
  std::int64_t expectedMs = 0;
  int weekday = 1;  // 0001-01-01 was a Monday
  int failures = 0;
  // The failure limit is tested once a year, so after the fifth failure the current year is still
  // walked to its end.
  for (int y = 1; y <= 9999 && failures < 5; ++y) {
    for (int m = 1; m <= 12; ++m) {
      const int days = m == 2 && leap(y) ? 29 : monthDays[m - 1];
      for (int d = 1; d <= days; ++d) {
        const auto t = LocalDateTime::FromFields(y, m, d);
        // t is tested first because the rest of the condition dereferences it.
        const bool ok = t && t->MillisecondsSinceMin() == expectedMs &&
                        t->ToCalendarComponents() == CalendarComponents{y, m, d, 0, 0, 0} &&
                        t->DayOfWeek() == weekday;
        // Each failure is counted, but only the first five are reported, so one wrong rule doesn't
        // flood the log with millions of lines.
        if (!ok && ++failures <= 5) ADD_FAILURE() << "day " << y << "-" << m << "-" << d;
        expectedMs += 86'400'000;
        // Weekdays run from 0 for Sunday to 6 for Saturday, so 6 is followed by 0.
        weekday = (weekday + 1) % 7;
      }
    }
  }
  // The walk ends at the midnight after 9999-12-31, and one millisecond earlier is the last
  // representable moment. A walk cut short by failures misses this value too.
  EXPECT_EQ(expectedMs - 1, LocalDateTime::MaxValue().MillisecondsSinceMin());
}

TEST(LocalDateTimeCalendar, FieldsAndKnownWeekdays) {
  // The fields all have different values, so two getters swapped by mistake would show.
  const LocalDateTime t = At(2024, 2, 29, 13, 7, 9, 42);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 2);
  EXPECT_EQ(t.Day(), 29);
  EXPECT_EQ(t.Hour(), 13);
  EXPECT_EQ(t.Minute(), 7);
  EXPECT_EQ(t.Second(), 9);
  EXPECT_EQ(t.Millisecond(), 42);
  EXPECT_EQ(t.ToCalendarComponents(), (CalendarComponents{2024, 2, 29, 13, 7, 9}));
  // Milliseconds are padded to three digits, 42 becoming .042; the minimum below shows that a zero
  // fraction is left out altogether.
  EXPECT_EQ(t.ToIsoString(), "2024-02-29T13:07:09.042");
  EXPECT_EQ(At(2024, 2, 29).DayOfWeek(), 4);  // Thursday
  EXPECT_EQ(At(2000, 1, 1).DayOfWeek(), 6);   // Saturday
  EXPECT_EQ(At(1970, 1, 1).DayOfWeek(), 4);   // Thursday

  EXPECT_EQ(LocalDateTime{}, LocalDateTime::MinValue());
  EXPECT_EQ(LocalDateTime{}.ToIsoString(), "0001-01-01T00:00:00");
  EXPECT_EQ(LocalDateTime::MaxValue().ToIsoString(), "9999-12-31T23:59:59.999");
}

struct InvalidCase {
  CalendarComponents fields;
  const char* mentions;  // the error must name the bad field
};

TEST(LocalDateTimeCalendar, InvalidFieldsAreRefusedWithAReason) {
  const InvalidCase cases[] = {
      {{2024, 13, 1, 0, 0, 0}, "month 13"},
      {{2024, 0, 1, 0, 0, 0}, "month 0"},
      {{2024, 2, 30, 0, 0, 0}, "day 30"},
      {{2023, 2, 29, 0, 0, 0}, "day 29 is out of range for 2023-02"},
      {{2100, 2, 29, 0, 0, 0}, "day 29"},
      {{2024, 4, 31, 0, 0, 0}, "day 31"},
      {{2024, 1, 0, 0, 0, 0}, "day 0"},
      {{2024, 1, 1, 24, 0, 0}, "hour 24"},
      {{2024, 1, 1, -1, 0, 0}, "hour -1"},
      {{2024, 1, 1, 0, 60, 0}, "minute 60"},
      {{2024, 1, 1, 0, 0, 60}, "second 60"},
      {{0, 1, 1, 0, 0, 0}, "year 0"},
      {{10000, 1, 1, 0, 0, 0}, "year 10000"},
      {{std::numeric_limits<int>::min(), 1, 1, 0, 0, 0}, "year"},
      {{2024, std::numeric_limits<int>::max(), 1, 0, 0, 0}, "month"},
  };
  // The rows with the extreme int values need the range check to come before any arithmetic on the
  // field: subtracting 1 from the smallest int, for instance, is signed overflow.
  for (const InvalidCase& c : cases) {
    const auto error = LocalDateTime::Validate(c.fields);
    // Stops the test here if there is no error, since the next check reads its message.
    ASSERT_TRUE(error.has_value()) << c.mentions;
    EXPECT_NE(error->message.find(c.mentions), std::string::npos) << error->message;
    EXPECT_FALSE(LocalDateTime::FromComponents(c.fields).has_value()) << c.mentions;
  }
  // Validate returns the error, so an empty result means valid fields; for FromComponents and
  // FromFields an empty result means refusal.
  EXPECT_FALSE(LocalDateTime::Validate({2000, 2, 29, 23, 59, 59}).has_value());
  // Milliseconds are not among the CalendarComponents fields, so their limits of 0 and 999 are
  // checked through FromFields.
  EXPECT_FALSE(LocalDateTime::FromFields(2024, 1, 1, 0, 0, 0, 1000).has_value());
  EXPECT_FALSE(LocalDateTime::FromFields(2024, 1, 1, 0, 0, 0, -1).has_value());
}

TEST(LocalDateTimeArithmetic, SpansBeyondTheRangeStopAtItsEnds) {
  const LocalDateTime min = LocalDateTime::MinValue();
  const LocalDateTime max = LocalDateTime::MaxValue();
  const LocalDateTime mid = At(2024, 6, 15, 12);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(max.AddDays(1.0), max);
  EXPECT_EQ(max.AddMilliseconds(1), max);
  EXPECT_EQ(min.AddMinutes(-1.0), min);
  EXPECT_EQ(min.AddMilliseconds(-1), min);
  // 1e300 days is far beyond std::int64_t, and converting such a double to an integer is
  // undefined, so the limit has to be applied while the span is still floating point.
  EXPECT_EQ(mid.AddDays(1e300), max);
  EXPECT_EQ(mid.AddHours(-1e300), min);
  EXPECT_EQ(mid.AddDays(kInf), max);
  EXPECT_EQ(mid.AddDays(-kInf), min);
  // A NaN span has no direction to stop in, so the time stays as it was.
  EXPECT_EQ(mid.AddDays(kNaN), mid);
  // Adding this to a mid-range count would overflow std::int64_t, so the sum can't be formed first
  // and limited afterwards.
  EXPECT_EQ(mid.AddMilliseconds(std::numeric_limits<std::int64_t>::max()), max);
  EXPECT_EQ(mid.AddMilliseconds(std::numeric_limits<std::int64_t>::min()), min);
  EXPECT_EQ(min.AddMilliseconds(1).AddMilliseconds(-1), min);
  // Lands exactly on the last millisecond, so the end is reachable by plain addition and not just
  // by stopping there.
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 59).AddSeconds(0.999), max);
}

// The app-open ad's rule: valid while now is strictly earlier than load time plus four hours.
TEST(LocalDateTimeComparison, FourHourValidity) {
  const LocalDateTime loaded = At(2024, 3, 9, 22, 15, 30);
  const LocalDateTime expiry = loaded.AddHours(4.0);
  EXPECT_EQ(expiry, At(2024, 3, 10, 2, 15, 30));
  EXPECT_TRUE(loaded < expiry);
  EXPECT_TRUE(expiry.AddSeconds(-1.0) < expiry);
  EXPECT_TRUE(expiry.AddMilliseconds(-1) < expiry);
  // At the moment of expiry the value is no longer earlier, so the four hours exclude their own
  // end.
  EXPECT_FALSE(expiry < expiry);
  EXPECT_FALSE(expiry.AddSeconds(1.0) < expiry);
  EXPECT_TRUE(expiry <= expiry);
  EXPECT_TRUE(expiry > loaded);
  EXPECT_NE(expiry, loaded);
  // Never loaded: the earliest value, so no moment is before it.
  EXPECT_FALSE(LocalDateTime::MinValue() < LocalDateTime{});
  EXPECT_TRUE(LocalDateTime{} < At(1, 1, 1, 0, 0, 1));
}

// Hands back whatever fields it was given, impossible ones included. FixedLocalClock can't play
// this part, since it is set from a LocalDateTime that is already valid.
class CalendarComponentsClock final : public LocalClock {
 public:
  explicit CalendarComponentsClock(CalendarComponents c) : c_(c) {}
  CalendarComponents NowLocal() const override { return c_; }

 private:
  CalendarComponents c_;
};

TEST(LocalDateTimeNow, ReadsTheInjectedClock) {
  FixedLocalClock clock(At(2024, 12, 31, 23, 45));
  EXPECT_EQ(LocalDateTime::Now(clock), At(2024, 12, 31, 23, 45));
  clock.Set(At(2025, 1, 1, 0, 0, 1));
  EXPECT_EQ(LocalDateTime::Now(clock), At(2025, 1, 1, 0, 0, 1));
  clock.AdvanceSeconds(4 * 3600.0);
  EXPECT_EQ(LocalDateTime::Now(clock), At(2025, 1, 1, 4, 0, 1));
  // The clock speaks in whole seconds.
  clock.Set(At(2025, 1, 1, 0, 0, 1, 700));
  EXPECT_EQ(LocalDateTime::Now(clock), At(2025, 1, 1, 0, 0, 1));
  // The clock itself keeps the 700 milliseconds; they are lost only in the reading.
  EXPECT_EQ(clock.Get(), At(2025, 1, 1, 0, 0, 1, 700));
}

// The app-open ad reads the clock on the ads thread while a test moves it on the main thread.
TEST(LocalDateTimeNow, FixedClockIsReadWholeWhileAnotherThreadSetsIt) {
  // One second apart, yet different in month, day, hour, minute and second, so a reading that
  // mixed the two would match neither: January with day 1, for example.
  const LocalDateTime early = At(2024, 1, 31, 23, 59, 59);
  const LocalDateTime late = At(2024, 2, 1);
  FixedLocalClock clock(early);
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) clock.Set(i % 2 == 0 ? late : early);
  });
  // Counted in the loop and checked once, so a fault gives one failure and not thousands.
  int torn = 0;
  for (int i = 0; i < 20000; ++i) {
    const LocalDateTime now = LocalDateTime::Now(clock);
    if (now != early && now != late) ++torn;
  }
  // The thread uses clock by reference and must finish before clock goes away; destroying a thread
  // that is still joinable also ends the program.
  writer.join();
  EXPECT_EQ(torn, 0);
}

TEST(LocalDateTimeNow, ImpossibleClockFieldsAreClamped) {
  const struct {
    CalendarComponents reading;
    LocalDateTime expected;
  } cases[] = {
      {{2023, 2, 30, 25, 61, 60}, At(2023, 2, 28, 23, 59, 59)},
      {{2024, 13, 0, -1, -5, -5}, At(2024, 12, 1)},
      {{0, 0, 0, 0, 0, 0}, LocalDateTime::MinValue()},
      {{20000, 2, 31, 12, 0, 0}, At(9999, 2, 28, 12)},
  };
  // The day is limited by the month and year after those are clamped: year 20000 becomes 9999,
  // which is not a leap year, so 31 February becomes the 28th. In the first row hour 25 becomes
  // 23, and minute 61 and second 60 become 59.
  for (const auto& c : cases) {
    EXPECT_EQ(LocalDateTime::Now(CalendarComponentsClock(c.reading)), c.expected) << c.expected.ToIsoString();
  }
}

TEST(LocalDateTimeNow, SystemClockGivesValidFields) {
  const SystemLocalClock clock;
  const CalendarComponents now = clock.NowLocal();
  // The streamed message is evaluated only when the check fails, which is when there is an error
  // to dereference.
  EXPECT_FALSE(LocalDateTime::Validate(now).has_value()) << LocalDateTime::Validate(now)->message;
  EXPECT_GE(now.year, 2000);  // catches a lost tm_year offset of 1900
}

}  // namespace
}  // namespace quillora
