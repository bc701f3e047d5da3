/*
 * Formats local dates with names and calendar rules taken from ICU. The constructor picks the
 * culture's calendar and copies its month, weekday, day-period and era names once; Format then
 * converts a value's date into that calendar and hands fields and names to FormatDateTimePattern.
 * After construction only the ICU calendar changes, so it alone needs the mutex.
 */
#include "desktop/desktop_calendar.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>

namespace quillora {
namespace {

// 1970-01-01, where ICU counts its milliseconds from, as a day of LocalDateTime's count.
constexpr std::int64_t kUnixEpochDay = 719'162;

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

template <std::size_t N>
void CopyNames(std::array<std::string, N>& to, const icu::UnicodeString* from, int32_t count, int32_t first) {
  // Stops at the shorter of the two arrays: surplus ICU names are dropped, and entries ICU has no
  // name for keep their value. With first = 1, from[1] lands in to[0].
  for (int32_t i = first; i < count && static_cast<std::size_t>(i - first) < N; ++i) {
    to[static_cast<std::size_t>(i - first)] = Utf8(from[i]);
  }
}

// Whether the culture's own short time format writes a day-period marker: cultures on the 24-hour clock
// (German, Japanese ...) have no AM/PM designators of their own.
bool UsesDayPeriods(const icu::Locale& locale) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  // Without a pattern to look at, the culture is taken to use markers.
  if (simple == nullptr) return true;
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern.charAt(i);
    // Quoted text in a pattern is literal, so an 'a' inside it is no marker. A doubled quote flips
    // the flag twice and leaves it as it was. "h:mm a" gives true, "HH:mm" false.
    if (c == u'\'') {
      quoted = !quoted;
    } else if (!quoted && (c == u'a' || c == u'b' || c == u'B')) {
      return true;
    }
  }
  return false;
}

}  // namespace

struct DesktopCalendar::Icu {
  std::unique_ptr<icu::Calendar> calendar;
};

DesktopCalendar::DesktopCalendar(std::shared_ptr<const LocalClock> clock, std::string culture)
    : clock_(clock ? std::move(clock) : std::make_shared<SystemLocalClock>()), icu_(std::make_unique<Icu>()) {
  // ICU locale names use underscores, so "de-DE" becomes "de_DE".
  std::replace(culture.begin(), culture.end(), '-', '_');
  const icu::Locale locale = culture.empty() ? icu::Locale::getDefault() : icu::Locale(culture.c_str());
  culture_ = locale.getName();

  UErrorCode status = U_ZERO_ERROR;
  // The values are local times already; a GMT calendar splits them into fields without shifting
  // them again. The calendar takes ownership of the cloned zone.
  icu_->calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
  if (U_FAILURE(status) || !icu_->calendar) {
    // ICU calls do nothing when handed a status that already holds a failure, so it is reset
    // before each new attempt.
    status = U_ZERO_ERROR;
    icu_->calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
  }
  // Our values are proleptic Gregorian; ICU would switch to the Julian calendar before 1582.
  if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(icu_->calendar.get())) {
    status = U_ZERO_ERROR;
    gregorian->setGregorianChange(U_DATE_MIN, status);
  }

  status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, icu_->calendar->getType(), status);
  if (U_FAILURE(status)) return;  // no names: the pattern letters that need them write nothing
  int32_t count = 0;
  using Symbols = icu::DateFormatSymbols;
  const icu::UnicodeString* names = symbols.getMonths(count, Symbols::FORMAT, Symbols::ABBREVIATED);
  CopyNames(names_.abbreviatedMonths, names, count, 0);
  names = symbols.getMonths(count, Symbols::FORMAT, Symbols::WIDE);
  CopyNames(names_.months, names, count, 0);
  // Weekday arrays start at index 1, Sunday.
  names = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::ABBREVIATED);
  CopyNames(names_.abbreviatedDays, names, count, 1);
  names = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::WIDE);
  CopyNames(names_.days, names, count, 1);
  // On a 24-hour culture am and pm are not filled in from ICU's strings.
  if (UsesDayPeriods(locale)) {
    names = symbols.getAmPmStrings(count);
    if (count >= 2) {
      names_.am = Utf8(names[0]);
      names_.pm = Utf8(names[1]);
    }
  }
  names = symbols.getEras(count);
  for (int32_t i = 0; i < count; ++i) eras_.push_back(Utf8(names[i]));
}

DesktopCalendar::~DesktopCalendar() = default;

LocalDateTime DesktopCalendar::Now() const {
  return LocalDateTime::Now(*clock_);
}

std::string DesktopCalendar::Format(LocalDateTime value, std::string_view pattern) const {
  CultureDateFields fields{value.Year(), value.Month(),  value.Day(),    value.DayOfWeek(),
                           value.Hour(), value.Minute(), value.Second(), value.Millisecond()};
  // A copy, because the era depends on the date being formatted and names_ is read without the
  // lock.
  CultureDateNames names = names_;
  {
    std::lock_guard lock(mutex_);
    UErrorCode status = U_ZERO_ERROR;
    // For 1970-01-02 00:00 the count since the minimum is 719,163 days; less 719,162 that leaves
    // one day, 86,400,000 ms.
    const double udate = static_cast<double>(value.MillisecondsSinceMin() - kUnixEpochDay * 86'400'000LL);
    icu_->calendar->setTime(udate, status);
    if (U_SUCCESS(status)) {
      const int32_t year = icu_->calendar->get(UCAL_YEAR, status);
      const int32_t month = icu_->calendar->get(UCAL_MONTH, status);
      const int32_t day = icu_->calendar->get(UCAL_DATE, status);
      const int32_t era = icu_->calendar->get(UCAL_ERA, status);
      // The date fields are replaced together or not at all: if any read fails, the Gregorian ones
      // from the value stay. A Buddhist calendar turns 2024 into 2567. Weekday and time of day are
      // the value's own in either case.
      if (U_SUCCESS(status)) {
        fields.year = year;
        // ICU counts months from 0, so January arrives as 0 and is passed on as 1.
        fields.month = month + 1;
        fields.day = day;
        if (era >= 0 && static_cast<std::size_t>(era) < eras_.size())
          names.era = eras_[static_cast<std::size_t>(era)];
      }
    }
  }
  return FormatDateTimePattern(fields, names, pattern);
}

}  // namespace quillora
