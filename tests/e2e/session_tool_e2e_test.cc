// Runs of the built horax-session: it writes what HORAX reads, refuses what
// is no history file, and says how it is used.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "support/bytes.h"
#include "support/node_dir.h"
#include "support/session_usage.h"
#include "support/system_words.h"

namespace horax {
namespace {

RunResult RunSession(const NodeDir& node, std::vector<std::string> args) {
  args.insert(args.begin(), HORAX_SESSION_BINARY_PATH);
  return RunProcess(node.path(), args);
}

// The record as the mailer lays it out: the fields, all other bytes zero.
std::string Record(const NodeAddress& a, std::int32_t seconds,
                   std::uint16_t flags) {
  std::string r(kSessionRecordSize, '\0');
  unsigned char* p = reinterpret_cast<unsigned char*>(r.data());
  EncodeFixed16(p, a.zone);
  EncodeFixed16(p + 2, a.net);
  EncodeFixed16(p + 4, a.node);
  EncodeFixed16(p + 6, a.point);
  EncodeFixed32(p + 12, static_cast<std::uint32_t>(seconds));
  EncodeFixed16(p + 26, flags);
  return r;
}

TEST(SessionToolE2eTest, WritesWhatHoraxReads) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  node.Write("HORAX.LIM", Dos({"LIMITALL ALL 600"}));

  RunResult first =
      RunSession(node, {"T-HIST.$01", "2:5020/1000", "900", "in"});
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.console,
            "Inbound session of 900 seconds with 2:5020/1000.0 written to new "
            "T-HIST.$01.\n");
  RunResult second =
      RunSession(node, {"t-hist.$01", "2:5030/300.1", "700", "OUT"});
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.console,
            "Outbound session of 700 seconds with 2:5030/300.1 appended to "
            "t-hist.$01.\n");
  EXPECT_EQ(node.List(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.LIM", "T-HIST.$01"}));
  EXPECT_EQ(node.Read("T-HIST.$01"),
            HistoryBytes({Record({2, 5020, 1000, 0}, 900, kFlagInbound),
                          Record({2, 5030, 300, 1}, 700, kFlagOutbound)}));

  // HORAX takes the newest session, outbound, 700 seconds.
  RunResult horax = node.RunBinary({"1"});
  EXPECT_EQ(horax.exit_code, 0) << horax.console;
  EXPECT_EQ(ParseTotals(node.Read("HORAX.DAT")),
            (std::vector<TotalsRecord>{{{2, 5030, 300, 1}, 0, 700, 700}}));
  EXPECT_EQ(node.Read("HORAX.LST"), Dos({" 2:5030/300.1"}));
}

// --account does what horax-session and then horax do, byte for byte: the
// same files, and the run's console after the tool's own line.
TEST(SessionToolE2eTest, AccountIsAppendThenHorax) {
  NodeDir apart;
  NodeDir together;
  for (const NodeDir* node : {&apart, &together}) {
    node->Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "FLAG LIMITS.FLG"}));
    node->Write("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 600",
                                  "!LIST FREE.LST", "LIMITIN 1000 100"}));
  }
  RunResult written = RunSession(apart, {"T-HIST.$01", "2:5020/1000", "900",
                                         "in"});
  RunResult run = apart.RunBinary({"1"});
  RunResult both = RunSession(together, {"--account", "1", "T-HIST.$01",
                                         "2:5020/1000", "900", "in"});
  EXPECT_EQ(both.exit_code, run.exit_code);
  EXPECT_EQ(both.console, written.console + run.console);
  for (const char* name : {"T-HIST.$01", "HORAX.DAT", "OVER.LST", "FREE.LST",
                           "LIMITS.FLG"}) {
    EXPECT_EQ(together.Read(name), apart.Read(name)) << name;
  }
  EXPECT_EQ(MaskStamps(together.Read("HORAX.LOG")),
            MaskStamps(apart.Read("HORAX.LOG")));
}

// The history file one way: with SYSPATH elsewhere than the node
// directory (where a mailer's setting may still point), --account writes
// each session into the file horax reads, and horax accounts each of them,
// never the old record of that file again. The file named the old way is
// refused, unless it is that file.
TEST(SessionToolE2eTest, AccountWritesTheFileHoraxAccountsFrom) {
  NodeDir node;
  node.MakeDir("hist");
  node.Write("HORAX.CTL",
             Dos({"ADDRESS 2:5020/1234.0", "SYSPATH " + node.PathOf("hist")}));
  node.Write("HORAX.LIM", Dos({"LIMITALL ALL 100000"}));
  // An old session of 2:5030/7 in the file horax reads.
  const std::string old =
      HistoryBytes({Record({2, 5030, 7, 0}, 600, kFlagInbound)});
  node.Write("hist/T-HIST.$01", old);
  const std::string horax_file = node.PathOf("hist") + "\\T-HIST.$01";

  // The hook's old call, with the node directory's file: refused.
  RunResult r = RunSession(
      node, {"--account", "1", "T-HIST.$01", "2:5020/1000", "300", "in"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.console,
            "T-HIST.$01 is not the history file that horax 1 "
            "reads: that is " +
                horax_file + " (SYSPATH of HORAX.CTL); nothing was written.\n");
  EXPECT_FALSE(node.Exists("T-HIST.$01"));
  EXPECT_FALSE(node.Exists("HORAX.DAT"));

  // Three sessions the new way, and the file as any name of it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--account", "1", "2:5020/1000", "300", "in"},
        std::vector<std::string>{"--account", "1",
                                 node.PathOf("hist") + "/t-hist.$01",
                                 "2:5020/1000", "300", "in"},
        std::vector<std::string>{"--account", "01", "./HIST/T-HIST.$01",
                                 "2:5020/1000", "300", "in"}}) {
    r = RunSession(node, args);
    EXPECT_EQ(r.exit_code, 0) << r.console;
    const std::string shown = args.size() == 5 ? horax_file : args[2];
    EXPECT_TRUE(r.console.starts_with(
        "Inbound session of 300 seconds with 2:5020/1000.0 appended to " +
        shown + ".\n"))
        << r.console;
  }
  EXPECT_EQ(ParseTotals(node.Read("HORAX.DAT")),
            (std::vector<TotalsRecord>{{{2, 5020, 1000, 0}, 900, 0, 900}}));
  EXPECT_EQ(node.Read("hist/T-HIST.$01").size(), old.size() + 3 * 100);

