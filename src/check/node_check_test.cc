/*
 * Builds small nodes in a fake file system, runs CheckNode on them and compares the findings with
 * the expected ones. A NodeFiles describes one node and starts as a node without findings, so a
 * test names only what it changes; Check turns it into files and options, runs the check and makes
 * sure that no file is left open. The big table holds a mistake per row with the findings it
 * brings, in the order CheckNode reports them. The last three tests look at names spelled in
 * different ways, the newest session and the size of HORAX.DAT.
 */
#include "check/node_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// A node without a finding: an own address, a named list and a group rule
// that accounts every session.
const std::string kControl = Dos({"ADDRESS 2:5020/1234.0"});
const std::string kRules = Dos({"LIST HORAX.LST", "GROUPALL ALL 100000"});

std::string Rules(std::initializer_list<std::string_view> more) {
  std::string text = kRules;
  for (std::string_view line : more) {
    text.append(line);
    text += "\r\n";
  }
  return text;
}

// Describes a node by its differences from the clean one. The cases fill it with designated
// initializers, which must name the members in the order declared here. Moving a member therefore
// breaks each case that names it together with one it has passed.
struct NodeFiles {
  std::optional<std::string> control = kControl;  // none: no HORAX.CTL
  std::optional<std::string> rules = kRules;      // none: no HORAX.LIM
  // Name and whole content of further files: lists, history files and HORAX.DAT. A name such as
  // IN/T-HIST.$03 goes with an entry IN in `directories`.
  std::vector<std::pair<std::string, std::string>> files{};
  std::vector<std::string> directories{};
  // Left empty, no history file is read, so a case about HORAX.CTL or HORAX.LIM needs no T-HIST
  // file to stay free of other findings.
  std::optional<std::uint8_t> task{};
  // Only compared by name with the history file of `task`, or of task 1 without one. The file need
  // not exist: the case with T-HIST.$01 expects no finding about a missing file.
  std::optional<std::string> mailer_history{};
  std::vector<std::string> enforced_lists{};
};

// Starts from an empty fake file system on each call, so nothing carries over from one case to the
// next.
NodeCheck Check(const NodeFiles& node) {
  FakeFileSystem files;
  // nullopt leaves the name free, which is not the same as an empty file. A case can then put a
  // directory in its place, as the one where HORAX.LIM is a directory does.
  if (node.control) files.SetFile("HORAX.CTL", *node.control);
  if (node.rules) files.SetFile("HORAX.LIM", *node.rules);
  // Directories are made before the files, some of which lie in them.
  for (const std::string& d : node.directories) files.AddDirectory(d);
  for (const auto& [name, content] : node.files) files.SetFile(name, content);
  // CheckNode hands the clock to the history reader alone, so the time it shows matters to no
  // finding on the other files.
  FixedClock clock;
  CheckOptions options;
  options.task = node.task;
  options.mailer_history = node.mailer_history;
  options.enforced_lists = node.enforced_lists;
  NodeCheck check = CheckNode(files, clock, options);
  // Stands here rather than in a test so that it holds for every node checked, those that take an
  // error path included: a handle kept after a failed read would fail the case that causes it.
  EXPECT_EQ(files.open_files(), 0);
  return check;
}

// A finding as expected: its file, line and severity, and a piece of its
// text.
struct Expected {
  const char* file;
  // Counted from 1 as an editor counts; 0 when the finding is about the file as a whole, such as a
  // missing HORAX.CTL or the odd size of HORAX.DAT.
  int line;
  Severity severity;
  // Needs to occur somewhere in the finding's text. Words outside the piece are not held by the
  // test, so a change there passes unnoticed.
  const char* text;
};

// Short names for the rows of the table below.
constexpr Severity kNote = Severity::kNote;
constexpr Severity kWarning = Severity::kWarning;
constexpr Severity kError = Severity::kError;

// The node has neither HORAX.DAT nor a history file. The first may be missing, as the first
// session makes it, and the second is not looked at without a task.
TEST(NodeCheckTest, CleanNodeHasNoFinding) {
  EXPECT_TRUE(Check(NodeFiles{}).findings.empty());
}

