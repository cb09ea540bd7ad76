/*
 * Runs the gate tool on a fake node directory and checks its exit code, in most cases together
 * with the exact console text. The tests put HORAX.CTL, HORAX.LIM and the list files in place,
 * then call RunGateTool through RunTool, or through RunToolOn where file faults are injected.
 * Tables of cases cover list meanings, unnamed lists, bad arguments and read errors. The test of
 * half-written entries passes its own clock, because there the outcome depends on what happens
 * while the gate waits for the node lock.
 */
#include "gate/gate_tool.h"

#include <gtest/gtest.h>

#include <map>

#include "address/address.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"
#include "support/tool_run.h"

namespace horax {
namespace {

// Tests in which the gate has to wait for the lock pass a clock, so that they can act during the
// sleep or measure it.
ToolResult RunTool(FakeFileSystem& files, const std::vector<std::string>& args,
                   Clock* clock = nullptr) {
  return RunToolOn(RunGateTool, files, args, clock);
}

// What the gate answers for each address, one list at a time.
struct Case {
  // Printed with a failed expectation, to tell which row of the table it came from.
  const char* what;
  std::vector<std::string> rules;            // HORAX.LIM, none when empty
  // Contents are raw bytes: a row uses Dos for ordinary lines or spells out its own line ends,
  // Ctrl-Z or missing last end.
  std::map<std::string, std::string> lists;  // name => content
  // The name as typed for the gate. It may differ in letter case from the rule and the file, and
  // the answer line repeats this spelling.
  std::string list;                          // the list asked about
  // Chooses only the wording expected in the answer; the tool itself learns of the negation from
  // HORAX.LIM.
  bool negated;                              // ... is read as negated
  std::vector<std::string> refused;          // addresses and the line for each
  // Each of these must give exit code 0 and no output at all.
  std::vector<std::string> let_in;
};

TEST(GateToolTest, WhichAddressesAListRefuses) {
  const Case cases[] = {
      {"a plain list refuses the addresses on it",
       {"LIST OVER.LST", "LIMITALL ALL 60"},
       {{"OVER.LST", Dos({" 2:5020/1000.0", " 2:5030/7.1"})}},
       "OVER.LST",
       false,
       {"2:5020/1000", "2:5030/7.1"},
       {"2:5020/1001", "2:5020/1000.1", "2:5030/7"}},
      {"a negated list refuses whom it does not allow",
       {"!LIST FREE.LST", "LIMITALL ALL 60"},
       {{"FREE.LST", Dos({"All", " !2:5020/1000.0"})}},
       "FREE.LST",
       true,
       {"2:5020/1000"},
       {"2:5020/2000", "1:1/1.1"}},
      {"a negated list with only its All line refuses nobody",
       {"!LIST FREE.LST", "LIMITALL ALL 60"},
       {{"FREE.LST", Dos({"All"})}},
       "FREE.LST",
       true,
       {},
       {"2:5020/1000", "65535:65535/65535.65535"}},
      {"a negated list whose group entry allows an address again",
       {"!LIST FREE.LST", "GROUPALL 2:5020/1000.* !2:5020/1000.0 60"},
       {{"FREE.LST", Dos({"All", "  !2:5020/1000.* 2:5020/1000.0"})}},
       "FREE.LST",
       true,
       {"2:5020/1000.1", "2:5020/1000.65535"},
       {"2:5020/1000", "2:5020/1001.1"}},
      {"the last word that matches decides in the whole negated list",
       {"!LIST FREE.LST", "LIMITALL ALL 60",
        "GROUPALL 2:5020/1000.* !2:5020/1000.0 60"},
       {{"FREE.LST",
         Dos({"All", " !2:5020/1000.0", "  !2:5020/1000.* 2:5020/1000.0"})}},
       "FREE.LST",
       true,
       {"2:5020/1000.3"},
       {"2:5020/1000"}},
      {"group entries with a prefix and masks completed from ADDRESS",
       {"LIST GROUPS.LST", "PREFIX HOLD", "GROUPIN 1000.* !1000.0 60",
        "GROUPOUT :5030/* 60"},
       {{"GROUPS.LST", Dos({"HOLD  1000.* !1000.0", "HOLD  :5030/*"})}},
       "GROUPS.LST",
       false,
       {"2:5020/1000.3", "2:5030/5"},
       {"2:5020/1000", "2:5030/1000.3", "2:5030/5.1", "3:5030/5"}},
      {"a prefix with blanks, and entries of two prefixes",
       {"LIST OVER.LST", "LIMITALL 1000 60", "PREFIX Hold Poll",
        "LIMITALL 2000 60", "PREFIX", "LIMITALL 3000 60"},
       {{"OVER.LST",
         Dos({" 2:5020/1000.0", "Hold Poll 2:5020/2000.0", " 2:5020/3000.0"})}},
       "OVER.LST",
       false,
       {"2:5020/1000", "2:5020/2000", "2:5020/3000"},
       {"2:5020/1234"}},
      {"a line of a prefix no rule of the list uses is no entry, nor is All "
       "in a plain list; an address typed without the blank is",
       {"LIST OVER.LST", "LIMITALL ALL 60", "LIST OTHER.LST", "PREFIX HOLD",
        "LIMITALL ALL 60"},
       {{"OVER.LST", Dos({"HOLD 2:5020/1000.0", "All", "2:5020/2000.0",
                          " 2:5020/3000.0"})}},
       "OVER.LST",
       false,
       {"2:5020/3000", "2:5020/2000"},
       {"2:5020/1000", "2:5020/1234"}},
      {"entries typed by hand into a list without prefix",
       {"LIST OVER.LST", "LIMITALL ALL 60"},
       {{"OVER.LST",
         Dos({"2:5020/7001.0", "2:5020/7002", "7003", "2:5030/* !2:5030/7", "",
              "   ", "; a comment", "all"})}},
       "OVER.LST",
       false,
       {"2:5020/7001", "2:5020/7002", "2:5020/7003", "2:5030/8"},
       {"2:5020/7001.1", "2:5030/7", "2:5020/1"}},
      {"an exclusion typed by hand into a negated list",
       {"!LIST FREE.LST", "LIMITALL ALL 60"},
       {{"FREE.LST", Dos({"all", "!2:5020/7001.0", "!ALL", "2:5020/5"})}},
       "FREE.LST",
       true,
       {"2:5020/7001", "2:5020/1"},
       {"2:5020/5"}},
      {"a line typed by hand into a list of prefixed entries is no entry",
       {"LIST GROUPS.LST", "PREFIX HOLD", "GROUPALL 2:5030/* 60"},
       {{"GROUPS.LST",
         Dos({"2:5020/7001.0", " 2:5020/7002.0", "HOLD  2:5030/*"})}},
       "GROUPS.LST",
       false,
       {"2:5030/1"},
       {"2:5020/7001", "2:5020/7002"}},
      {"the rules before the first LIST line write to HORAX.LST",
       {"PREFIX P", "LIMITALL ALL 60", "!LIST FREE.LST", "LIMITALL ALL 60"},
       {{"HORAX.LST", Dos({"P 2:5020/1000.0"})}},
       "HORAX.LST",
       false,
       {"2:5020/1000"},
       {"2:5020/2000"}},
      {"a list named in another letter case is the same list",
       {"!LIST free.lst", "LIMITALL ALL 60"},
       {{"FREE.LST", Dos({"All", " !2:5020/1000.0"})}},
       "Free.Lst",
       true,
       {"2:5020/1000"},
       {"2:5020/2000"}},
      {"a negated list that HORAX.LIM names with its directory",
       {"!LIST .\\FREE.LST", "LIMITALL ALL 60"},
       {{"FREE.LST", Dos({"All", " !2:5020/1000.0"})}},
       "FREE.LST",
       true,
       {"2:5020/1000"},
       {"2:5020/2000"}},
      {"entries ended as typed: LF alone, CR alone, CR LF, none at the end",
       {"LIST OVER.LST", "LIMITALL ALL 60"},
       {{"OVER.LST",
         "2:5020/7001\n 2:5020/7002.0\r2:5020/7003\r\n\n\r 2:5020/7004.0"}},
       "OVER.LST",
       false,
       {"2:5020/7001", "2:5020/7002", "2:5020/7003", "2:5020/7004"},
       {"2:5020/7000", "2:5020/1234"}},
      {"a negated list with LF line ends throughout",
       {"!LIST FREE.LST", "LIMITALL ALL 60"},
       {{"FREE.LST", "All\n !2:5020/1000.0\n!2:5020/1001\n"}},
       "FREE.LST",
       true,
       {"2:5020/1000", "2:5020/1001"},
       {"2:5020/1002"}},
      {"a missing list refuses nobody",
       {"!LIST FREE.LST", "LIMITALL ALL 60"},
       {},
       "FREE.LST",
       true,
       {},
       {"2:5020/1000"}},
      {"an empty negated list, a file just being made, refuses nobody",
       {"!LIST FREE.LST", "LIMITALL ALL 60"},
       {{"FREE.LST", ""}},
       "FREE.LST",
       true,
       {},
       {"2:5020/1000"}},
      {"a list without a line end and with a Ctrl-Z after its text",
       {"LIST OVER.LST", "LIMITALL ALL 60"},
       {{"OVER.LST", " 2:5020/1000.0\r\n 2:5020/2000.0\x1A 2:5020/3000.0"}},
       "OVER.LST",
       false,
       {"2:5020/1000", "2:5020/2000"},
       {"2:5020/3000"}},
  };
  // In a negated list the last matching word decides. With "All", "!2:5020/1000.0" and then
  // "!2:5020/1000.* 2:5020/1000.0", address 1000.3 last matches the excluding mask and is refused,
  // while 1000 last matches the plain word after it and is let in.
  for (const Case& c : cases) {
    // A fresh file system for each row keeps one row's lists from turning up in another, which
    // matters to the row whose list is missing.
    FakeFileSystem files;
    files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
    if (!c.rules.empty()) {
      std::string rules;
      // The rules get CR LF ends here; only the list contents vary their line ends.
      for (const std::string& line : c.rules) rules += line + "\r\n";
      files.SetFile("HORAX.LIM", rules);
    }
    for (const auto& [name, content] : c.lists) files.SetFile(name, content);
    // Asking must neither create nor erase a file, not even a list that is missing. Only the names
    // are compared, not the contents.
    const std::vector<std::string> before = files.FileNames();
    for (const std::string& address : c.refused) {
      // One address in each run, since the gate stops at the first refusal and would leave later
      // addresses untested.
      ToolResult r = RunTool(files, {c.list, "--", address});
      EXPECT_EQ(r.code, kGateRefused) << c.what << ": " << address;
      NodeAddress parsed;
      // An ASSERT, because the expected line below is built from the parsed address.
      ASSERT_TRUE(ParseStrictAddress(address, &parsed)) << address;
      // The answer shows the address with its point and the list as typed: asking Free.Lst about
      // 2:5020/1000 must give "2:5020/1000.0 is not allowed by Free.Lst".
      std::string expected = FormatAddress(parsed) +
                             (c.negated ? " is not allowed by " : " is on ") +
                             c.list + "\n";
      EXPECT_EQ(r.console, expected) << c.what;
    }
    for (const std::string& address : c.let_in) {
      ToolResult r = RunTool(files, {c.list, "--", address});
      EXPECT_EQ(r.code, kGateLetIn) << c.what << ": " << address;
      EXPECT_EQ(r.console, "") << c.what;
    }
    EXPECT_EQ(files.FileNames(), before) << c.what;
  }
}

// A clock whose first sleep is the moment a run holding the node lock
// finishes appending its entry and ends.
class RunEndsClock : public FixedClock {
 public:
  // The file system is kept by reference and must outlive the clock.
  RunEndsClock(FakeFileSystem& files, std::string rest)
      : files_(files), rest_(std::move(rest)) {}
  void SleepMillis(int millis) override {
    FixedClock::SleepMillis(millis);
    // An empty rest_ marks the run as ended, so later sleeps change nothing but the time.
    if (rest_.empty()) return;
    // Completes the line in place: " 2:5020/3" with "4" and its line end added becomes the entry "
    // 2:5020/34". The lock is released within the same sleep, so the gate's next try finds the
    // whole entry and a free lock.
    files_.SetFile("OVER.LST", files_.GetFile("OVER.LST") + rest_);
    rest_.clear();
    files_.set_lock_held_elsewhere(false);
  }

