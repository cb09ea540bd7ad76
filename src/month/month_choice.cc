// Months: their names, the month before, and when one is due.
#include "month/month_choice.h"

#include "runtime/event_log.h"
#include "text/number.h"

namespace horax {

std::string YearMonthText(YearMonth month) {
  return Decimal(month.year) + "-" +
         TwoDigits(static_cast<unsigned>(month.month));
}

bool ParseYearMonth(std::string_view text, YearMonth* month) {
  std::uint32_t year = 0;
  std::uint32_t number = 0;
  // The length is tested first, so text[4] and both substr calls stay in range on short input.
  // `month` is written after all checks pass, so a refused text leaves it as it was.
  if (text.size() != 7 || text[4] != '-' ||
      !ParseStrictDecimal(text.substr(0, 4), 9999, &year) ||
      !ParseStrictDecimal(text.substr(5), 12, &number) || year < 1000 ||
      number < 1) {
    return false;
  }
  *month = YearMonth{static_cast<int>(year), static_cast<int>(number)};
  return true;
}

YearMonth MonthOf(const DateTime& when) {
  return YearMonth{when.year, when.month};
}

YearMonth PreviousMonth(YearMonth month) {
  return month.month <= 1 ? YearMonth{month.year - 1, 12}
                          : YearMonth{month.year, month.month - 1};
}

YearMonth MonthOfDayBefore(const DateTime& now) {
  return now.day <= 1 ? PreviousMonth(MonthOf(now)) : MonthOf(now);
}

// YearMonth compares the year before the month, so 2025-12 comes before 2026-01. A start in a
// later month than `now` is not due, and a stamp that cannot be read is not due either.
bool PeriodIsDue(const PeriodStart& start, const DateTime& now) {
  DateTime began;
  return start.source != PeriodStart::Source::kUnknown &&
         ReadLogStamp(start.stamp, &began) && MonthOf(began) < MonthOf(now);
}

}  // namespace horax
