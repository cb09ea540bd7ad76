// The console and clock of in-process runs: a console that keeps what it is
// given, a clock that stands still unless told otherwise.
#ifndef HORAX_TESTS_SUPPORT_TEST_PLATFORM_H_
#define HORAX_TESTS_SUPPORT_TEST_PLATFORM_H_

#include <string>

#include "platform/clock.h"
#include "platform/console.h"

namespace horax {

class RecordingConsole : public Console {
 public:
  DosError Clear() override { return fail_writes_; }
  DosError SetColour(int colour) override {
    colour_ = colour;
    return fail_writes_;
  }
  DosError Write(std::string_view text) override {
    if (fail_writes_ != kOk) return fail_writes_;
    text_.append(text);
    return kOk;
  }
  DosError WriteLine(std::string_view text) override {
    if (fail_writes_ != kOk) return fail_writes_;
    text_.append(text);
    text_ += '\n';
    return kOk;
  }

  const std::string& text() const { return text_; }
  int colour() const { return colour_; }
  void clear() { text_.clear(); }
  void set_fail_writes(DosError error) { fail_writes_ = error; }

 private:
  std::string text_;
  int colour_ = -1;
  DosError fail_writes_ = kOk;
};

// 14 March 1998, 09:05:03, unless set otherwise.
class FixedClock : public Clock {
 public:
  DateTime Now() override { return now_; }
  std::int64_t MonotonicMillis() override { return millis_; }
  void SleepMillis(int millis) override { millis_ += millis; }

  void set_now(const DateTime& now) { now_ = now; }
  std::int64_t millis() const { return millis_; }

 private:
  DateTime now_{1998, 3, 14, 9, 5, 3};
  std::int64_t millis_ = 0;
};

inline constexpr const char* kTestPrefix = "14/03/1998 09:05:03 ";

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_TEST_PLATFORM_H_
