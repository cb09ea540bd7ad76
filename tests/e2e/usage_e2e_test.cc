// Runs of the built horax-usage. Its tab-separated lines are held against
// the real programs on many generated nodes: for every address and rule,
// a session (written by horax-session, accounted by horax) of exactly the
// time left leaves the rule's entry off its list, and one a second longer
// puts it on. One session checks every rule at once: each rule of a node
// has a prefix of its own, so that each entry tells which rule added it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/node_dir.h"

#ifndef _WIN32
#include <poll.h>
#endif

namespace horax {
namespace {

RunResult Usage(const NodeDir& node, std::vector<std::string> args) {
  args.insert(args.begin(), HORAX_USAGE_BINARY_PATH);
  return RunProcess(node.path(), args);
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = line.find(separator, at);
    fields.push_back(line.substr(at, end - at));
    if (end == std::string::npos) return fields;
    at = end + 1;
  }
}

// A line of horax-usage --tsv.
struct TsvRow {
  std::string kind, address, line, keyword, session, counter;
  std::int64_t value = 0, limit = 0, left = 0;
  std::string list, listed, share, note;
};

std::vector<TsvRow> ParseTsv(const std::string& text) {
  std::vector<TsvRow> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line,
            "kind\taddress\tline\tkeyword\tsession\tcounter\tvalue\tlimit\tleft"
            "\tlist\tlisted\tshare\tnote");
  while (std::getline(in, line)) {
    std::vector<std::string> f = Split(line, '\t');
    EXPECT_EQ(f.size(), 13u) << line;
    if (f.size() != 13) continue;
    TsvRow r;
    r.kind = f[0];
    r.address = f[1];
    r.line = f[2];
    r.keyword = f[3];
    r.session = f[4];
    r.counter = f[5];
    if (r.kind == "address" || r.kind == "member" || r.kind == "group") {
      r.value = std::stoll(f[6]);
      r.limit = std::stoll(f[7]);
      r.left = std::stoll(f[8]);
      EXPECT_EQ(r.left, r.limit - r.value) << line;
    }
    r.list = f[9];
    r.listed = f[10];
    r.share = f[11];
    r.note = f[12];
    rows.push_back(r);
  }
  return rows;
}

// The lines of a DOS text file as HORAX reads them.
std::vector<std::string> DosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != '\x1a') {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end == text.size() ? end : end + 2;
  }
  return lines;
}

// ---------------------------------------------------------------- nodes

constexpr std::uint16_t kZones[] = {2, 3};
constexpr std::uint16_t kNets[] = {5020, 5030, 100};
constexpr std::uint16_t kNodes[] = {1, 2, 3, 1000};
constexpr std::uint16_t kPoints[] = {0, 0, 1};
const char* const kMasks[] = {"*",       "*.*",      "2:*/*.*", "2:5030/*",
                              "1000",    "1000.*",   "3:*/*.*", "!2:5020/1",
                              "ALL",     "2:5020/?", "*:*/*.*", "2:5020/*.1",
                              "!1000.1", "!ALL",     "2:*",     "3:100/*.*",
                              "!*.1",    "2:5030/1", ":100/2",  "2:5020/1*"};
const char* const kLists[] = {"OVER.LST", "Freq.lst", "HORAX.LST"};
const char* const kKeywords[] = {"LIMITIN", "LIMITOUT", "LIMITALL",
                                 "GROUPIN", "GROUPOUT", "GROUPALL"};

// A limit rule as generated: its line, and where and how its entries go.
struct Rule {
  int line = 0;
  std::string keyword;
  std::string masks;
  std::string list;
  bool negated = false;
  std::string prefix;  // "R<index>": each rule's entries tell it apart
};

struct GeneratedNode {
  std::map<std::string, std::string> files;
  std::vector<NodeAddress> addresses;  // of HORAX.DAT
  std::vector<Rule> rules;
};

std::string EntryOf(const Rule& rule, const std::string& address) {
  if (rule.keyword.starts_with("LIMIT")) {
    return rule.prefix + (rule.negated ? " !" : " ") + address;
  }
  std::string entry = rule.prefix + " ";
  for (std::string word : Split(rule.masks, ' ')) {
    if (rule.negated) {
      word = word.starts_with("!") ? word.substr(1) : "!" + word;
    }
    entry += " " + word;
  }
  return entry;
}