 private:
  FakeFileSystem& files_;
  std::string rest_;
};

// An entry half written: " 2:5020/3" of " 2:5020/34". The gate waits for
// the run that writes it and reads the whole entry; a run that keeps the
// lock too long leaves the gate reading alone, and a last line without its
// end is then not there yet. Without any run, such a line (typed by hand,
// no line end after it) is an entry.
TEST(GateToolTest, NoDecisionOnAHalfWrittenEntry) {
  // Sets up the same node each time; only the bytes of OVER.LST differ.
  auto node = [](FakeFileSystem& files, const std::string& list) {
    files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
    files.SetFile("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 60"}));
    files.SetFile("OVER.LST", list);
  };
  // The two questions tell the readings apart: 2:5020/3 is refused only if the fragment is taken
  // for an entry, 2:5020/34 only if the whole entry is read.
  const std::vector<std::string> ask3{"OVER.LST", "--", "2:5020/3"};
  const std::vector<std::string> ask34{"OVER.LST", "--", "2:5020/34"};
  {
    FakeFileSystem files;
    node(files, Dos({" 2:5020/1.0"}) + " 2:5020/3");
    // Held before the tool starts, so its first try for the lock fails and it has to sleep.
    files.set_lock_held_elsewhere(true);
    RunEndsClock clock(files, "4\r\n");
    EXPECT_EQ(RunTool(files, ask3, &clock).code, kGateLetIn);
    EXPECT_FALSE(files.node_locked());  // given back
    // No other run holds the lock any more, and the list now has the complete entry.
    EXPECT_EQ(RunTool(files, ask34).code, kGateRefused);
  }
  {
    FakeFileSystem files;
    node(files, Dos({" 2:5020/1.0"}) + " 2:5020/3");
    files.set_lock_held_elsewhere(true);
    // This clock never releases the lock, so the gate waits out its full time and then reads only
    // lines that have their end.
    FixedClock clock;
    EXPECT_EQ(RunTool(files, ask3, &clock).code, kGateLetIn);
    // At least the limit and not exactly it, as the last sleep may run past it.
    EXPECT_GE(clock.MonotonicMillis(), kGateLockWaitMillis);
    // Reading without the lock leaves out only the unfinished last line; the complete entry before
    // it still refuses.
    EXPECT_EQ(RunTool(files, {"OVER.LST", "--", "2:5020/1"}, &clock).code,
              kGateRefused);
  }
  {
    FakeFileSystem files;
    node(files, Dos({" 2:5020/1.0"}) + " 2:5020/3");
    // Here the gate gets the lock itself, so nobody can be in the middle of writing and the line
    // without an end counts.
    EXPECT_EQ(RunTool(files, ask3).code, kGateRefused);
  }
}

