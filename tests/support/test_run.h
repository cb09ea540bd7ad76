// A run context over any file layer, with a recording console, the fixed
// clock and its event log open: for tests that need their own file layer
// per case.
#ifndef HORAX_TESTS_SUPPORT_TEST_RUN_H_
#define HORAX_TESTS_SUPPORT_TEST_RUN_H_

#include <gtest/gtest.h>

#include <string_view>

#include "runtime/run_context.h"
#include "support/test_platform.h"

namespace horax {

class TestRun {
 public:
  explicit TestRun(FileSystem& files, bool log_active,
                   std::string_view log_name = "HORAX.LOG")
      : platform_{files, console_, clock_}, run_(platform_) {
    EXPECT_EQ(run_.log.Open(log_name), kOk);
    run_.log_active = log_active;
  }
  RunContext& operator*() { return run_; }
  RunContext* operator->() { return &run_; }
  RecordingConsole& console() { return console_; }

 private:
  RecordingConsole console_;
  FixedClock clock_;
  Platform platform_;
  RunContext run_;
};

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_TEST_RUN_H_
