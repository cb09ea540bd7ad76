// Local time and monotonic time from Windows.
#include "platform/windows_clock.h"

#include <windows.h>

namespace horax {

DateTime WindowsClock::Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return DateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::int64_t WindowsClock::MonotonicMillis() {
  return static_cast<std::int64_t>(GetTickCount64());
}

void WindowsClock::SleepMillis(int millis) {
  Sleep(static_cast<DWORD>(millis < 0 ? 0 : millis));
}

}  // namespace horax
