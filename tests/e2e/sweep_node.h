// The node of the fault and crash sweeps: a normal run (a known address, a
// new address, a fresh node), a RESET and a STAT on the same rules, and the
// checks that say its files are sound.
#ifndef HORAX_TESTS_E2E_SWEEP_NODE_H_
#define HORAX_TESTS_E2E_SWEEP_NODE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/native.h"
#include "support/bytes.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"
#include "text/text_file.h"

namespace horax {

inline constexpr NodeAddress kSweepSession{2, 5020, 77, 0};
inline constexpr std::int32_t kSweepDuration = 700;
inline const char* const kSweepLists[] = {"HORAX.LST", "NEG.LST",
                                          "GROUPS.LST"};

using Files = std::map<std::string, std::string>;

inline std::vector<std::string> TextLines(const std::string& content) {
  std::vector<std::string> lines;
  TextReader reader(content);
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

enum class SweepRun { kNormal, kReset, kStat };

struct Scenario {
  const char* name;
  std::vector<std::string> args;
  SweepRun run;
  Files files;
};

// HORAX.DAT holds every record it held, each unchanged or (the session's
// address) with the session added a number of times from `least` to
// `most`; at most one new record, at the end, which is the session's.
inline void CheckTotals(const Files& before_files, const NodeDir& node,
                        int least, int most, const std::string& what) {
  auto it = before_files.find("HORAX.DAT");
  std::string before_bytes = it == before_files.end() ? "" : it->second;
  std::string after_bytes = node.Read("HORAX.DAT");
  std::vector<TotalsRecord> before = ParseTotals(before_bytes);
  std::vector<TotalsRecord> after = ParseTotals(after_bytes);
  ASSERT_TRUE(after.size() == before.size() ||
              after.size() == before.size() + 1)
      << what;
  int times = 0;
  if (after.size() == before.size()) {
    EXPECT_EQ(after_bytes.size(), before_bytes.size()) << what;
  } else {
    EXPECT_EQ(after_bytes.size() % kTotalsRecordSize, 0u) << what;
    EXPECT_EQ(after.back().address, kSweepSession) << what;
    times = after.back().time_in / kSweepDuration;
    TotalsRecord added{kSweepSession, times * kSweepDuration, 0,
                       times * kSweepDuration};
    EXPECT_TRUE(after.back() == added) << what;
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].address != kSweepSession || i >= after.size()) {
      EXPECT_TRUE(i < after.size() && after[i] == before[i])
          << what << ", record " << i;
      continue;
    }
    std::int32_t grown = after[i].time_in - before[i].time_in;
    TotalsRecord expected = before[i];
    expected.time_in += grown;
    expected.total_time += grown;
    EXPECT_TRUE(after[i] == expected && grown % kSweepDuration == 0)
        << what << ", record " << i;
    if (grown != 0) {
      EXPECT_EQ(after.size(), before.size()) << what;
      times = grown / kSweepDuration;
    }
  }
  EXPECT_TRUE(least <= times && times <= most)
      << what << ": the session added " << times << " times";
}

// Lists are only appended to: the lines they had stay in front, and the
// last line of each is whole. A negated list begins with "All" whenever it
// exists.
inline void CheckLists(const Files& before_files, const NodeDir& node,
                       const std::string& what) {
  if (node.Exists("NEG.LST")) {
    std::vector<std::string> lines = TextLines(node.Read("NEG.LST"));
    EXPECT_TRUE(!lines.empty() && lines[0] == "All") << what;
  }
  for (const char* list : kSweepLists) {
    if (!node.Exists(list)) continue;
    std::string content = node.Read(list);
    if (!content.empty() && content.back() == '\x1a') content.pop_back();
    EXPECT_TRUE(content.empty() ||
                (content.size() >= 2 &&
                 content.compare(content.size() - 2, 2, "\r\n") == 0))
        << what << ", " << list << " ends in the middle of a line";
    auto it = before_files.find(list);
    if (it == before_files.end()) continue;
    std::vector<std::string> before = TextLines(it->second);
    std::vector<std::string> after = TextLines(content);
    ASSERT_GE(after.size(), before.size()) << what << ", " << list;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()))
        << what << ", " << list;
  }
}

// A reset removes or keeps each file whole; a negated list it recreates
// holds "All" only.
inline void CheckReset(const Files& before_files, const NodeDir& node,
                       const std::string& what) {
  for (const char* name : {"HORAX.DAT", "HORAX.LST", "NEG.LST", "GROUPS.LST"}) {
    if (!node.Exists(name)) continue;
    std::string content = node.Read(name);
    bool recreated = std::string(name) == "NEG.LST" && content == "All\r\n";
    EXPECT_TRUE(content == before_files.at(name) || recreated)
        << what << ", " << name;
  }
}

