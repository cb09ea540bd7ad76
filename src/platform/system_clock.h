// The real clock: local time of the host.
#ifndef HORAX_PLATFORM_SYSTEM_CLOCK_H_
#define HORAX_PLATFORM_SYSTEM_CLOCK_H_

#include <ctime>

#include "platform/clock.h"

namespace horax {

class SystemClock final : public Clock {
 public:
  DateTime Now() override;
  std::int64_t MonotonicMillis() override;
  void SleepMillis(int millis) override;

 private:
  // Local time is worked out once a second, not once a log line.
  std::time_t last_second_ = -1;
  DateTime last_;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_SYSTEM_CLOCK_H_
