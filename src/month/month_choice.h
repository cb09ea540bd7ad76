// Which month horax-month closes, and whether it is due.
#ifndef HORAX_MONTH_MONTH_CHOICE_H_
#define HORAX_MONTH_MONTH_CHOICE_H_

#include <string>
#include <string_view>

#include "limits/reset.h"
#include "platform/clock.h"

namespace horax {

struct YearMonth {
  int year = 0;
  int month = 0;  // 1 to 12

  auto operator<=>(const YearMonth&) const = default;
};

// "YYYY-MM", as the kept files are named.
std::string YearMonthText(YearMonth month);
// Reads "YYYY-MM" (four digits, a month from 01 to 12); false otherwise.
bool ParseYearMonth(std::string_view text, YearMonth* month);

YearMonth MonthOf(const DateTime& when);
YearMonth PreviousMonth(YearMonth month);
// The month of the day before `now`: at 00:05 on the first the month that
// ended, on any other day the month under way.
YearMonth MonthOfDayBefore(const DateTime& now);

// Whether the period that began at `start` is to be closed at `now`: it
// began in a month before the current one. A start the log does not tell
// is never due (the caller decides what that means).
bool PeriodIsDue(const PeriodStart& start, const DateTime& now);

}  // namespace horax

#endif  // HORAX_MONTH_MONTH_CHOICE_H_