TEST(GateToolTest, TheLineNamesTheFirstRefusedAddressAndItsList) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  // MISSING.LST has to be named here although no such file exists: a named list without a file
  // refuses nobody, while an unnamed one would end the let-in case below with 2.
  files.SetFile("HORAX.LIM",
                Dos({"LIST MISSING.LST", "LIST OVER.LST", "LIMITALL ALL 60",
                     "!LIST FREE.LST", "LIMITALL ALL 60"}));
  files.SetFile("OVER.LST", Dos({" 2:5020/2000.0"}));
  // 2:5020/2000 is refused by this list and by OVER.LST, so the answer shows which of the two was
  // asked first.
  files.SetFile("FREE.LST", Dos({"All", " !2:5020/3000.0", " !2:5020/2000.0"}));
  const std::vector<std::string> lists{"MISSING.LST", "OVER.LST", "FREE.LST"};
  auto ask = [&](std::vector<std::string> addresses) {
    // Copied for each question, so that the addresses of one do not stay in the next.
    std::vector<std::string> args = lists;
    args.push_back("--");
    args.insert(args.end(), addresses.begin(), addresses.end());
    return RunTool(files, args);
  };
  // Addresses are taken in the order given, each against all lists. 1000 passes all three and 3000
  // is stopped by FREE.LST, so 2000 is never looked at, though OVER.LST stands earlier among the
  // lists.
  ToolResult r = ask({"2:5020/1000", "2:5020/3000", "2:5020/2000"});
  EXPECT_EQ(r.code, kGateRefused);
  EXPECT_EQ(r.console, "2:5020/3000.0 is not allowed by FREE.LST\n");
  // Both lists refuse 2000; OVER.LST comes first in the arguments and is the one named.
  r = ask({"2:5020/2000", "2:5020/3000"});
  EXPECT_EQ(r.code, kGateRefused);
  EXPECT_EQ(r.console, "2:5020/2000.0 is on OVER.LST\n");
  r = ask({"2:5020/1000", "2:5020/1000.1"});
  EXPECT_EQ(r.code, kGateLetIn);
  EXPECT_EQ(r.console, "");
}