GeneratedNode Generate(std::mt19937& random) {
  auto pick = [&](const auto& values) {
    return values[random() % std::size(values)];
  };
  GeneratedNode node;
  std::set<std::string> used;
  std::vector<TotalsRecord> records;
  const int count = 3 + static_cast<int>(random() % 6);
  while (static_cast<int>(records.size()) < count) {
    NodeAddress a{pick(kZones), pick(kNets), pick(kNodes), pick(kPoints)};
    if (!used.insert(FormatAddress(a)).second) continue;
    std::int32_t in = static_cast<std::int32_t>(random() % 5000);
    std::int32_t out = static_cast<std::int32_t>(random() % 5000);
    // Now and then a counter below 0, as a wrap-around leaves it.
    if (random() % 10 == 0) in = -static_cast<std::int32_t>(random() % 900);
    records.push_back({a, in, out, in + out});
    node.addresses.push_back(a);
  }
  node.files["HORAX.DAT"] = TotalsBytes(records);
  node.files["HORAX.CTL"] = Dos({"ADDRESS 2:5020/1234.0"});

  std::string rules_file = Dos({"; generated"});
  int line = 1;
  std::string list = "HORAX.LST";
  bool negated = false;
  const int rules = 3 + static_cast<int>(random() % 8);
  for (int r = 0; r < rules; ++r) {
    if (random() % 3 == 0) {
      list = pick(kLists);
      negated = random() % 3 == 0;
      rules_file += Dos({(negated ? "!LIST " : "LIST ") + list});
      ++line;
    }
    Rule rule;
    rule.prefix = "R" + std::to_string(r);
    rules_file += Dos({"PREFIX " + rule.prefix});
    ++line;
    rule.keyword = pick(kKeywords);
    const int words = 1 + static_cast<int>(random() % 3);
    for (int w = 0; w < words; ++w) {
      rule.masks += std::string(w > 0 ? " " : "") + pick(kMasks);
    }
    std::int32_t limit = static_cast<std::int32_t>(random() % 7000);
    if (random() % 6 == 0) limit = -static_cast<std::int32_t>(random() % 3);
    if (random() % 6 == 0) limit = static_cast<std::int32_t>(random() % 20000);
    std::string limit_text = std::to_string(limit);
    if (limit > 0 && random() % 5 == 0) {
      std::ostringstream hex;
      hex << '$' << std::hex << std::uppercase << limit;
      limit_text = hex.str();
    }
    rules_file += Dos({rule.keyword + " " + rule.masks + " " + limit_text});
    rule.line = ++line;
    rule.list = list;
    rule.negated = negated;
    node.rules.push_back(rule);
  }
  node.files["HORAX.LIM"] = rules_file;

  // Some entries on their lists already, as horax writes them, and lines
  // that only look like them.
  std::map<std::string, std::vector<std::string>> lists;
  for (const Rule& rule : node.rules) {
    for (const NodeAddress& a : node.addresses) {
      if (random() % 5 != 0) continue;
      std::string entry = EntryOf(rule, FormatAddress(a));
      if (random() % 4 == 0) entry += " ";  // no longer the same line
      std::vector<std::string>& lines = lists[rule.list];
      if (lines.empty() && rule.negated) lines.push_back("All");
      lines.push_back(entry);
    }
  }
  for (const auto& [name, lines] : lists) {
    std::string text;
    for (const std::string& l : lines) text += Dos({l});
    node.files[name] = text;
  }
  return node;
}

// The files of the node in the directory, and nothing else.
void Lay(const NodeDir& dir, const std::map<std::string, std::string>& files) {
  for (const std::string& name : dir.List()) {
    if (files.count(name) == 0) dir.Remove(name);
  }
  for (const auto& [name, content] : files) dir.Write(name, content);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(c));
  return text;
}

// The lines of HORAX.LIM whose rules added an entry to a list in the run
// that changed `before` into what the directory holds now, told by the
// prefix of each entry.
std::set<std::string> AddedBy(const NodeDir& dir, const GeneratedNode& node) {
  std::set<std::string> rules;
  for (const std::string& name : dir.List()) {
    std::string key = Upper(name);
    if (key == "HORAX.LOG" || key == "HORAX.DAT" || key == "T-HIST.$01" ||
        key == "HORAX.CTL" || key == "HORAX.LIM") {
      continue;
    }
    auto it = node.files.find(name);
    std::vector<std::string> old = it == node.files.end()
                                       ? std::vector<std::string>{}
                                       : DosLines(it->second);
    std::vector<std::string> now = DosLines(dir.Read(name));
    EXPECT_TRUE(std::equal(old.begin(), old.end(), now.begin())) << name;
    std::size_t from = old.size();
    // A negated list made by the run begins with "All", no entry.
    if (old.empty() && !now.empty() && now[0] == "All") from = 1;
    for (std::size_t i = from; i < now.size(); ++i) {
      std::string prefix = now[i].substr(0, now[i].find(' '));
      bool found = false;
      for (const Rule& rule : node.rules) {
        if (rule.prefix != prefix) continue;
        rules.insert(std::to_string(rule.line));
        EXPECT_EQ(Upper(rule.list), key) << now[i];
        found = true;
      }
      EXPECT_TRUE(found) << name << ": " << now[i];
    }
  }
  return rules;
}

