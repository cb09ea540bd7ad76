// The clock: the date and time of log lines and reports, and the waiting of
// a run for the node lock.
#ifndef HORAX_PLATFORM_CLOCK_H_
#define HORAX_PLATFORM_CLOCK_H_

#include <cstdint>

namespace horax {

struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const DateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time.
  virtual DateTime Now() = 0;
  // Milliseconds from an arbitrary start, never going back.
  virtual std::int64_t MonotonicMillis() = 0;
  virtual void SleepMillis(int millis) = 0;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_CLOCK_H_