// A list HORAX.LIM does not name is read as nothing, never as a plain
// list (a negated one read so would let in whom it refuses): a line names
// it, and the gate ends with 2; the lists HORAX.LIM names still refuse,
// with their line last.
TEST(GateToolTest, AListHoraxLimDoesNotNameIsNotRead) {
  // Holds the line end as well, so rows can join several notices by plain addition.
  const std::string unnamed =
      " is no list of HORAX.LIM (no LIST or !LIST line names it): it is not "
      "read.\n";
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 60"}));
  files.SetFile("OVER.LST", Dos({" 2:5020/2000.0"}));
  files.SetFile("FREE.LST", Dos({"All", " !2:5020/1000.0"}));
  // Read as a plain list, this would refuse 2:5020/666 with 1; the expected 2 shows that it was
  // not read.
  files.SetFile("BAN.LST", Dos({" 2:5020/666.0"}));
  // Hides the Case of the namespace within this test.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string console;
  };
  // Notices come in argument order and before any refusal. With 1000 alone OVER.LST refuses
  // nobody, so the unnamed lists decide and the code is 2; adding 2000 brings a refusal, and 1
  // then outranks 2. The last row shows that unnamed files in the directory cause no notice unless
  // they are asked about.
  const Case cases[] = {
      {{"FREE.LST", "--", "2:5020/1000"}, kGateFailed, "FREE.LST" + unnamed},
      {{"BAN.LST", "--", "2:5020/666"}, kGateFailed, "BAN.LST" + unnamed},
      {{"FREE.LST", "OVER.LST", "BAN.LST", "--", "2:5020/1000"},
       kGateFailed,
       "FREE.LST" + unnamed + "BAN.LST" + unnamed},
      {{"FREE.LST", "OVER.LST", "--", "2:5020/1000", "2:5020/2000"},
       kGateRefused,
       "FREE.LST" + unnamed + "2:5020/2000.0 is on OVER.LST\n"},
      {{"OVER.LST", "--", "2:5020/1000"}, kGateLetIn, ""},
  };
  for (const Case& c : cases) {
    ToolResult r = RunTool(files, c.args);
    EXPECT_EQ(r.code, c.code) << c.console;
    EXPECT_EQ(r.console, c.console);
  }
  // Without HORAX.LIM no list is HORAX's.
  ASSERT_EQ(files.Erase("HORAX.LIM"), kOk);
  // OVER.LST still holds this address, but with no rule naming the list the answer changes from a
  // refusal to 2.
  ToolResult r = RunTool(files, {"OVER.LST", "--", "2:5020/2000"});
  EXPECT_EQ(r.code, kGateFailed);
  EXPECT_EQ(r.console, "OVER.LST" + unnamed);
}

