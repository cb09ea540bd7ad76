// Runs of the built binary: help, bad command lines, task numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/log_header.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// The start header of a run in the masked log, for `history`, with the
// defaults of an empty HORAX.CTL.
std::string DefaultHeader(const std::string& history) {
  // Only the history name varies here; the other header fields keep their default values.
  return StartHeader({.history = history});
}

TEST(CommandLineE2eTest, HelpShowsUsageAndExitsFive) {
  NodeDir node;
  // Slash or dash, small letter or capital: all four spellings must give the same text and code.
  for (const char* word : {"/?", "-?", "/h", "-H"}) {
    RunResult r = node.RunBinary({word});
    EXPECT_EQ(r.exit_code, 5) << word;
    // Compared with the banner included, unlike the tests below that strip it. The output is
    // captured, not a terminal, so no escape codes appear.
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
  // One node serves all four runs, so this single look covers them all. There is no HORAX.CTL
  // here, yet the runs end with 5 and not with the 1 of a missing control file.
  EXPECT_TRUE(node.List().empty());
}

// On a terminal the screen is cleared and the banner coloured, unless
// NO_COLOR is set; `script` gives the run a terminal.
TEST(CommandLineE2eTest, BannerColoursOnlyOnATerminal) {
#ifdef _WIN32
  GTEST_SKIP() << "script(1) and sh are POSIX programs; console_wine_test.sh "
                  "checks the colours of the Windows program";
#endif
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1)";
  NodeDir node;
  // The terminal turns each "\n" into "\r\n", so these texts differ from the captured ones in the
  // other tests.
  const std::string usage =
      "Just run HORAX.EXE after each session.\r\n"
      "Command line switch RESET can be used to reset\r\n"
      "all time limits to 0\r\n";
  const struct {
    const char* env;
    std::string console;
  } cases[] = {
      {"env -u NO_COLOR",
       "\x1b[2J\x1b[H"
       "\x1b[97mHORAX 0.90beta. Release Candidate #1"
       "\x1b[96m   Session time limits for FidoNet nodes\r\n"
       "\x1b[93mWritten by the HORAX developers for node operators.\r\n"
       "\x1b[37mCompiled 14/03/1998.\x1b[37m\r\n" +
           usage},
      {"env NO_COLOR=1",
       "HORAX 0.90beta. Release Candidate #1   Session time limits for "
       "FidoNet nodes\r\n"
       "Written by the HORAX developers for node operators.\r\n"
       "Compiled 14/03/1998.\r\n" +
           usage},
  };
  for (const auto& c : cases) {
    // The inner command stands in single quotes to reach script as one argument, so it must not
    // contain such a quote itself. With -e script returns the exit code of the program, which the
    // check for 5 relies on; -q keeps script's own messages out of the console text.
    std::string command = "script -qec '" + std::string(c.env) + " " +
                          HoraxBinary() + " /?' /dev/null </dev/null";
    RunResult r = RunProcess(node.path(), {"/bin/sh", "-c", command});
    // An empty console is taken as script failing to get a terminal. The skip leaves the whole
    // test, not just this case.
    if (r.console.empty()) GTEST_SKIP() << "no terminal to be had";
    EXPECT_EQ(r.exit_code, 5) << c.env;
    EXPECT_EQ(r.console, c.console) << c.env;
  }
}

TEST(CommandLineE2eTest, TwoArgumentsAreRefusedWithoutUsage) {
  NodeDir node;
  // A help switch followed by a second argument gives 4, not the 5 of help alone.
  RunResult r = node.RunBinary({"/?", "x"});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(WithoutBanner(r.console), "invalid command line parameters.\n");
  EXPECT_TRUE(node.List().empty());
}

TEST(CommandLineE2eTest, BadCommandLineTouchesNoFile) {
  // The first element spells out its type because the bare brace lists after it give the loop
  // nothing to deduce one from. "7 8" is a single argument with a blank inside, and is refused
  // like two.
  for (std::vector<std::string> args : {std::vector<std::string>{"7", "8"},
                                        {"RESET", "7"},
                                        {"7 8"},
                                        {"STAT", "x"}}) {
    NodeDir node;
    node.Write("HORAX.CTL", Dos({"LOG HORAX.LOG"}));
    RunResult r = node.RunBinary(args);
    EXPECT_EQ(r.exit_code, 4) << args[0];
    EXPECT_EQ(WithoutBanner(r.console), "invalid command line parameters.\n")
        << args[0];
    // No HORAX.LOG may appear, although the control file names one: the refusal comes before any
    // logging.
    EXPECT_EQ(node.List(), std::vector<std::string>{"HORAX.CTL"}) << args[0];
  }
}

