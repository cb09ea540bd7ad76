/*
 * Checks the month arithmetic on fixed dates, without a clock: reading and writing "YYYY-MM",
 * stepping back over a month or year end, and deciding whether a period is due. The due cases
 * build their start stamp with the log's own prefix writer, so they also tie PeriodIsDue to the
 * format of the log.
 */
#include "month/month_choice.h"

#include <gtest/gtest.h>

#include "runtime/event_log.h"

namespace horax {
namespace {

TEST(MonthChoiceTest, MonthsAreReadAsTheKeptFilesNameThem) {
  // The refused texts each break one rule. "+026-01" has the right length and dash but a sign
  // among the digits, and "0999-01" has four digits but a year below 1000.
  const struct {
    const char* text;
    bool read;
    YearMonth month;
  } cases[] = {
      {"2026-01", true, {2026, 1}}, {"1999-12", true, {1999, 12}},
      {"2026-00", false, {}},       {"2026-13", false, {}},
      {"2026-1", false, {}},        {"26-01", false, {}},
      {"2026/01", false, {}},       {" 2026-01", false, {}},
      {"2026-01 ", false, {}},      {"0999-01", false, {}},
      {"+026-01", false, {}},       {"", false, {}},
  };
  for (const auto& c : cases) {
    YearMonth month;
    EXPECT_EQ(ParseYearMonth(c.text, &month), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(month, c.month) << c.text;
      // A text that is read must come back unchanged, so the reader and the writer agree on the
      // zero before a one-digit month.
      EXPECT_EQ(YearMonthText(month), c.text);
    }
  }
}

// The day before: 00:05 on the first closes the month that ended, a run
// by hand on any other day the month under way.
TEST(MonthChoiceTest, TheMonthOfTheDayBefore) {
  const struct {
    DateTime now;
    YearMonth month;
  } cases[] = {
      {{2026, 2, 1, 0, 5, 0}, {2026, 1}},
      {{2026, 1, 1, 0, 0, 0}, {2025, 12}},
      {{2026, 1, 15, 12, 0, 0}, {2026, 1}},
      {{2026, 2, 2, 0, 5, 0}, {2026, 2}},
      {{2026, 12, 31, 23, 59, 59}, {2026, 12}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MonthOfDayBefore(c.now), c.month)
        << c.now.day << "/" << c.now.month;
  }
  EXPECT_EQ(PreviousMonth({2026, 1}), (YearMonth{2025, 12}));
  EXPECT_EQ(PreviousMonth({2026, 7}), (YearMonth{2026, 6}));
}

TEST(MonthChoiceTest, APeriodIsDueOnceItBeganBeforeTheCurrentMonth) {
  // What counts is the calendar month, not the time elapsed: a reset on 15 January is due on 1
  // February, 17 days later. A start in March seen from February, after the clock was set back, is
  // not due.
  const DateTime feb1{2026, 2, 1, 0, 5, 0};
  const struct {
    const char* what;
    PeriodStart::Source source;
    DateTime start;
    DateTime now;
    bool due;
  } cases[] = {
      {"reset on the first, a month later",
       PeriodStart::Source::kReset,
       {2026, 1, 1, 0, 5, 0},
       feb1,
       true},
      {"reset by hand mid-month",
       PeriodStart::Source::kReset,
       {2026, 1, 15, 14, 0, 0},
       feb1,
       true},
      {"reset this month",
       PeriodStart::Source::kReset,
       {2026, 2, 1, 0, 5, 0},
       {2026, 2, 1, 1, 5, 0},
       false},
      {"off for two months",
       PeriodStart::Source::kReset,
       {2025, 12, 1, 0, 5, 0},
       {2026, 2, 3, 9, 0, 0},
       true},
      {"last December",
       PeriodStart::Source::kReset,
       {2025, 12, 1, 0, 5, 0},
       {2026, 1, 1, 0, 5, 0},
       true},
      {"the clock set back",
       PeriodStart::Source::kReset,
       {2026, 3, 1, 0, 5, 0},
       feb1,
       false},
      {"a log begun last month",
       PeriodStart::Source::kLogBegin,
       {2026, 1, 20, 8, 0, 0},
       feb1,
       true},
      {"a log begun this month",
       PeriodStart::Source::kLogBegin,
       {2026, 2, 1, 0, 1, 0},
       feb1,
       false},
      {"a log that tells nothing",
       PeriodStart::Source::kUnknown,
       {},
       feb1,
       false},
  };
  for (const auto& c : cases) {
    PeriodStart start;
    start.source = c.source;
    // For an unknown source the stamp stays empty, and the source alone must make the answer
    // false.
    if (c.source != PeriodStart::Source::kUnknown) {
      // Keeps just the stamp at the head of the log prefix, the part ReadLogStamp is given.
      start.stamp = LogPrefix(c.start).substr(0, kLogStampSize);
    }
    EXPECT_EQ(PeriodIsDue(start, c.now), c.due) << c.what;
  }
}

}  // namespace
}  // namespace horax
