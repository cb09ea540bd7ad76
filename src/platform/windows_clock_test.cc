/*
 * Runs WindowsClock against the real system clock, comparing its local time with the C library's
 * and its monotonic time with a short sleep.
 */
#include "platform/windows_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace horax {
namespace {

std::time_t AsTime(const DateTime& t) {
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  // DateTime does not tell whether summer time applies; -1 leaves that to mktime.
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

TEST(WindowsClockTest, NowIsTheLocalTimeOfTheCLibrary) {
  WindowsClock clock;
  std::time_t before = std::time(nullptr);
  std::time_t now = AsTime(clock.Now());
  std::time_t after = std::time(nullptr);
  // Both sides count whole seconds, so equality must pass.
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST(WindowsClockTest, MonotonicTimeGoesOnWhileSleeping) {
  WindowsClock clock;
  std::int64_t start = clock.MonotonicMillis();
  clock.SleepMillis(50);
  std::int64_t end = clock.MonotonicMillis();
  // The tick count moves in steps of up to 16 ms.
  EXPECT_GE(end - start, 50 - 16);
  clock.SleepMillis(-1);  // no wait at all
  EXPECT_GE(clock.MonotonicMillis(), end);
}

}  // namespace
}  // namespace horax