#ifndef _WIN32
  // A link to the file is that file, but no file is written through a link.
  ASSERT_EQ(symlink(node.PathOf("hist/T-HIST.$01").c_str(),
                    node.PathOf("LINK").c_str()),
            0);
  r = RunSession(node, {"--account", "1", "LINK", "2:5020/1000", "300", "in"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.console,
            "Error opening LINK: Too many levels of symbolic links.\n");
#endif
}

TEST(SessionToolE2eTest, RefusesWhatIsNoHistoryFileAndLeavesItAlone) {
  NodeDir node;
  const std::string wrong_order =
      std::string("\x00\xF1", 2) + Record({1, 2, 3, 0}, 60, kFlagInbound);
  node.Write("T-HIST.$01", wrong_order);
  node.Write("HORAX.LST", Dos({" 1:2/3.0"}));
  struct Case {
    std::string file;
    std::string content;
  };
  for (const Case& c : {Case{"T-HIST.$01", wrong_order},
                        Case{"horax.lst", Dos({" 1:2/3.0"})}}) {
    RunResult r = RunSession(node, {c.file, "1:2/3", "60", "in"});
    EXPECT_EQ(r.exit_code, 1) << c.file;
    EXPECT_EQ(r.console,
              c.file +
                  " is no history file (its first two bytes are not the "
                  "marker 241); the file is left as it was.\n");
  }
  EXPECT_EQ(node.Read("T-HIST.$01"), wrong_order);
  EXPECT_EQ(node.Read("HORAX.LST"), Dos({" 1:2/3.0"}));
}

TEST(SessionToolE2eTest, FilesThatCannotBeWrittenEndWithOne) {
  NodeDir node;
  node.MakeDir("TMAIL");
  // The system's own words, as it says them for the same failure.
  auto words = [&](const std::string& name) {
    return WordsForOpening(node.path(), name, OpenMode::kOpenOrCreate);
  };
#ifndef _WIN32
  EXPECT_EQ(words("NODIR/T-HIST.$01"), "No such file or directory");
  EXPECT_EQ(words("TMAIL"), "Is a directory");
#endif
  struct Case {
    std::string file;
    std::string console;
  };
  const Case cases[] = {
      {"NODIR/T-HIST.$01",
       "Error opening NODIR/T-HIST.$01: " + words("NODIR/T-HIST.$01") + ".\n"},
      {"TMAIL", "Error opening TMAIL: " + words("TMAIL") + ".\n"},
#ifndef _WIN32  // Windows has no full device
      {"/dev/full",
       "Error writing /dev/full: No space left on device; the file is left "
       "as it was.\n"},
#endif
  };
  for (const Case& c : cases) {
    RunResult r = RunSession(node, {c.file, "1:2/3", "60", "in"});
    EXPECT_EQ(r.exit_code, 1) << c.file;
    EXPECT_EQ(r.console, c.console);
  }
  EXPECT_EQ(node.List(), std::vector<std::string>{"TMAIL"});
}

TEST(SessionToolE2eTest, BadArgumentsShowTheUsageAndExitTwo) {
  NodeDir node;
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  const Case cases[] = {
      {{}, "Expected 4 arguments, got 0."},
      {{"T-HIST.$01", "2:5020/1000", "900"}, "Expected 4 arguments, got 3."},
      {{"T-HIST.$01", "2:5020", "900", "in"}, "Bad ADDRESS: 2:5020"},
      {{"T-HIST.$01", "2:5020/1000", "-900", "in"}, "Bad SECONDS: -900"},
      {{"T-HIST.$01", "2:5020/1000", "900", "up"},
       "Bad direction: up (in or out)"},
  };
  for (const Case& c : cases) {
    RunResult r = RunSession(node, c.args);
    EXPECT_EQ(r.exit_code, 2) << c.complaint;
    EXPECT_EQ(r.console, c.complaint + "\n" + kSessionUsage);
  }
  EXPECT_TRUE(node.List().empty());
}

}  // namespace
}  // namespace horax
