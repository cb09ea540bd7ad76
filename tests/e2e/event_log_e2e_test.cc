// Runs of the built binary and the event log: appending, the Ctrl-Z end
// mark, a log that cannot be opened, a log on a full disk.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/log_header.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// What one normal run without a history file adds to the masked log.
std::string RunSection(const std::string& log_name = "HORAX.LOG") {
  // A run without a history file logs its start block and then this one error line; the log name
  // goes into the start block, so a run on another log needs it passed here.
  return StartHeader({.log = log_name}) +
         "<stamp> Error reading T-HIST file.\r\n";
}

// Each case gets a fresh directory and one run, and expects the old log, cut at its end mark if
// one is found, followed by exactly one new section.
TEST(EventLogE2eTest, LogIsCreatedOrAppendedTo) {
  // 200 bytes plus CR LF put 202 bytes behind the Ctrl-Z, outside the 128-byte tail, so it stays
  // as text. In the case before, only 103 bytes follow the first Ctrl-Z, and the cut falls there,
  // not at the second one.
  const std::string b200(200, 'b');
  const struct {
    const char* what;
    const char* existing;  // nullptr: no log yet
    std::string before;
    std::string kept;  // what stays in front of the new section
  } cases[] = {
      {"new log", nullptr, "", ""},
      {"empty log", "HORAX.LOG", "", ""},
      {"existing log", "HORAX.LOG", "old line\r\n", "old line\r\n"},
      {"existing log without a last line end", "HORAX.LOG", "old", "old"},
      {"log ending in Ctrl-Z", "HORAX.LOG", "old line\r\n\x1a", "old line\r\n"},
      {"Ctrl-Z among the last 128 bytes", "HORAX.LOG",
       "old\r\n\x1a" + std::string(100, ' ') + "\x1a\r\n", "old\r\n"},
      {"Ctrl-Z before the last 128 bytes", "HORAX.LOG",
       "old\r\n\x1a" + b200 + "\r\n", "old\r\n\x1a" + b200 + "\r\n"},
      {"log in another letter case", "horax.log", "old\r\n", "old\r\n"},
  };
  for (const auto& c : cases) {
    NodeDir node;
    node.Write("HORAX.CTL", "");
    // A null name leaves the directory without a log, while an empty `before` creates a log of
    // zero bytes.
    if (c.existing != nullptr) node.Write(c.existing, c.before);
    RunResult r = node.RunBinary({});
    EXPECT_EQ(r.exit_code, 1) << c.what;
    const std::string name = c.existing != nullptr ? c.existing : "HORAX.LOG";
    // The exact listing shows that "horax.log" was reused under its own spelling, with no second
    // HORAX.LOG beside it.
    EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.CTL", name}))
        << c.what;
    EXPECT_EQ(MaskStamps(node.Read(name)), c.kept + RunSection()) << c.what;
  }
}

TEST(EventLogE2eTest, RunsFollowEachOtherInTheLog) {
  NodeDir node;
  node.Write("HORAX.CTL", "");
  node.Write("HORAX.LOG", "first\r\n\x1a");
  // The first run drops the Ctrl-Z and none writes a new one, so the sections join without a gap.
  for (int i = 0; i < 3; ++i) node.RunBinary({});
  EXPECT_EQ(MaskStamps(node.Read("HORAX.LOG")),
            "first\r\n" + RunSection() + RunSection() + RunSection());
}

TEST(EventLogE2eTest, StampsHaveTheDateAndTimeShape) {
  NodeDir node;
  node.Write("HORAX.CTL", "");
  node.RunBinary({});
  // The ranges are checked field by field, so 31/02 would pass; `\S` demands exactly one blank
  // between the stamp and the text.
  const std::regex kLine(R"((0[1-9]|[12][0-9]|3[01])/(0[1-9]|1[0-2])/[0-9]{4} )"
                         R"(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] \S.*)");
  std::string log = node.Read("HORAX.LOG");
  // The section opens with two empty lines that carry no stamp, so the loop starts behind these 4
  // bytes.
  ASSERT_EQ(log.substr(0, 4), "\r\n\r\n");
  int lines = 0;
  for (std::size_t pos = 4; pos < log.size();) {
    std::size_t end = log.find("\r\n", pos);
    // This must stop the test: with npos, `end + 2` would wrap round to 1 and the loop would start
    // over without end.
    ASSERT_NE(end, std::string::npos);
    std::string line = log.substr(pos, end - pos);
    EXPECT_TRUE(std::regex_match(line, kLine)) << line;
    ++lines;
    pos = end + 2;
  }
  // Seven stamped lines of the start block and the T-HIST error.
  EXPECT_EQ(lines, 8);
}