TEST(GateToolTest, MasksAreCompletedFromTheOwnAddressOfHoraxCtl) {
  FakeFileSystem files;
  // An own address outside zone 2 and net 5020, so that completion from kDefaultOwnAddress would
  // show.
  files.SetFile("HORAX.CTL", Dos({"; another node", "ADDRESS 3:100/1.0"}));
  files.SetFile("HORAX.LIM", Dos({"LIST GROUPS.LST", "GROUPALL 5 60"}));
  // Completed from 3:100/1.0 the three words become 3:100/5.0, 3:100/1.0 and 3:100/7.0.
  files.SetFile("GROUPS.LST", Dos({"  5", "  .", "  /7"}));
  EXPECT_EQ(RunTool(files, {"GROUPS.LST", "--", "3:100/5"}).code, kGateRefused);
  EXPECT_EQ(RunTool(files, {"GROUPS.LST", "--", "3:100/1"}).code, kGateRefused);
  EXPECT_EQ(RunTool(files, {"GROUPS.LST", "--", "3:100/7"}).code, kGateRefused);
  // This would be refused if the masks were completed from the default address.
  EXPECT_EQ(RunTool(files, {"GROUPS.LST", "--", "2:5020/5"}).code, kGateLetIn);
  // A mask without a point selects point 0 only.
  EXPECT_EQ(RunTool(files, {"GROUPS.LST", "--", "3:100/5.1"}).code, kGateLetIn);
}

