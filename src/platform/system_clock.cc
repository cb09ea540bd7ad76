// Local time and monotonic time from the host.
#include "platform/system_clock.h"

#include <time.h>

namespace horax {

DateTime SystemClock::Now() {
  std::time_t now = std::time(nullptr);
  if (now != last_second_) {
    struct tm t;
    localtime_r(&now, &t);
    // struct tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    last_ = DateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                     t.tm_hour,        t.tm_min,     t.tm_sec};
    last_second_ = now;
  }
  return last_;
}

std::int64_t SystemClock::MonotonicMillis() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::SleepMillis(int millis) {
  struct timespec ts{millis / 1000, (millis % 1000) * 1000000L};
  // A signal ends nanosleep early with the unslept time left in ts, so the next round sleeps only
  // the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace horax
