// Runs of the built binary with different control files, seen through the
// start header of the event log: the settings reach a real run. How each line
// is read is the control file's own unit tests' business.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/log_header.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// The first nine lines of a masked log, each with its line end.
std::string HeaderOf(const std::string& masked_log) {
  std::size_t end = 0;
  for (int i = 0; i < 9 && end != std::string::npos; ++i) {
    end = masked_log.find("\r\n", end);
    if (end != std::string::npos) end += 2;
  }
  return end == std::string::npos ? masked_log : masked_log.substr(0, end);
}

TEST(ControlFileE2eTest, SettingsSeenInTheHeader) {
  const std::string f250(250, 'f');
  const struct {
    const char* what;
    std::string ctl;
    std::vector<std::string> args;
    const char* log_file;  // where the log lands
    LogHeader header;
  } cases[] = {
      {"empty file: defaults", "", {}, "HORAX.LOG", {}},
      {"SYSPATH and the task number of the command line",
       Dos({"SYSPATH C:\\TMAIL"}),
       {"2"},
       "HORAX.LOG",
       {.sys_path = "C:\\TMAIL\\", .history = "C:\\TMAIL\\T-HIST.$02"}},
      {"every setting, keywords in mixed case",
       Dos({"syspath c:\\TMail", "Log Node.Log", "flag Limits.Flg",
            "address 1:23/45.6"}),
       {},
       "Node.Log",
       {.sys_path = "c:\\TMail\\",
        .history = "c:\\TMail\\T-HIST.$01",
        .address = "1:23/45.6",
        .log = "Node.Log",
        .flag = "Limits.Flg"}},
      {"a comment behind a value leaves its blank",
       Dos({"FLAG c:\\tmail\\limits.flg ; raised on changes"}),
       {},
       "HORAX.LOG",
       {.flag = "c:\\tmail\\limits.flg "}},
      // The line is read as its first 255 characters and the rest of it is
      // skipped; the header line itself is cut to 255 characters too.
      {"line over 255 characters",
       Dos({"FLAG " + f250 + "LOG hidden.log", "LOG x.log"}),
       {},
       "x.log",
       {.log = "x.log", .flag = f250.substr(0, 228)}},
  };
  for (const auto& c : cases) {
    NodeDir node;
    node.Write("HORAX.CTL", c.ctl);
    RunResult r = node.RunBinary(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.what << "\n" << r.console;
    ASSERT_TRUE(node.Exists(c.log_file)) << c.what;
    EXPECT_EQ(HeaderOf(MaskStamps(node.Read(c.log_file))),
              StartHeader(c.header))
        << c.what;
  }
}

TEST(ControlFileE2eTest, ControlFileNameIsFoundInAnyLetterCase) {
  NodeDir node;
  node.Write("horax.Ctl", Dos({"LOG Run.Log"}));
  RunResult r = node.RunBinary({});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(WithoutBanner(r.console), "Error reading T-HIST file.\n");
  EXPECT_EQ(node.List(), (std::vector<std::string>{"Run.Log", "horax.Ctl"}));
}

}  // namespace
}  // namespace horax