TEST(GateToolTest, BadArgumentsShowTheUsageAndEndWith2) {
  // Spelled out again because kUsage is private to the tool's source; a change of wording there
  // has to be made here too.
  const std::string usage =
      "Usage: horax-gate LIST [LIST ...] -- ADDRESS [ADDRESS ...]\n"
      "Tells whether one of the list files refuses one of the addresses, read\n"
      "as HORAX.CTL and HORAX.LIM of the current directory, the node\n"
      "directory, make them: a plain list refuses the addresses its entries\n"
      "select, a negated list those it does not allow; a missing list nobody.\n"
      "  LIST     a list file of a LIST or !LIST line of HORAX.LIM, by any "
      "name\n"
      "           of that file\n"
      "  ADDRESS  zone:net/node or zone:net/node.point\n"
      "Exit codes: 0 none refused, 1 refused (the last line says which), 2 "
      "bad\n"
      "arguments, a file that cannot be read, or a LIST that HORAX.LIM does "
      "not\n"
      "name (a line for each; the lists it names still refuse with 1).\n";
  struct BadCase {
    std::vector<std::string> args;
    std::string complaint;
  };
  // Only the first -- separates, so a second one is taken for an address and fails to parse. The
  // blank LIST is repeated as typed, which gives two blanks after the colon. Addresses are parsed
  // strictly: a domain, a mask, trailing text or node 70000 is refused, not cut or corrected.
  const BadCase cases[] = {
      {{}, "No -- between lists and addresses."},
      {{"OVER.LST", "2:5020/1000"}, "No -- between lists and addresses."},
      {{"--", "2:5020/1000"}, "No LIST given."},
      {{"OVER.LST", "--"}, "No ADDRESS given."},
      {{" ", "--", "2:5020/1000"}, "Bad LIST:  "},
      {{"OVER.LST", "--", "2:5020/1000", "--"}, "Bad ADDRESS: --"},
      {{"OVER.LST", "--", "2:5020/1000@fidonet"},
       "Bad ADDRESS: 2:5020/1000@fidonet"},
      {{"OVER.LST", "--", "2:5020/70000"}, "Bad ADDRESS: 2:5020/70000"},
      {{"OVER.LST", "--", "2:5020/*"}, "Bad ADDRESS: 2:5020/*"},
      {{"OVER.LST", "--", "2:5020/1;touch x"}, "Bad ADDRESS: 2:5020/1;touch x"},
      {{"OVER.LST", "--", ""}, "Bad ADDRESS: "},
  };
  for (const BadCase& c : cases) {
    // No HORAX.LIM is needed, since the arguments are checked before any file is read.
    FakeFileSystem files;
    files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
    files.SetFile("OVER.LST", Dos({" 2:5020/1000.0"}));
    ToolResult r = RunTool(files, c.args);
    EXPECT_EQ(r.code, kGateFailed) << c.complaint;
    // The complaint comes first, then the whole usage.
    EXPECT_EQ(r.console, c.complaint + "\n" + usage);
  }
  for (const char* word : {"-h", "--help", "/?"}) {
    // Left empty: help is answered before the lock is taken or a file is opened.
    FakeFileSystem files;
    ToolResult r = RunTool(files, {word});
    EXPECT_EQ(r.code, kGateLetIn) << word;
    EXPECT_EQ(r.console, usage) << word;
  }
}

TEST(GateToolTest, AFileThatCannotBeReadEndsWith2) {
  struct FaultCase {
    FileOp op;
    const char* name;
    DosError error;
    std::string line;
  };
  // The first row reports a missing HORAX.CTL as a failure, unlike a missing list, which refuses
  // nobody. Each later row lets the files before it be read, so the line must name the file at
  // which reading stopped.
  const FaultCase cases[] = {
      {FileOp::kOpen, "HORAX.CTL", kFileNotFound,
       "Cannot read HORAX.CTL: No such file or directory."},
      {FileOp::kOpen, "HORAX.LIM", kAccessDenied,
       "Cannot read HORAX.LIM: Permission denied."},
      {FileOp::kRead, "HORAX.LIM", kAccessDenied,
       "Cannot read HORAX.LIM: Permission denied."},
      {FileOp::kOpen, "OVER.LST", kAccessDenied,
       "Cannot read OVER.LST: Permission denied."},
      {FileOp::kRead, "OVER.LST", kReadPastEnd,
       "Cannot read OVER.LST: The file ends too soon."},
  };
  for (const FaultCase& c : cases) {
    FakeFileSystem base;
    base.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
    base.SetFile("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 60"}));
    // The address asked about is on this list, so without the fault the code would be 1; a read
    // error must not pass for either answer.
    base.SetFile("OVER.LST", Dos({" 2:5020/1000.0"}));
    // The files are set up in base, and the wrapper adds the one fault of the row.
    FaultyFileSystem files(base);
    files.FailOn(c.op, c.name, c.error);
    ToolResult r =
        RunToolOn(RunGateTool, base, files, {"OVER.LST", "--", "2:5020/1000"});
    EXPECT_EQ(r.code, kGateFailed) << c.line;
    // A read failure gives its single line without the usage, unlike bad arguments.
    EXPECT_EQ(r.console, c.line + "\n");
  }
}

}  // namespace
}  // namespace horax