// One case for each finding, each with the file and the line where it is
// found; a case lists the other findings that its mistake brings along.
TEST(NodeCheckTest, EachFindingAtItsLine) {
  // Keyword and blank are 5 characters, which with the 300 of the name make the 305 that the
  // finding must state, 50 more than HORAX reads.
  const std::string long_flag = "FLAG " + std::string(300, 'x');
  // One good record for two cases. Behind a proper marker it gives task 7 a readable history, so
  // that only the mailer's wrong name is found there. Behind "XX" it shows that the marker is
  // judged first: a complete record does not help a file that starts wrongly.
  const std::string history_record =
      SessionBytes({2, 5020, 1000, 0}, 900, kFlagInbound);
  // Each row changes the clean node in one respect, so its findings come from that change. Where
  // the change has a side effect, the row removes it: SYSPATH HIST comes with the directory HIST,
  // or the check would also say that SYSPATH does not exist. The row without SYSPATH's directory
  // is the one that wants that finding.
  const struct {
    // Shown with each failure, as the rows have no other name.
    const char* what;
    NodeFiles node;
    // The complete list, in the order of the result: findings on HORAX.CTL, HORAX.LIM, the lists,
    // the enforced lists, HORAX.DAT and the history files. Within the enforced lists the order is
    // that of the options: of free.lst, HORAX.LST, BAN.LST and OVER.LST the first two are named by
    // the rules, and BAN.LST is told before OVER.LST. Two findings on one line, such as those for
    // LIMITALL without limit and masks, also have a fixed order.
    std::vector<Expected> expected;
  } cases[] = {
      // HORAX.CTL
      {"no HORAX.CTL",
       {.control = std::nullopt},
       {{"HORAX.CTL", 0, kError,
         "horax and horax RESET end with exit code 1"}}},
      // What follows from reading the file as one line is not told.
      {"LF line ends",
       {.control = "ADDRESS 2:5020/1234.0\nLOG X.LOG\n"},
       {{"HORAX.CTL", 1, kWarning, "LF line ends without CR"}}},
      {"mixed line ends",
       {.control = "ADDRESS 2:5020/1234.0\r\nLOG A.LOG\nFLAG F.FLG\r\n"},
       {{"HORAX.CTL", 2, kWarning,
         "mixed line ends: this line ends in LF without CR, and HORAX reads "
         "it and the next line as one"}}},
      {"a line over 255 characters",
       {.control = Dos({"ADDRESS 2:5020/1234.0", long_flag})},
       {{"HORAX.CTL", 2, kWarning,
         "the line has 305 characters; HORAX reads only its first 255"}}},
      {"text behind a Ctrl-Z",
       {.control = "ADDRESS 2:5020/1234.0\r\n\x1aLOG X.LOG\r\n"},
       {{"HORAX.CTL", 2, kWarning, "a Ctrl-Z ends the text that HORAX reads"}}},
      {"a line starting with a blank",
       {.control = Dos({" ADDRESS 2:5020/1234.0"})},
       {{"HORAX.CTL", 1, kWarning, "the line starts with a blank"}}},
      {"a tab behind the keyword",
       {.control = Dos({"ADDRESS\t2:5020/1234.0"})},
       {{"HORAX.CTL", 1, kWarning,
         "the keyword and what follows the tab are one word"}}},
      {"a tab in a value",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "FLAG F.FLG\t"})},
       {{"HORAX.CTL", 2, kWarning, "it is part of the value \"F.FLG\t\""}}},
      {"no blank behind the keyword",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "SYSPATH"})},
       {{"HORAX.CTL", 2, kWarning,
         "no blank after the keyword SYSPATH: HORAX ignores the line"}}},
      {"an unknown keyword",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "", "Adress 2:5020/1.0"})},
       {{"HORAX.CTL", 3, kWarning,
         "unknown keyword Adress: HORAX ignores the line"}}},
      {"a comment behind a value",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "LOG HORAX.LOG ; the log"})},
       {{"HORAX.CTL", 2, kWarning, "HORAX reads \"HORAX.LOG \""}}},
      {"ADDRESS without a point",
       {.control = Dos({"ADDRESS 2:5020/1234"})},
       {{"HORAX.CTL", 1, kWarning,
         "ADDRESS without a point: HORAX reads 2:5020/1234 as "
         "2:5020/0.1234; write 2:5020/1234.0"}}},
      {"ADDRESS read otherwise",
       {.control = Dos({"ADDRESS 2:5020/1234.5 ; me"})},
       {{"HORAX.CTL", 1, kWarning, "HORAX reads \"2:5020/1234.5 \""},
        {"HORAX.CTL", 1, kWarning,
         "HORAX reads ADDRESS \"2:5020/1234.5 \" as 2:5020/1234.0"}}},
      {"a setting given twice",
       {.control = Dos({"LOG A.LOG", "ADDRESS 2:5020/1234.0", "log B.LOG"})},
       {{"HORAX.CTL", 1, kWarning,
         "LOG is set again on line 3: this line has no effect"}}},
      {"SYSPATH that does not exist",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "SYSPATH C:\\TMAIL"})},
       {{"HORAX.CTL", 2, kError,
         "the directory SYSPATH C:\\TMAIL\\ does not exist: every run of "
         "horax ends with exit code 1"}}},
      {"the flag file's directory does not exist",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "FLAG X\\F.FLG"})},
       {{"HORAX.CTL", 2, kWarning,
         "the directory of the flag file X\\F.FLG does not exist"}}},
      {"the flag file is a directory",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "FLAG FLAGS"}),
        .directories = {"FLAGS"}},
       {{"HORAX.CTL", 2, kWarning, "FLAG FLAGS is a directory"}}},
      {"the log's directory does not exist",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "LOG LOGS/H.LOG"})},
       {{"HORAX.CTL", 2, kWarning,
         "the directory of the log LOGS/H.LOG does not exist: every run "
         "shows \"Error opening log file\""}}},
      {"LOG without a name",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "LOG "})},
       {{"HORAX.CTL", 2, kWarning, "LOG names no file"}}},

      // HORAX.LIM
      {"no HORAX.LIM",
       {.rules = std::nullopt},
       {{"HORAX.LIM", 0, kError,
         "no session is accounted and no list changes, and horax RESET ends "
         "with exit code 2 (\"Runtime error 002 at RecreateNegatedLists.\")"}}},
      {"HORAX.LIM is a directory",
       {.rules = std::nullopt, .directories = {"HORAX.LIM"}},
       {{"HORAX.LIM", 0, kError,
         "every run of horax ends with exit code 1 (\"Error opening "
         "HORAX.LIM\"), and horax RESET ends with exit code 5 (\"Runtime "
         "error 005 at RecreateNegatedLists.\")"}}},
      {"LF line ends",
       {.rules = "LIMITIN 2:5020/* 3600\nLIST SUB\\X.LST\n"},
       {{"HORAX.LIM", 1, kWarning, "LF line ends without CR"}}},
      {"LF line ends, and an error that stops runs all the same",
       {.rules = "!LIST SUB\\N.LST\nLIMITALL ALL 1\n"},
       {{"HORAX.LIM", 1, kWarning, "LF line ends without CR"},
        {"HORAX.LIM", 1, kError,
         "the directory of SUB\\N.LST\nLIMITALL ALL 1\n does not exist: "
         "horax RESET ends with exit code 3"}}},
      {"mixed line ends move the lines below",
       {.rules = "LIST HORAX.LST\r\nGROUPALL ALL 1\nLIMITX 1\r\nLIMITY 2\r\n"},
       {{"HORAX.LIM", 2, kWarning, "mixed line ends"},
        {"HORAX.LIM", 2, kWarning,
         "the mask 1\nLIMITX (read as 2:5020/1\nLIMITX.0) can select no "
         "address"},
        {"HORAX.LIM", 4, kWarning, "unknown keyword LIMITY"}}},
      {"an unknown keyword",
       {.rules = Rules({"LIMITS ALL 10"})},
       {{"HORAX.LIM", 3, kWarning,
         "unknown keyword LIMITS: HORAX ignores the line"}}},
      {"a tab",
       {.rules = Rules({"  LIMITALL\tALL 10 ; tab\tin a comment"})},
       {{"HORAX.LIM", 3, kWarning,
         "a tab is no blank to HORAX: the words on either side of it are "
         "one word"}}},
      {"an address rule's limit is no number",
       {.rules = Rules({"LIMITALL ALL 1h"})},
       {{"HORAX.LIM", 3, kWarning,
         "the limit \"1h\" is not a whole number of seconds: the rule never "
         "fires and accounts nothing"}}},
      {"a group rule's limit is no number",
       {.rules = Rules({"GROUPIN ALL 1h"})},
       {{"HORAX.LIM", 3, kWarning,
         "the limit \"1h\" is not a whole number of seconds: the rule never "
         "fires"}}},
      {"no limit and no masks",
       {.rules = Rules({"LIMITALL"})},
       {{"HORAX.LIM", 3, kWarning, "the rule has no limit: it never fires"},
        {"HORAX.LIM", 3, kWarning, "the rule has no masks"}}},
      {"no masks",
       {.rules = Rules({"LIMITALL 10"})},
       {{"HORAX.LIM", 3, kWarning,
         "the rule has no masks: it selects no address"}}},
      {"a negative limit of an address rule",
       {.rules = Rules({"LIMITALL 1000 -1"})},
       {{"HORAX.LIM", 3, kWarning,
         "a negative limit: the rule fires for every address it selects"}}},
      {"a negative limit of a group rule",
       {.rules = Rules({"GROUPALL 1000 -1"})},
       {{"HORAX.LIM", 3, kWarning,
         "a negative limit: the rule fires after every session"}}},
      {"a mask that selects no address",
       {.rules = Rules({"LIMITALL 2:5020/01000 99999.* 10"})},
       {{"HORAX.LIM", 3, kWarning,
         "the mask 2:5020/01000 (read as 2:5020/01000.0) can select no "
         "address"},
        {"HORAX.LIM", 3, kWarning,
         "the mask 99999.* (read as 2:5020/99999.*) can select no address"}}},
      {"masks that all exclude",
       {.rules = Rules({"LIMITALL !1000 !ALL 10"})},
       {{"HORAX.LIM", 3, kWarning,
         "every mask of the rule excludes: it selects no address"}}},
      {"sessions that no rule accounts",
       {.rules = Dos({"LIST HORAX.LST", "LIMITALL 2:5020/* 10"})},
       {{"HORAX.LIM", 0, kWarning,
         "no rule accounts a session with 2:5021/1.0, for example"}}},
      {"no limit rule",
       {.rules = Dos({"LIST HORAX.LST"})},
       {{"HORAX.LIM", 0, kWarning,
         "no limit rule: no session is accounted and no list changes"}}},
      {"LIMITIN and LIMITOUT",
       {.rules = Rules({"LIMITIN ALL 10", "LIMITOUT ALL 10"})},
       {{"HORAX.LIM", 3, kNote,
         "LIMITIN compares the counter of the direction of the session just "
         "ended"},
        {"HORAX.LIM", 4, kNote, "LIMITOUT compares the counter"}}},
      {"a zone without a net",
       {.rules = Rules({"LIMITALL 2:* 10"})},
       {{"HORAX.LIM", 3, kNote,
         "the mask 2:* reads as 2:5020/*.0: a zone without a net takes the "
         "net of ADDRESS"}}},
      {"a list's directory does not exist",
       {.rules = Rules({"LIST SUB\\X.LST", "LIMITALL ALL 10"})},
       {{"HORAX.LIM", 3, kError,
         "the directory of SUB\\X.LST does not exist: a run whose rule fires "
         "on it ends with exit code 1 (\"Error opening SUB\\X.LST\")"}}},
      {"a negated list's directory does not exist",
       {.rules = Rules({"!LIST SUB\\N.LST"})},
       {{"HORAX.LIM", 3, kError,
         "the directory of SUB\\N.LST does not exist: horax RESET ends with "
         "exit code 3"}}},
      {"a list is a directory",
       {.rules = Rules({"LIST LISTS", "LIMITALL ALL 10"}),
        .directories = {"LISTS"}},
       {{"HORAX.LIM", 3, kError,
         "LISTS is a directory or cannot be opened: a run whose rule fires on "
         "it ends with exit code 1 (\"Error opening LISTS\"), and horax RESET "
         "ends with exit code 5 (\"Runtime error 005 at ResetLimits.\")"}}},
      {"a list without a name",
       {.rules = Rules({"LIST", "LIMITALL ALL 10"})},
       {{"HORAX.LIM", 3, kError,
         "LIST without a file name: a run whose rule fires on it ends with "
         "exit code 1"}}},
      {"a list that no LIST line names",
       {.rules = Dos({"GROUPALL ALL 100000"})},
       {{"HORAX.LIM", 1, kWarning,
         "entries go to HORAX.LST, which no LIST line names: horax RESET "
         "does not delete it"}}},
      {"a plain and a negated list at once",
       {.rules = Rules({"LIST N.LST", "!LIST n.lst"})},
       {{"HORAX.LIM", 4, kWarning,
         "N.LST is named as a plain list on line 3 and as a negated list on "
         "line 4"}}},
      {"a plain and a negated list at once, by two names of one file",
       {.rules = Rules({"LIST N.LST", "!LIST ./n.lst"})},
       {{"HORAX.LIM", 4, kWarning,
         "N.LST is named as a plain list on line 3 and as a negated list on "
         "line 4"}}},
      {"a negated list without All",
       {.rules = Rules({"", "!LIST NEG.LST"}),
        .files = {{"NEG.LST", Dos({"Everybody", " !1:2/3.0"})}}},
       {{"NEG.LST", 1, kWarning,
         "horax-gate passes over this line: an entry of this list is "
         "addresses or masks"},
        {"NEG.LST", 1, kWarning,
         "a negated list (!LIST on line 4 of HORAX.LIM) without \"All\" as "
         "its first line"}}},
      {"lines of a list that horax-gate passes over",
       {.rules = Rules({"", "LIST OVER.LST", "PREFIX HOLD",
                        "GROUPALL 1000.* 60", "PREFIX", "LIMITALL ALL 60",
                        "LIST PLAIN.LST", "LIMITALL ALL 60"}),
        .files = {{"OVER.LST", Dos({"HOLD  1000.*", " 2:5020/1.0", "2:5020/2.0",
                                    "Hold  1000.*"})},
                  {"PLAIN.LST", Dos({"All", "", "2:5020/7001.0", "nobody"})}}},
       {{"OVER.LST", 4, kWarning,
         "horax-gate passes over this line: an entry of this list is the "
         "prefix \"HOLD\", a blank and masks, or addresses or masks"},
        {"PLAIN.LST", 1, kWarning,
         "horax-gate passes over this line: \"All\" begins a negated list; "
         "in a plain list it would refuse everybody"},
        {"PLAIN.LST", 4, kWarning,
         "horax-gate passes over this line: an entry of this list is "
         "addresses or masks"}}},

      {"a flag file that is a list",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "FLAG over.lst"}),
        .rules = Rules({"LIST OVER.LST", "LIMITALL ALL 60"})},
       {{"HORAX.CTL", 2, kWarning,
         "FLAG names the list file OVER.LST: HORAX makes no flag file while "
         "the list is there"}}},

      // What a mailer writes and enforces
      {"the mailer's history file is not the one horax reads",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "SYSPATH HIST"}),
        .directories = {"HIST"},
        .mailer_history = "T-HIST.$01"},
       {{"T-HIST.$01", 0, kError,
         "the mailer writes its sessions here, but horax 1 reads "
         "HIST\\T-HIST.$01 (SYSPATH of HORAX.CTL): no session written here "
         "is accounted, and every run of horax 1 accounts what "
         "HIST\\T-HIST.$01 holds instead"}}},
      {"the mailer's history file is that of another task",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "SYSPATH HIST"}),
        .files = {{"HIST/T-HIST.$07", HistoryBytes({history_record})}},
        .directories = {"HIST"},
        .task = 7,
        .mailer_history = "HIST/T-HIST.$01"},
       {{"HIST/T-HIST.$01", 0, kError, "but horax 7 reads HIST\\T-HIST.$07"}}},
      {"a list the mailer enforces that HORAX.LIM does not name",
       {.rules = Rules({"!LIST FREE.LST"}),
        .enforced_lists = {"free.lst", "HORAX.LST", "BAN.LST", "OVER.LST"}},
       {{"BAN.LST", 0, kError,
         "no LIST or !LIST line of HORAX.LIM names this list: horax-gate does "
         "not read it, refuses nobody by it and ends with exit code 2 at "
         "every login"},
        {"OVER.LST", 0, kError, "no LIST or !LIST line of HORAX.LIM names"}}},

      // HORAX.DAT
      {"HORAX.DAT with a piece of a record",
       {.files = {{"HORAX.DAT", std::string(45, '\0')}}},
       {{"HORAX.DAT", 0, kWarning,
         "its 45 bytes are no whole number of 20-byte records: HORAX passes "
         "over the last 5"}}},
      {"HORAX.DAT is a directory",
       {.directories = {"HORAX.DAT"}},
       {{"HORAX.DAT", 0, kError,
         "a run that accounts a session ends with exit code 1 (\"Error "
         "opening HORAX.DAT\")"}}},

      // The history file of a task
      {"no history file",
       {.task = 1},
       {{"T-HIST.$01", 0, kError,
         "does not exist: horax 1 ends with exit code 1 (\"Error reading "
         "T-HIST file.\")"}}},
      {"a history file without its marker",
       {.files = {{"T-HIST.$12", "XX" + history_record}}, .task = 12},
       {{"T-HIST.$12", 0, kError,
         "its first two bytes are not the marker 241: horax 12 ends with "
         "exit code 2"}}},
      {"a history file without a record",
       {.control = Dos({"ADDRESS 2:5020/1234.0", "SYSPATH IN"}),
        .files = {{"IN/T-HIST.$03", HistoryBytes({})}},
        .directories = {"IN"},
        .task = 3},
       {{"IN\\T-HIST.$03", 0, kError,
         "holds no complete session record: horax 3 ends with exit code 1"}}},
  };
  for (const auto& c : cases) {
    NodeCheck check = Check(c.node);
    // Collects what was found, as a wrong count alone would not tell which finding is missing or
    // too many.
    std::string all;
    for (const Finding& f : check.findings) {
      all += f.file + ":" + std::to_string(f.line) + ": " + f.text + "\n";
    }
    // Has to be an ASSERT: the loop below indexes the findings up to the expected count and would
    // run past their end if there were fewer. It leaves the whole test, so the rows behind a wrong
    // count are not tried until it is right.
    ASSERT_EQ(check.findings.size(), c.expected.size()) << c.what << "\n"
                                                        << all;
    // Compared by position, so a finding that moves fails even if its text is unchanged.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const Finding& f = check.findings[i];
      const Expected& e = c.expected[i];
      EXPECT_EQ(f.file, e.file) << c.what;
      EXPECT_EQ(f.line, e.line) << c.what << ": " << f.text;
      EXPECT_EQ(f.severity, e.severity) << c.what << ": " << f.text;
      // A search for the piece, not a comparison. For 45 bytes in HORAX.DAT it covers the sizes
      // 45, 20 and 5 (two records of 20 and 5 bytes left) but not the rest of the sentence.
      EXPECT_NE(f.text.find(e.text), std::string::npos)
          << c.what << ": " << f.text;
    }
  }
}