struct Played {
  std::string address;
  std::int64_t seconds;
  std::string direction;  // "in" or "out"
};

// The lines of the rules that horax-usage's lines say a session adds an
// entry for: a rule fires when the session is longer than the time left
// (a group rule whatever the address, when its sum is over already), and
// adds its entry when its list does not hold it yet.
std::set<std::string> Predicted(const std::vector<TsvRow>& rows,
                                const Played& s) {
  std::set<std::string> lines;
  std::set<std::string> members;
  for (const TsvRow& r : rows) {
    if (r.address == s.address && r.kind == "member") members.insert(r.line);
  }
  for (const TsvRow& r : rows) {
    bool counts = r.session == "any" || r.session == s.direction;
    bool fires = false;
    if (r.kind == "address" && r.address == s.address && counts) {
      fires = s.seconds > r.left;
    } else if (r.kind == "group") {
      fires = members.count(r.line) != 0 && counts ? s.seconds > r.left
                                                   : r.left < 0;
    } else {
      continue;
    }
    EXPECT_NE(r.listed, "?");
    if (fires && r.listed == "no") lines.insert(r.line);
  }
  return lines;
}

std::string Describe(const std::set<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += " " + l;
  return text.empty() ? " none" : text;
}

// Session lengths around every time left that applies to the address in
// the direction: exactly the time left and a second more; 0 for rules over
// already.
std::vector<std::int64_t> Lengths(const std::vector<TsvRow>& rows,
                                  const std::string& address,
                                  const std::string& direction) {
  std::set<std::string> members;
  for (const TsvRow& r : rows) {
    if (r.address == address && r.kind == "member") members.insert(r.line);
  }
  std::set<std::int64_t> lengths = {0};
  for (const TsvRow& r : rows) {
    bool mine = (r.kind == "address" && r.address == address) ||
                (r.kind == "group" && members.count(r.line) != 0);
    if (!mine || (r.session != "any" && r.session != direction)) continue;
    if (r.left >= 0 && r.left < 2147483647) {
      lengths.insert(r.left);
      lengths.insert(r.left + 1);
    }
  }
  return {lengths.begin(), lengths.end()};
}

// Plays each session on a fresh copy of the node and compares the lists'
// new entries with the prediction.
void PlayAndCompare(const NodeDir& dir, const GeneratedNode& node,
                    const std::vector<TsvRow>& rows,
                    const std::vector<Played>& sessions,
                    const std::string& what) {
  for (const Played& s : sessions) {
    Lay(dir, node.files);
    const std::string session =
        s.address + " " + std::to_string(s.seconds) + " " + s.direction;
    RunResult written = RunProcess(
        dir.path(), {HORAX_SESSION_BINARY_PATH, "T-HIST.$01", s.address,
                     std::to_string(s.seconds), s.direction});
    ASSERT_EQ(written.exit_code, 0) << written.console;
    RunResult run = dir.RunBinary({"1"});
    ASSERT_EQ(run.exit_code, 0) << run.console;
    EXPECT_EQ(Describe(AddedBy(dir, node)), Describe(Predicted(rows, s)))
        << what << ", session " << session << "\n"
        << node.files.at("HORAX.LIM");
  }
}

TEST(UsageE2eTest, TimeLeftIsWhatTheNextRunOfHoraxUses) {
  std::mt19937 random(20260201);
  NodeDir dir;
  int sessions_played = 0;
  for (int n = 0; n < 10; ++n) {
    GeneratedNode node = Generate(random);
    const std::string what = "node " + std::to_string(n);
    Lay(dir, node.files);
    // All of HORAX.DAT, and an address without a record.
    const std::string fresh = "2:5020/3.1";
    RunResult tsv = Usage(dir, {"--tsv", "ALL", fresh});
    ASSERT_TRUE(tsv.exit_code == 0 || tsv.exit_code == 1) << tsv.console;
    std::vector<TsvRow> rows = ParseTsv(tsv.console);
    // The tool changed nothing.
    for (const auto& [name, content] : node.files) {
      EXPECT_EQ(dir.Read(name), content) << what << ": " << name;
    }
    std::vector<std::string> addresses;
    for (const NodeAddress& a : node.addresses) {
      addresses.push_back(FormatAddress(a));
    }
    std::shuffle(addresses.begin(), addresses.end(), random);
    addresses.resize(2);
    if (std::find(addresses.begin(), addresses.end(), fresh) ==
        addresses.end()) {
      addresses.push_back(fresh);
    }
    std::vector<Played> sessions;
    for (const std::string& address : addresses) {
      for (const char* direction : {"in", "out"}) {
        std::vector<std::int64_t> lengths = Lengths(rows, address, direction);
        std::shuffle(lengths.begin(), lengths.end(), random);
        if (lengths.size() > 4) lengths.resize(4);
        for (std::int64_t seconds : lengths) {
          sessions.push_back({address, seconds, direction});
        }
      }
    }
    PlayAndCompare(dir, node, rows, sessions, what);
    sessions_played += static_cast<int>(sessions.size());
  }
  EXPECT_GT(sessions_played, 100);
}

