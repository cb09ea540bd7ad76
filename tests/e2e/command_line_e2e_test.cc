// Runs of the built binary: help, bad command lines, task numbers.
#include <gtest/gtest.h>

#include "support/node_dir.h"

namespace horax {
namespace {

TEST(CommandLineE2eTest, HelpShowsUsageAndExitsFive) {
  NodeDir node;
  for (const char* word : {"/?", "-?", "/h", "-H"}) {
    RunResult r = node.RunBinary({word});
    EXPECT_EQ(r.exit_code, 5) << word;
    EXPECT_EQ(r.console,
              "HORAX 0.90beta. Release Candidate #1   Session time limits for "
              "FidoNet nodes\n"
              "Written by the HORAX developers for node operators.\n"
              "Compiled 14/03/1998.\n"
              "Just run HORAX.EXE after each session.\n"
              "Command line switch RESET can be used to reset\n"
              "all time limits to 0\n")
        << word;
  }
  EXPECT_TRUE(node.List().empty());
}

TEST(CommandLineE2eTest, TwoArgumentsAreRefusedWithoutUsage) {
  NodeDir node;
  RunResult r = node.RunBinary({"/?", "x"});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(WithoutBanner(r.console), "invalid command line parameters.\n");
  EXPECT_TRUE(node.List().empty());
}

}  // namespace
}  // namespace horax
