// The fault sweep: for a normal run, a RESET and a STAT, the k-th file
// operation fails, for every k and for each of the error numbers 2, 3, 5,
// 100 and 101. Whatever fails, the run ends with a documented exit code,
// HORAX.DAT keeps every record (with the session added once or not at all)
// and no list file loses a line.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "platform/native.h"
#include "support/bytes.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"
#include "text/text_file.h"

namespace horax {
namespace {

constexpr DosError kErrors[] = {kFileNotFound, kPathNotFound, kAccessDenied,
                                kReadPastEnd, kDiskFull};
constexpr NodeAddress kSession{2, 5020, 77, 0};
constexpr std::int32_t kDuration = 700;

using Files = std::map<std::string, std::string>;

std::vector<std::string> TextLines(const std::string& content) {
  std::vector<std::string> lines;
  TextReader reader(content);
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

struct Scenario {
  const char* name;
  std::vector<std::string> args;
  Files files;
  // Checks the node directory after a run that ended with `exit_code`.
  void (*check)(const Scenario& s, const NodeDir& node, const std::string& what);
};

// HORAX.DAT holds every record it held, each unchanged or (the session's
// address) with the session added once; at most one new record, at the
// end, which is the session's.
void CheckTotals(const Scenario& s, const NodeDir& node, const std::string& what) {
  auto it = s.files.find("HORAX.DAT");
  std::string before_bytes = it == s.files.end() ? "" : it->second;
  std::string after_bytes = node.Read("HORAX.DAT");
  std::vector<TotalsRecord> before = ParseTotals(before_bytes);
  std::vector<TotalsRecord> after = ParseTotals(after_bytes);
  ASSERT_TRUE(after.size() == before.size() || after.size() == before.size() + 1)
      << what;
  if (after.size() == before.size()) {
    EXPECT_EQ(after_bytes.size(), before_bytes.size()) << what;
  } else {
    EXPECT_EQ(after_bytes.size() % kTotalsRecordSize, 0u) << what;
    TotalsRecord added{kSession, kDuration, 0, kDuration};
    EXPECT_TRUE(after.back() == added) << what;
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    TotalsRecord grown = before[i];
    grown.time_in += kDuration;
    grown.total_time += kDuration;
    bool unchanged = after[i] == before[i];
    bool added_once = before[i].address == kSession && after[i] == grown;
    EXPECT_TRUE(unchanged || added_once) << what << ", record " << i;
    if (added_once) {
      EXPECT_EQ(after.size(), before.size()) << what;
    }
  }
}

// Lists are only appended to: the lines they had stay in front. A negated
// list begins with "All" whenever it exists.
void CheckLists(const Scenario& s, const NodeDir& node, const std::string& what) {
  if (node.Exists("NEG.LST")) {
    std::vector<std::string> lines = TextLines(node.Read("NEG.LST"));
    EXPECT_TRUE(!lines.empty() && lines[0] == "All") << what;
  }
  for (const char* list : {"HORAX.LST", "NEG.LST", "GROUPS.LST"}) {
    auto it = s.files.find(list);
    if (it == s.files.end()) continue;
    std::vector<std::string> before = TextLines(it->second);
    std::vector<std::string> after = TextLines(node.Read(list));
    ASSERT_GE(after.size(), before.size()) << what << ", " << list;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()))
        << what << ", " << list;
  }
}

void CheckNormalRun(const Scenario& s, const NodeDir& node,
                    const std::string& what) {
  CheckTotals(s, node, what);
  CheckLists(s, node, what);
}

// A reset removes or keeps each file whole; a negated list it recreates
// holds "All" only.
void CheckReset(const Scenario& s, const NodeDir& node, const std::string& what) {
  for (const char* name : {"HORAX.DAT", "HORAX.LST", "NEG.LST", "GROUPS.LST"}) {
    if (!node.Exists(name)) continue;
    std::string content = node.Read(name);
    bool recreated = std::string(name) == "NEG.LST" && content == "All\r\n";
    EXPECT_TRUE(content == s.files.at(name) || recreated) << what << ", " << name;
  }
}

void CheckStat(const Scenario& s, const NodeDir& node, const std::string& what) {
  EXPECT_EQ(node.Read("HORAX.DAT"), s.files.at("HORAX.DAT")) << what;
  CheckLists(s, node, what);
}

Files NodeFiles(const std::string& totals) {
  return Files{
      {"HORAX.CTL", Dos({"ADDRESS 2:5020/9999", "FLAG LIMITS.FLG",
                         "LOG HORAX.LOG"})},
      {"HORAX.LIM",
       Dos({"; limits of the month", "LIMITIN 2:5020/* 100", "!LIST NEG.LST",
            "PREFIX X", "LIMITALL 2:5020/77 600", "LIST GROUPS.LST",
            "GROUPIN 2:5020/* !2:5020/1 10", "GROUPALL ALL 0",
            "LIMITOUT 2:5020/* 0"})},
      {"T-HIST.$03",
       HistoryBytes({SessionBytes({1, 1, 1, 1}, 5, kFlagOutbound),
                     SessionBytes(kSession, kDuration, kFlagInbound)})},
      {"HORAX.DAT", totals},
      {"HORAX.LST", Dos({" 2:5020/1.0"}) + "\x1a"},
      {"NEG.LST", Dos({"All", "X !2:5020/2.0"})},
      {"GROUPS.LST", Dos({"X  2:5020/* !2:5020/1"})},
      {"HORAX.LOG", Dos({"old line"})},
  };
}

std::vector<Scenario> Scenarios() {
  std::string known = TotalsBytes({{{2, 5020, 1, 0}, 60, 30, 90},
                                   {kSession, 500, 40, 540},
                                   {{2, 5020, 2, 0}, 5, 5, 10}});
  std::string unknown =
      TotalsBytes({{{2, 5020, 1, 0}, 60, 30, 90}}) + std::string(7, '\x55');
  Files fresh = NodeFiles("");
  for (const char* name : {"HORAX.DAT", "HORAX.LST", "NEG.LST", "GROUPS.LST"}) {
    fresh.erase(name);
  }
  return {
      {"normal run, known address", {"3"}, NodeFiles(known), CheckNormalRun},
      {"normal run, fresh node", {"3"}, fresh, CheckNormalRun},
      {"normal run, new address", {"3"}, NodeFiles(unknown), CheckNormalRun},
      {"reset", {"RESET"}, NodeFiles(known), CheckReset},
      {"stat", {"STAT"}, NodeFiles(known), CheckStat},
  };
}

void Prepare(const NodeDir& node, const Files& files) {
  for (const auto& [name, content] : files) node.Write(name, content);
}

TEST(FaultSweepE2eTest, EveryFailingOperationLeavesTheFilesSound) {
  int tried = 0;
  for (const Scenario& s : Scenarios()) {
    int operations = 0;
    {
      NodeDir node;
      Prepare(node, s.files);
      NativeFileSystem real(node.path());
      FaultyFileSystem counting(real);
      RunResult clean = node.Run(s.args, &counting);
      ASSERT_EQ(clean.exit_code, 0) << s.name << "\n" << clean.console;
      operations = counting.operations();
    }
    for (int k = 1; k <= operations; ++k) {
      for (DosError error : kErrors) {
        NodeDir node;
        Prepare(node, s.files);
        NativeFileSystem real(node.path());
        FaultyFileSystem faulty(real);
        faulty.FailOperation(k, error);
        RunResult r = node.Run(s.args, &faulty);
        std::string what = std::string(s.name) + ", operation " +
                           std::to_string(k) + " fails with " +
                           std::to_string(error);
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1 ||
                    r.exit_code == error)
            << what << ": exit code " << r.exit_code << "\n" << r.console;
        s.check(s, node, what);
        ++tried;
      }
    }
  }
  std::cout << "fault points tried: " << tried << "\n";
  RecordProperty("fault_points", tried);
}

}  // namespace
}  // namespace horax