// The checks of a run of `s` that may have stopped anywhere, with the
// session accounted `least` to `most` times.
inline void CheckSweepNode(const Scenario& s, const NodeDir& node, int least,
                           int most, const std::string& what) {
  switch (s.run) {
    case SweepRun::kNormal:
      CheckTotals(s.files, node, least, most, what);
      CheckLists(s.files, node, what);
      break;
    case SweepRun::kReset:
      CheckReset(s.files, node, what);
      break;
    case SweepRun::kStat:
      EXPECT_EQ(node.Read("HORAX.DAT"), s.files.at("HORAX.DAT")) << what;
      CheckLists(s.files, node, what);
      break;
  }
}

// What a run leaves that counts: HORAX.DAT, the lists and the report, as
// far as they exist.
inline Files OutcomeFiles(const NodeDir& node) {
  Files files;
  for (const char* name :
       {"HORAX.DAT", "HORAX.LST", "NEG.LST", "GROUPS.LST", "HORAX.STA"}) {
    if (node.Exists(name)) files[name] = node.Read(name);
  }
  return files;
}

inline Files SweepFiles(const std::string& totals) {
  return Files{
      {"HORAX.CTL",
       Dos({"ADDRESS 2:5020/9999", "FLAG LIMITS.FLG", "LOG HORAX.LOG"})},
      {"HORAX.LIM",
       Dos({"; limits of the month", "LIMITIN 2:5020/* 100", "!LIST NEG.LST",
            "PREFIX X", "LIMITALL 2:5020/77 600", "LIST GROUPS.LST",
            "GROUPIN 2:5020/* !2:5020/1 10", "GROUPALL ALL 0",
            "LIMITOUT 2:5020/* 0"})},
      {"T-HIST.$03",
       HistoryBytes({SessionBytes({1, 1, 1, 1}, 5, kFlagOutbound),
                     SessionBytes(kSweepSession, kSweepDuration,
                                  kFlagInbound)})},
      {"HORAX.DAT", totals},
      {"HORAX.LST", Dos({" 2:5020/1.0"}) + "\x1a"},
      {"NEG.LST", Dos({"All", "X !2:5020/2.0"})},
      {"GROUPS.LST", Dos({"X  2:5020/* !2:5020/1"})},
      {"HORAX.LOG", Dos({"old line"})},
  };
}

inline std::vector<Scenario> SweepScenarios() {
  std::string known = TotalsBytes({{{2, 5020, 1, 0}, 60, 30, 90},
                                   {kSweepSession, 500, 40, 540},
                                   {{2, 5020, 2, 0}, 5, 5, 10}});
  std::string unknown =
      TotalsBytes({{{2, 5020, 1, 0}, 60, 30, 90}}) + std::string(7, '\x55');
  Files fresh = SweepFiles("");
  for (const char* name : {"HORAX.DAT", "HORAX.LST", "NEG.LST", "GROUPS.LST"}) {
    fresh.erase(name);
  }
  return {
      {"normal run, known address", {"3"}, SweepRun::kNormal,
       SweepFiles(known)},
      {"normal run, fresh node", {"3"}, SweepRun::kNormal, fresh},
      {"normal run, new address", {"3"}, SweepRun::kNormal,
       SweepFiles(unknown)},
      {"reset", {"RESET"}, SweepRun::kReset, SweepFiles(known)},
      {"stat", {"STAT"}, SweepRun::kStat, SweepFiles(known)},
  };
}

inline void PrepareNode(const NodeDir& node, const Files& files) {
  for (const auto& [name, content] : files) node.Write(name, content);
}

// The number of file operations of a run of `s` that nothing disturbs, and
// the node it leaves behind in `node`; -1 when that run fails.
inline int CountOperations(const Scenario& s, const NodeDir& node) {
  PrepareNode(node, s.files);
  NativeFileSystem real(node.path());
  FaultyFileSystem counting(real);
  RunResult clean = node.Run(s.args, &counting);
  EXPECT_EQ(clean.exit_code, 0) << s.name << "\n" << clean.console;
  return clean.exit_code == 0 ? counting.operations() : -1;
}

}  // namespace horax

#endif  // HORAX_TESTS_E2E_SWEEP_NODE_H_
