#include "check/dry_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "check/name_probe.h"
#include "platform/dos_name.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"
#include "support/test_run.h"
#include "text/text_file.h"

namespace horax {
namespace {

using Files = std::map<std::string, std::string>;

Files Snapshot(const FakeFileSystem& files) {
  Files snapshot;
  for (const std::string& name : files.FileNames()) {
    snapshot[name] = files.GetFile(name);
  }
  return snapshot;
}

// What a run does that an operator sees: its exit code and console, the
// lines each list file gains, whether the flag file is made, and the
// address's record afterwards.
struct Effect {
  int exit_code = 0;
  std::string console;
  std::map<std::string, std::vector<std::string>> lines{};  // by file key
  bool flag_made = false;
  std::optional<TotalsRecord> after{};

  bool operator==(const Effect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Effect& e) {
  out << "exit " << e.exit_code << " console «" << e.console << "» flag "
      << e.flag_made << " after ";
  if (e.after) {
    out << e.after->time_in << "/" << e.after->time_out << "/"
        << e.after->total_time;
  } else {
    out << "-";
  }
  for (const auto& [file, lines] : e.lines) {
    out << "\n  " << file << ":";
    for (const std::string& line : lines) out << " «" << line << "»";
  }
  return out;
}

Effect Predicted(const DryRun& dry) {
  Effect e{dry.exit_code, dry.console};
  for (const ListChange& change : dry.lists) {
    std::vector<std::string>& lines = e.lines[DosNameKey(change.file)];
    if (change.with_all) lines.push_back("All");
    lines.insert(lines.end(), change.entries.begin(), change.entries.end());
  }
  e.flag_made = dry.flag == FlagChange::kMade;
  e.after = dry.after;
  return e;
}

// The walk itself on the node's files, as a normal run makes it once it
// has read the session.
Effect Real(FakeFileSystem& files, const Session& session) {
  Files before = Snapshot(files);
  Settings settings;
  EXPECT_EQ(LoadSettings(files, &settings), kOk);
  Effect e;
  {
    TestRun run(files, true, settings.log_file);
    Outcome o = ApplyLimitRules(*run, settings, session);
    e.exit_code = o.ends() ? o.exit_code() : 0;
    e.console = run.console().text();
  }
  for (const auto& [name, content] : Snapshot(files)) {
    std::string key = DosNameKey(name);
    if (key == DosNameKey(settings.log_file) || key == "HORAX.DAT") continue;
    if (key == DosNameKey(settings.flag_file)) {
      e.flag_made = before.count(name) == 0;
      continue;
    }
    const std::string& old = before[name];
    if (content == old) continue;
    // Appending overwrites a Ctrl-Z end mark.
    std::size_t kept = old.substr(0, old.find(kCtrlZ)).size();
    EXPECT_EQ(content.substr(0, kept), old.substr(0, kept)) << name;
    TextReader reader(std::string_view(content).substr(kept));
    std::vector<std::string>& lines = e.lines[key];
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  }
  for (const TotalsRecord& r : ParseTotals(files.GetFile("HORAX.DAT"))) {
    if (r.address == session.address) {
      e.after = r;
      break;
    }
  }
  return e;
}

// Each session's dry run predicts what the walk then does, and leaves the
// node's files as they are: lists made and appended to, one that ends in a
// Ctrl-Z, a negated list with a negative limit, group rules, a list in a
// directory that does not exist, the flag file made and found.
TEST(DryRunTest, PredictsTheRun) {
  FakeFileSystem node;
  node.SetFile("HORAX.CTL",
               Dos({"ADDRESS 2:5020/1234.0", "FLAG LIMITS.FLG", "LOG H.LOG"}));
  node.SetFile(
      "HORAX.LIM",
      Dos({"LIST HORAX.LST", "LIMITIN 2:5020/* 100", "!LIST NEG.LST",
           "PREFIX P", "LIMITALL 1000 -1", "LIST CTRLZ.LST",
           "GROUPALL 2:5020/* 1000", "LIST SUB\\X.LST", "LIMITALL 2:5030/* 0",
           "LIST over.lst", "LIMITOUT 2:5020/2000 30"}));
  node.SetFile("CTRLZ.LST", Dos({"P  2:5020/9.0"}) + "\x1a");
  node.SetFile("OVER.LST", Dos({"P 2:5020/2000.0"}));
  node.SetFile("HORAX.DAT", TotalsBytes({{{2, 5020, 2000, 0}, 900, 0, 900}}));
  const Session sessions[] = {
      {{2, 5020, 1000, 0}, SessionDirection::kInbound, 50},
      {{2, 5020, 1000, 0}, SessionDirection::kInbound, 60},
      {{2, 5020, 2000, 0}, SessionDirection::kOutbound, 40},
      {{2, 5020, 2000, 0}, SessionDirection::kOutbound, 40},
      {{3, 1, 1, 0}, SessionDirection::kInbound, 10},
      {{2, 5030, 1, 0}, SessionDirection::kOutbound, 10},
  };
  FixedClock clock;
  int flags_made = 0;
  for (const Session& s : sessions) {
    std::string what =
        FormatAddress(s.address) + " " + std::to_string(s.seconds);
    Files before = Snapshot(node);
    Effect predicted = Predicted(RunDry(node, clock, s));
    EXPECT_EQ(Snapshot(node), before) << what;
    EXPECT_EQ(node.open_files(), 0) << what;
    Effect real = Real(node, s);
    EXPECT_EQ(predicted, real) << what;
    flags_made += real.flag_made;
  }
  // The run ends at the list in a directory that does not exist.
  EXPECT_EQ(Real(node, sessions[5]).console, "Error opening SUB\\X.LST\n");
  EXPECT_EQ(flags_made, 1);
  EXPECT_EQ(node.GetFile("CTRLZ.LST"), Dos({"P  2:5020/9.0", "P  2:5020/*"}));
}

TEST(DryRunTest, WhatTheRunWouldDo) {
  FakeFileSystem node;
  node.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "FLAG F.FLG"}));
  node.SetFile("HORAX.LIM", Dos({"LIMITALL 1000 100", "", "!LIST N.LST",
                                 "LIMITIN 2000 10", "GROUPIN 1000 1"}));
  node.SetFile("F.FLG", "");
  FixedClock clock;
  DryRun dry = RunDry(node, clock,
                      {{2, 5020, 1000, 0}, SessionDirection::kInbound, 200});
  EXPECT_EQ(dry.exit_code, 0);
  EXPECT_EQ(dry.console, "");
  EXPECT_FALSE(dry.before);
  ASSERT_TRUE(dry.after);
  EXPECT_EQ(dry.after->time_in, 200);
  ASSERT_EQ(dry.trace.size(), 3u);
  EXPECT_EQ(dry.trace[0].line, 1);
  EXPECT_TRUE(dry.trace[0].accounted && dry.trace[0].fired);
  EXPECT_EQ(dry.trace[1].line, 4);
  EXPECT_FALSE(dry.trace[1].selected);
  EXPECT_EQ(dry.trace[2].value, 200);
  ASSERT_EQ(dry.lists.size(), 2u);
  EXPECT_EQ(dry.lists[0].file, "HORAX.LST");
  EXPECT_TRUE(dry.lists[0].created);
  EXPECT_EQ(dry.lists[0].entries, std::vector<std::string>{" 2:5020/1000.0"});
  EXPECT_EQ(dry.lists[1].file, "N.LST");
  EXPECT_TRUE(dry.lists[1].with_all);
  EXPECT_EQ(dry.lists[1].entries, std::vector<std::string>{"  !1000"});
  EXPECT_EQ(dry.flag, FlagChange::kThere);
}

TEST(DryRunTest, WithoutTheControlFile) {
  FakeFileSystem node;
  node.SetFile("HORAX.LIM", Dos({"LIMITALL ALL 0"}));
  FixedClock clock;
  DryRun dry =
      RunDry(node, clock, {{2, 5020, 1000, 0}, SessionDirection::kInbound, 1});
  EXPECT_EQ(dry.exit_code, 1);
  EXPECT_EQ(dry.console, "Configuration file HORAX.CTL not found\n");
  EXPECT_TRUE(dry.trace.empty());
  EXPECT_TRUE(dry.lists.empty());
  EXPECT_EQ(node.FileNames(), std::vector<std::string>{"HORAX.LIM"});
}

}  // namespace
}  // namespace horax