// The names fail in different ways: a missing directory, a directory in place of a file, an empty
// name, a file used as a directory. The message repeats the name as written, with its slashes and
// trailing blank.
TEST(EventLogE2eTest, LogThatCannotBeOpenedIsToldAndTheRunGoesOn) {
  const struct {
    const char* log_line;
    const char* console;
  } cases[] = {
      {"LOG nodir\\horax.log", "Error opening log file nodir\\horax.log\n"},
      {"LOG nodir/deeper/horax.log",
       "Error opening log file nodir/deeper/horax.log\n"},
      {"LOG LOGS", "Error opening log file LOGS\n"},
      {"LOG logs ", "Error opening log file logs \n"},
      {"LOG ", "Error opening log file \n"},
      {"LOG HORAX.CTL\\x.log", "Error opening log file HORAX.CTL\\x.log\n"},
  };
  for (const auto& c : cases) {
    NodeDir node;
    node.Write("HORAX.CTL", Dos({c.log_line}));
    node.MakeDir("LOGS");
    RunResult r = node.RunBinary({});
    // The run goes on to the history file, with every log line dropped.
    EXPECT_EQ(r.exit_code, 1) << c.log_line;
    EXPECT_EQ(WithoutBanner(r.console),
              std::string(c.console) + "Error reading T-HIST file.\n")
        << c.log_line;
    // A failed open leaves nothing behind, neither a log nor the missing directories of its path.
    EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.CTL", "LOGS"}))
        << c.log_line;
  }
}

TEST(EventLogE2eTest, ResetGoesOnWithoutALog) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"LOG nodir\\horax.log"}));
  node.Write("HORAX.LIM", "");
  node.Write("HORAX.DAT", "");
  RunResult r = node.RunBinary({"RESET"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(WithoutBanner(r.console),
            "Error opening log file nodir\\horax.log\n");
  // HORAX.DAT is gone, so the reset did its work although the log failed.
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.CTL", "HORAX.LIM"}));
}

TEST(EventLogE2eTest, FailureReportOnAFullDiskEndsTheRunWith101) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no full device; the faulty file layer covers "
                  "a full disk";
#endif
  NodeDir node;
  // /dev/full can be opened but refuses every write, so the failure comes with the first write and
  // no "Error opening log file" is expected.
  node.Write("HORAX.CTL", Dos({"LOG /dev/full"}));
  RunResult r = node.RunBinary({});
  EXPECT_EQ(r.exit_code, 101);
  // The T-HIST message reaches the console before the failing log write ends the run, which is why
  // both lines appear, in this order.
  EXPECT_EQ(WithoutBanner(r.console),
            "Error reading T-HIST file.\n"
            "Runtime error 101 at ReportIoError.\n");
  EXPECT_EQ(node.List(), std::vector<std::string>{"HORAX.CTL"});
}

TEST(EventLogE2eTest, FullDiskOutsideFailureReportsGoesUnnoticed) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no full device; the faulty file layer covers "
                  "a full disk";
#endif
  // A RESET run ignores errors of its log lines and reports nothing.
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"LOG /dev/full"}));
  node.Write("HORAX.LIM", "");
  RunResult r = node.RunBinary({"RESET"});
  EXPECT_EQ(r.exit_code, 0);
  // An empty console also shows that the log did open, since a failed open would be told here.
  EXPECT_EQ(WithoutBanner(r.console), "");
}

}  // namespace
}  // namespace horax
