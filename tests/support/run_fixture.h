// A run on an in-memory node, for unit tests of the steps of a run: the run
// context over a file layer that can be told to fail, with the event log
// open and detail logging on.
#ifndef HORAX_TESTS_SUPPORT_RUN_FIXTURE_H_
#define HORAX_TESTS_SUPPORT_RUN_FIXTURE_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "runtime/run_context.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"

namespace horax {

class RunFixture : public ::testing::Test {
 protected:
  RunFixture() : run_(Platform{files_, console_, clock_}) {
    EXPECT_EQ(run_.log.Open("HORAX.LOG"), kOk);
    run_.log_active = true;
  }

  // The log lines written since the last call.
  std::string Log() {
    run_.log.Close();
    std::string log = base_.GetFile("HORAX.LOG").substr(seen_);
    seen_ += log.size();
    EXPECT_EQ(run_.log.Open("HORAX.LOG"), kOk);
    return log;
  }

  // The lines as the log holds them, each behind the fixed clock's prefix.
  static std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += kTestPrefix + line + "\r\n";
    return text;
  }

  FakeFileSystem base_;
  FaultyFileSystem files_{base_};
  RecordingConsole console_;
  FixedClock clock_;
  RunContext run_;
  std::size_t seen_ = 0;
};

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_RUN_FIXTURE_H_