// Near 2^31 a counter over its limit wraps to below 0 when the session is
// long enough: the note says after how many seconds, and it is so.
TEST(UsageE2eTest, WrapAroundIsWhereTheNoteSays) {
  NodeDir dir;
  GeneratedNode node;
  node.files["HORAX.CTL"] = Dos({"ADDRESS 2:5020/1234.0"});
  node.files["HORAX.LIM"] = Dos({"PREFIX R0", "LIMITALL ALL 5400"});
  node.files["HORAX.DAT"] =
      TotalsBytes({{{2, 5020, 1, 0}, 2147483000, 600, 2147483600}});
  node.rules.push_back({2, "LIMITALL", "ALL", "HORAX.LST", false, "R0"});
  Lay(dir, node.files);
  RunResult tsv = Usage(dir, {"--tsv"});
  std::vector<TsvRow> rows = ParseTsv(tsv.console);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].note,
            "a session of more than 47 seconds wraps the counter past 2^31 "
            "and does not fire");
  for (const auto& [seconds, fires] :
       {std::pair{std::int64_t{0}, true}, std::pair{std::int64_t{47}, true},
        std::pair{std::int64_t{48}, false}}) {
    Lay(dir, node.files);
    ASSERT_EQ(
        RunProcess(dir.path(), {HORAX_SESSION_BINARY_PATH, "T-HIST.$01",
                                "2:5020/1", std::to_string(seconds), "out"})
            .exit_code,
        0);
    ASSERT_EQ(dir.RunBinary({"1"}).exit_code, 0);
    EXPECT_EQ(AddedBy(dir, node).size(), fires ? 1u : 0u) << seconds;
  }
}

TEST(UsageE2eTest, ExitCodesOfTheBuiltProgram) {
  NodeDir dir;
  dir.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  dir.Write("HORAX.LIM", Dos({"LIMITALL ALL 5400"}));
  dir.Write("HORAX.DAT", TotalsBytes({{{2, 5020, 1, 0}, 10, 20, 30}}));
  RunResult shown = Usage(dir, {});
  EXPECT_EQ(shown.exit_code, 0) << shown.console;
  // Not a terminal: no colours.
  EXPECT_EQ(shown.console.find('\x1b'), std::string::npos);
  EXPECT_NE(shown.console.find("\n2:5020/1.0     1  LIMITALL  total       30 "
                               "  5400  5370   1:29  HORAX.LST  no\n"),
            std::string::npos)
      << shown.console;
  EXPECT_EQ(Usage(dir, {"--bogus"}).exit_code, 4);
  dir.Write("HORAX.DAT", dir.Read("HORAX.DAT") + "xyz");
  RunResult warned = Usage(dir, {"--tsv"});
  EXPECT_EQ(warned.exit_code, 1) << warned.console;
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT", "HORAX.LIM"}));
}

#ifndef _WIN32
// A script that reads the lines slowly, or not at all, keeps no run of
// horax waiting: the lock is let go before the first line is printed.
TEST(UsageE2eTest, ALineNobodyReadsHoldsNoLock) {
  NodeDir dir;
  dir.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  dir.Write("HORAX.LIM", Dos({"LIMITALL ALL 5400", "GROUPALL ALL 10"}));
  std::vector<TotalsRecord> records;
  for (std::uint16_t i = 1; i <= 20000; ++i) {
    records.push_back(
        {{1, static_cast<std::uint16_t>(i / 1000 + 1), i, 0}, i, 0, i});
  }
  dir.Write("HORAX.DAT", TotalsBytes(records));
  StartedProcess stalled =
      StartProcess(dir.path(), {HORAX_USAGE_BINARY_PATH, "--tsv"});
  // Its first line shows that it reads no more of the node; its pipe then
  // fills, and it waits for a reader that never comes.
  pollfd ready{stalled.output_fd, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 30000), 1);
  ASSERT_EQ(RunProcess(dir.path(), {HORAX_SESSION_BINARY_PATH, "T-HIST.$01",
                                    "1:1/1", "60", "in"})
                .exit_code,
            0);
  RunResult run = dir.RunBinary({"1"});
  EXPECT_EQ(run.exit_code, 0) << run.console;
  EXPECT_EQ(ParseTotals(dir.Read("HORAX.DAT"))[0].time_in, 61);
  KillProcess(stalled);
  FinishProcess(stalled);
}
#endif

}  // namespace
}  // namespace horax
