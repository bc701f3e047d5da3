#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "shared/local_date_time.h"

namespace quillora {

// The calendar of this machine: its local time (or an injected clock) and a culture from ICU (the
// process's default locale, from LANG, or one named explicitly such as "en_US" or "de-DE"). An unknown
// culture name falls back to ICU's root data.
class DesktopCalendar final : public Calendar {
 public:
  explicit DesktopCalendar(std::shared_ptr<const LocalClock> clock = nullptr, std::string culture = {});
  ~DesktopCalendar() override;
  DesktopCalendar(const DesktopCalendar&) = delete;
  DesktopCalendar& operator=(const DesktopCalendar&) = delete;

  LocalDateTime Now() const override;
  // Safe from any thread.
  std::string Format(LocalDateTime value, std::string_view pattern) const override;
  std::string cultureName() const override { return culture_; }

  // The culture's names, as Format uses them.
  const CultureDateNames& names() const { return names_; }

 private:
  std::shared_ptr<const LocalClock> clock_;
  std::string culture_;
  CultureDateNames names_;
  std::vector<std::string> eras_;
  struct Icu;
  mutable std::mutex mutex_;  // the ICU calendar keeps the time it was last set to
  std::unique_ptr<Icu> icu_;
};

}  // namespace quillora
