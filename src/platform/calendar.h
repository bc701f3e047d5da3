#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "shared/local_date_time.h"

namespace quillora {

// The device's local date and time, and its culture for writing them.
//
// Format(value, pattern) writes `value` with a date-time pattern. Pattern letters:
//   d dd        day of the month, 1 or 2 digits / always 2 digits
//   ddd dddd    the culture's abbreviated / full day-of-week name
//   M MM        month number, 1 or 2 digits / always 2 digits
//   MMM MMMM    the culture's abbreviated / full month name ("Dec" / "December" in English)
//   y yy        year modulo 100, 1 or 2 digits / always 2 digits
//   yyy...      the year with at least as many digits as letters ("yyyy" is the four-digit year)
//   h hh        hour on the 12-hour clock, 1..12 (midnight and noon give 12), 1 or 2 digits / 2 digits
//   H HH        hour on the 24-hour clock, 0..23
//   m mm, s ss  minute, second
//   f...        tenths, hundredths, milliseconds (digits past the third are 0); F... the same without
//               trailing zeros
//   t tt        the first letter / the whole of the culture's AM or PM designator; empty in a culture
//               without designators (one whose own time format uses the 24-hour clock, such as German)
//   g           the culture's era name
//   K z zz zzz  nothing: a local wall-clock value has no time zone
//   'text' "text"  literal text; \c  the character c; %c  the single letter c as a pattern
// Any other character is copied as it stands (':' and '/' included). Digits are always ASCII. Year, month
// and day are those of the culture's calendar (a Thai culture counts Buddhist years); the time fields
// are the wall-clock ones.
class Calendar {
 public:
  virtual ~Calendar() = default;

  virtual LocalDateTime Now() const = 0;
  virtual std::string Format(LocalDateTime value, std::string_view pattern) const = 0;
  // The culture's name, such as "en_US".
  virtual std::string cultureName() const = 0;
};

// The names a culture writes dates with. Month names are indexed by month - 1 (a thirteenth for calendars
// with a leap month), day names from Sunday.
struct CultureDateNames {
  std::array<std::string, 13> abbreviatedMonths;
  std::array<std::string, 13> months;
  std::array<std::string, 7> abbreviatedDays;
  std::array<std::string, 7> days;
  std::string am;  // empty in a culture without designators
  std::string pm;
  std::string era;
};

// A value as the culture's calendar counts it: year, month and day of that calendar, wall-clock time.
struct CultureDateFields {
  int year = 1;
  int month = 1;
  int day = 1;
  int dayOfWeek = 0;  // 0 is Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The pattern language of Calendar::Format, over fields and names a culture has already supplied.
inline std::string FormatDateTimePattern(const CultureDateFields& f, const CultureDateNames& names,
                                         std::string_view pattern) {
  std::string out;
  const auto digits = [&out](long value, std::size_t minDigits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*ld", static_cast<int>(minDigits), value);
    out += text;
  };
  const auto name = [](const auto& table, int index) -> const std::string& {
    static const std::string kNone;
    return index >= 0 && static_cast<std::size_t>(index) < table.size()
               ? table[static_cast<std::size_t>(index)]
               : kNone;
  };
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    switch (c) {
      case 'd':
        if (run <= 2) {
          digits(f.day, run);
        } else {
          out += name(run == 3 ? names.abbreviatedDays : names.days, f.dayOfWeek);
        }
        break;
      case 'M':
        if (run <= 2) {
          digits(f.month, run);
        } else {
          out += name(run == 3 ? names.abbreviatedMonths : names.months, f.month - 1);
        }
        break;
      case 'y':
        digits(run <= 2 ? f.year % 100 : f.year, run);
        break;
      case 'h':
        digits(f.hour % 12 == 0 ? 12 : f.hour % 12, run > 2 ? 2 : run);
        break;
      case 'H':
        digits(f.hour, run > 2 ? 2 : run);
        break;
      case 'm':
        digits(f.minute, run > 2 ? 2 : run);
        break;
      case 's':
        digits(f.second, run > 2 ? 2 : run);
        break;
      case 'f':
      case 'F': {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, "%03d0000", f.millisecond);
        std::string part(fraction, run > 7 ? 7 : run);
        if (c == 'F') {
          while (!part.empty() && part.back() == '0') part.pop_back();
        }
        out += part;
        break;
      }
      case 't': {
        const std::string& designator = f.hour < 12 ? names.am : names.pm;
        if (run > 1 || designator.empty()) {
          out += designator;
        } else {
          // The first character, whole: a UTF-8 lead byte says how many bytes follow it.
          const auto lead = static_cast<unsigned char>(designator[0]);
          const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
          out += designator.substr(0, length);
        }
        break;
      }
      case 'g':
        out += names.era;
        break;
      case 'K':
      case 'z':
        break;
      case '\\':
      case '%':
        // \c is the character c; %c is the letter c alone as a pattern, which it is here anyway.
        if (i + 1 < pattern.size() && c == '\\') out += pattern[i + 1];
        i += c == '\\' ? 2 : 1;
        continue;
      case '\'':
      case '"': {
        const std::size_t close = pattern.find(c, i + 1);
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
        out.append(pattern.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? pattern.size() : close + 1;
        continue;
      }
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

// Replaces every "{0:pattern}" in `text` by `value` formatted with that pattern, and "{{" and "}}" by
// single braces; the rest of the text is kept as it stands.
inline std::string FormatDatePlaceholders(const Calendar& calendar, std::string_view text,
                                          LocalDateTime value) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{' && text.substr(i + 1, 2) == "0:") {
      const std::size_t close = text.find('}', i + 3);
      if (close != std::string_view::npos) {
        out += calendar.Format(value, text.substr(i + 3, close - (i + 3)));
        i = close + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace quillora
