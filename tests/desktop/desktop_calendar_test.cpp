/*
 * Checks the text that date patterns give in several cultures, mostly through a table of culture,
 * value, pattern and expected text. Further tests read the time from an injected clock, fill date
 * placeholders inside a longer string, and format from four threads on one shared calendar. The
 * last one looks at the calendar an engine has when its options name none.
 */
#include "desktop/desktop_calendar.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/engine.h"
#include "support/case_name.h"

namespace quillora {
namespace {

// The result of FromFields is dereferenced unchecked, so the fields must form a real date and
// time.
LocalDateTime At(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  return *LocalDateTime::FromFields(year, month, day, hour, minute, second, ms);
}

struct FormatCase {
  const char* name;
  const char* culture;
  LocalDateTime value;
  const char* pattern;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case;
// without it the report would show the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class CalendarFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CalendarFormat, WritesThePatternInTheCulture) {
  const FormatCase& c = GetParam();
  // No clock is needed here, because Format works on the value it is given.
  DesktopCalendar calendar(nullptr, c.culture);
  EXPECT_EQ(calendar.Format(c.value, c.pattern), c.expected) << c.culture << " " << c.pattern;
}

// The row with fractions uses 40 ms: fff gives 040 and ff gives 04, while the capital forms drop
// trailing zeros, so FFF gives 04 and F gives nothing, which leaves two spaces in a row. In the
// row with quotes, %d is the day alone, and zK adds nothing after the last space. For the year
// 2005, yyy stays 2005 and yyyyy is padded to 02005.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarFormat,
    ::testing::Values(
        FormatCase{"us_morning", "en_US", At(2026, 12, 30, 9, 5, 7), "yyyyMMMdd-hh-mm-sstt",
                   "2026Dec30-09-05-07AM"},
        FormatCase{"us_afternoon", "en_US", At(2024, 3, 5, 14, 7, 9), "yyyyMMMdd-hh-mm-sstt",
                   "2024Mar05-02-07-09PM"},
        // Midnight and noon are 12 on the 12-hour clock.
        FormatCase{"us_midnight_is_12", "en_US", At(2024, 3, 5, 0, 30, 15), "yyyyMMMdd-hh-mm-sstt",
                   "2024Mar05-12-30-15AM"},
        FormatCase{"australian_noon", "en_AU", At(2024, 3, 5, 12, 0, 0), "h:mm tt|t", "12:00 pm|p"},
        FormatCase{"british_noon_has_no_designator", "en_GB", At(2024, 3, 5, 12, 0, 0), "h:mm tt|t",
                   "12:00 |"},
        // A 24-hour culture has no designators: 02:05:09 and 14:05:09 give the same text.
        FormatCase{"german_night", "de_DE", At(2024, 3, 5, 2, 5, 9), "yyyyMMMdd-hh-mm-sstt",
                   "2024März05-02-05-09"},
        FormatCase{"german_afternoon_same_text", "de_DE", At(2024, 3, 5, 14, 5, 9), "yyyyMMMdd-hh-mm-sstt",
                   "2024März05-02-05-09"},
        FormatCase{"us_24_hour_clock", "en_US", At(2027, 1, 2, 0, 15, 0), "yyyy-MM-dd HH:mm:ss",
                   "2027-01-02 00:15:00"},
        FormatCase{"us_short_and_padded_fields", "en_US", At(2005, 7, 4, 8, 3, 1, 40),
                   "d M y yy yyy yyyyy h H m s", "4 7 5 05 2005 02005 8 8 3 1"},
        FormatCase{"us_names_and_fractions", "en_US", At(2005, 7, 4, 8, 3, 1, 40),
                   "ddd dddd MMMM fff ff F FFF g", "Mon Monday July 040 04  04 AD"},
        FormatCase{"us_quoted_and_escaped", "en_US", At(2005, 7, 4, 8, 3, 1), "'yyyy' \"MM\" \\d %d zK",
                   "yyyy MM d 4 "},
        // One designator letter is one whole character, however many bytes it takes.
        FormatCase{"korean_designator_is_one_character", "ko_KR", At(2024, 3, 5, 14, 0, 0), "tt|t",
                   "오후|오"},
        // The culture's own calendar counts the year: Buddhist era in Thai.
        FormatCase{"thai_buddhist_year", "th_TH", At(2024, 3, 5, 9, 0, 0), "yyyy-MM-dd", "2567-03-05"},
        // Proleptic Gregorian before 1582, as the value itself counts.
        FormatCase{"us_proleptic_gregorian", "en_US", At(1000, 3, 1, 0, 0, 0), "yyyy-MM-dd ddd",
                   "1000-03-01 Sat"}),
    testing::CaseName());

TEST(DesktopCalendar, NowReadsTheInjectedClockAndNamesItsCulture) {
  // The test keeps a share of the clock, so moving it is seen by the calendar: 09:05:07 plus 61
  // seconds is 09:06:08. The culture is given with a hyphen and reported with an underscore.
  auto clock = std::make_shared<FixedLocalClock>(At(2026, 12, 30, 9, 5, 7));
  DesktopCalendar calendar(clock, "en-US");
  EXPECT_EQ(calendar.cultureName(), "en_US");
  EXPECT_EQ(calendar.Now(), At(2026, 12, 30, 9, 5, 7));
  clock->AdvanceSeconds(61);
  EXPECT_EQ(calendar.Format(calendar.Now(), "HH:mm:ss"), "09:06:08");
}

TEST(DesktopCalendar, PlaceholdersAreFilledAndBracesEscaped) {
  DesktopCalendar calendar(nullptr, "en_US");
  EXPECT_EQ(FormatDatePlaceholders(calendar, "Logo-{0:yyyyMMMdd-hh-mm-sstt}", At(2026, 12, 30, 21, 5, 7)),
            "Logo-2026Dec30-09-05-07PM");
  // The doubled brace becomes a single one and its contents stay as text. A placeholder with index
  // 1 and one without a closing brace are copied unchanged.
  EXPECT_EQ(FormatDatePlaceholders(calendar, "{{0:yyyy}} {0:yyyy} {1} {0:", At(2026, 1, 1, 0, 0, 0)),
            "{0:yyyy} 2026 {1} {0:");
}

TEST(DesktopCalendar, FormatsFromSeveralThreadsAtOnce) {
  DesktopCalendar calendar(nullptr, "th_TH");
  std::vector<std::thread> threads;
  // Sized before the threads write, so no element moves, and each thread writes to its own element
  // without a lock. The join below must come before the results are read.
  std::vector<std::string> results(4);
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    // Thread 0 formats 2024, which is 2567 in the Buddhist era, 543 years ahead.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) results[t] = calendar.Format(At(2024 + t, 3, 5, 9, 0, 0), "yyyy");
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(results, (std::vector<std::string>{"2567", "2568", "2569", "2570"}));
}

TEST(AbsentCalendar, AnEngineWithoutOneWritesInTheInvariantCulture) {
  Engine engine;
  EXPECT_EQ(engine.calendar().cultureName(), "invariant");
  EXPECT_EQ(engine.calendar().Format(At(2024, 3, 5, 14, 7, 9), "yyyyMMMdd-hh-mm-sstt"),
            "2024Mar05-02-07-09PM");
}

}  // namespace
}  // namespace quillora