// The files a mailer names as horax names them: by the file the name
// opens, not by its spelling.
TEST(NodeCheckTest, WhatTheMailerNamesIsFoundByTheFile) {
  // Each name differs from its partner in case, slashes or both: hist/t-hist.$01 against the name
  // made from SYSPATH HIST\, SUB/OVER.LST against sub\over.lst, and horax.lst against the LIST
  // line in kRules. None of these files is made, only their directories, so the match must work
  // for files that do not exist yet.
  NodeFiles node{.control = Dos({"ADDRESS 2:5020/1234.0", "SYSPATH HIST\\"}),
            .rules = Rules({"!LIST FREE.LST", "LIST sub\\over.lst"}),
            .directories = {"HIST", "SUB"},
            .mailer_history = "hist/t-hist.$01",
            .enforced_lists = {"Free.Lst", "SUB/OVER.LST", "horax.lst"}};
  NodeCheck check = Check(node);
  // Expecting no finding; each one that appears fails with its own text, which shows the name that
  // was not matched.
  for (const Finding& f : check.findings) {
    ADD_FAILURE() << f.file << ":" << f.line << ": " << f.text;
  }
}

// The session expected is the second of two records, so the newest is the last in the file. The
// first differs in address, direction flag and number, so taking it by mistake cannot pass.
TEST(NodeCheckTest, NewestSessionOfTheTask) {
  NodeFiles node{.files = {{"T-HIST.$01",
                       HistoryBytes({SessionBytes({1, 2, 3, 4}, 5, 2),
                                     SessionBytes({2, 5020, 1000, 0}, 900,
                                                  kFlagInbound)})}},
            .task = 1};
  NodeCheck check = Check(node);
  EXPECT_TRUE(check.findings.empty());
  // Guards the two dereferences below, since both the history and its session are optional and an
  // empty one must not be read.
  ASSERT_TRUE(check.history && check.history->session);
  EXPECT_EQ(check.history->file, "T-HIST.$01");
  EXPECT_EQ(*check.history->session,
            (Session{{2, 5020, 1000, 0}, SessionDirection::kInbound, 900}));
  // Without a task there is no HistoryState at all, which is different from one whose session is
  // empty because the file could not be read.
  EXPECT_FALSE(Check(NodeFiles{}).history);
}

// A missing file is a state of its own and no finding, as the clean node shows.
TEST(NodeCheckTest, TotalsFileSize) {
  EXPECT_EQ(Check(NodeFiles{}).totals.state, NameState::kMissing);
  // 60 bytes are three whole records of 20, so no piece is left over. The content does not matter,
  // because the check asks for the size and reads no record.
  NodeCheck check = Check({.files = {{"HORAX.DAT", std::string(60, 'x')}}});
  EXPECT_EQ(check.totals.state, NameState::kFile);
  EXPECT_EQ(check.totals.size, 60u);
}

}  // namespace
}  // namespace horax