// Every way of writing a task number, seen in the log of a normal run (which
// then finds no history file and ends with code 1).
TEST(CommandLineE2eTest, TaskNumberNamesTheHistoryFile) {
  // Numbers wrap modulo 256: 300 - 256 = 44, and -5 + 256 = 251. A leading $ means hexadecimal, so
  // $1F is 31. The suffix has at least two digits. Text that is not wholly a number counts as task
  // 1: "12A" gives 01, not 12.
  const struct {
    std::vector<std::string> args;
    const char* history;
  } cases[] = {
      {{}, "T-HIST.$01"},       {{"7"}, "T-HIST.$07"},
      {{"0"}, "T-HIST.$00"},    {{"300"}, "T-HIST.$44"},
      {{"256"}, "T-HIST.$00"},  {{"-5"}, "T-HIST.$251"},
      {{"$1F"}, "T-HIST.$31"},  {{"$1f"}, "T-HIST.$31"},
      {{"12A"}, "T-HIST.$01"},  {{"1.5"}, "T-HIST.$01"},
      {{"HELP"}, "T-HIST.$01"}, {{"+"}, "T-HIST.$01"},
      {{"123"}, "T-HIST.$123"}, {{"-1"}, "T-HIST.$255"},
      {{""}, "T-HIST.$01"},
  };
  for (const auto& c : cases) {
    // The first case has no arguments, so args[0] may be read only after the empty check.
    std::string arg = c.args.empty() ? "(none)" : "«" + c.args[0] + "»";
    NodeDir node;
    // The control file must exist, even if empty; without it the run would stop before the history
    // file is looked for.
    node.Write("HORAX.CTL", "");
    RunResult r = node.RunBinary(c.args);
    EXPECT_EQ(r.exit_code, 1) << arg;
    EXPECT_EQ(WithoutBanner(r.console), "Error reading T-HIST file.\n") << arg;
    EXPECT_EQ(
        MaskStamps(node.Read("HORAX.LOG")),
        DefaultHeader(c.history) + Dos({"<stamp> Error reading T-HIST file."}))
        << arg;
  }
}

TEST(CommandLineE2eTest, ResetHeaderShowsTaskOne) {
  for (const char* word : {"RESET", "reset", "Reset"}) {
    NodeDir node;
    node.Write("HORAX.CTL", "");
    node.Write("HORAX.LIM", "");
    RunResult r = node.RunBinary({word});
    EXPECT_EQ(r.exit_code, 0) << word << "\n" << r.console;
    std::string log = MaskStamps(node.Read("HORAX.LOG"));
    std::string header = DefaultHeader("T-HIST.$01");
    // Only the start of the log is compared, as a RESET may log more after the header.
    EXPECT_EQ(log.substr(0, header.size()), header) << word;
  }
}

TEST(CommandLineE2eTest, MissingControlFileEndsTheRunWithCodeOne) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"7"}, {"RESET"}, {"reset"}}) {
    std::string arg = args.empty() ? "(none)" : args[0];
    NodeDir node;
    // Limits and history are in place, so the missing control file alone accounts for code 1.
    node.Write("HORAX.LIM", Dos({"LIMITIN 2:* 600"}));
    node.Write("T-HIST.$01", HistoryBytes({}));
    RunResult r = node.RunBinary(args);
    EXPECT_EQ(r.exit_code, 1) << arg;
    EXPECT_EQ(WithoutBanner(r.console),
              "Configuration file HORAX.CTL not found\n")
        << arg;
    // Not even the default log is created when there is no control file.
    EXPECT_EQ(node.List(),
              (std::vector<std::string>{"HORAX.LIM", "T-HIST.$01"}))
        << arg;
  }
}

TEST(CommandLineE2eTest, ControlFileThatIsADirectoryIsNotFound) {
  NodeDir node;
  // The name matches in any letter case, so it is being a directory that makes the run report it
  // as not found.
  node.MakeDir("horax.ctl");
  RunResult r = node.RunBinary({});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(WithoutBanner(r.console),
            "Configuration file HORAX.CTL not found\n");
  EXPECT_EQ(node.List(), std::vector<std::string>{"horax.ctl"});
}

}  // namespace
}  // namespace horax
