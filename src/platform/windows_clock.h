// The real clock on Windows: local time of the host.
#ifndef HORAX_PLATFORM_WINDOWS_CLOCK_H_
#define HORAX_PLATFORM_WINDOWS_CLOCK_H_

#include "platform/clock.h"

namespace horax {

class WindowsClock final : public Clock {
 public:
  DateTime Now() override;
  std::int64_t MonotonicMillis() override;
  void SleepMillis(int millis) override;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_WINDOWS_CLOCK_H_
