// Runs of the built horax-check: the example node is clean, bad files give
// their exit code, and a dry run predicts what the real run of horax then
// does, session after session, on the example node through the demo's
// month and on a node with harder rules, without changing a byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "support/bytes.h"
#include "support/node_dir.h"

namespace horax {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The example node's files copied into the node directory.
void CopyExampleNode(const NodeDir& node) {
  for (const char* name : {"HORAX.CTL", "HORAX.LIM"}) {
    node.Write(name, FileText(std::string(HORAX_SOURCE_DIR) +
                              "/examples/node/" + name));
  }
}

RunResult Check(const NodeDir& node, std::vector<std::string> args) {
  args.insert(args.begin(), HORAX_CHECK_BINARY_PATH);
  return RunProcess(node.path(), args);
}

// Every file below the node directory by its path there, with its bytes;
// the node lock's file aside, which every program that takes the lock
// leaves behind.
std::map<std::string, std::string> Snapshot(const NodeDir& node) {
  std::map<std::string, std::string> files;
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(node.path())) {
    std::string name =
        std::filesystem::relative(e.path(), node.path()).generic_string();
    if (name == kNodeLockFileName) continue;
    files[name] =
        e.is_directory() ? "<directory>" : FileText(e.path().string());
  }
  return files;
}

// A file name as a key: upper-cased, "/" between directories.
std::string Key(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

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

struct PlayedSession {
  std::string address;
  std::string seconds;
  std::string direction;
};

// What a run does that an operator sees.
struct Effect {
  int exit_code = -1;
  std::vector<std::string> console{};                       // after the banner
  std::map<std::string, std::vector<std::string>> lines{};  // by Key
  bool flag_made = false;
  // "in out total" of the address before and after, "-" for no record.
  std::string before = "-";
  std::string after = "-";

  bool operator==(const Effect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Effect& e) {
  out << "exit " << e.exit_code << ", flag made " << e.flag_made << ", before "
      << e.before << ", after " << e.after;
  for (const std::string& line : e.console) out << "\n  shows «" << line << "»";
  for (const auto& [file, lines] : e.lines) {
    out << "\n  " << file << ":";
    for (const std::string& line : lines) out << " «" << line << "»";
  }
  return out;
}

// The effect as the dry run's report tells it.
Effect Predicted(const std::string& report) {
  Effect e;
  static const std::regex kCounters(R"(^(before|after) +(\S+) +(\S+) +(\S+)$)");
  static const std::regex kLine(R"re(^(\S+) +"(.*)"( +new file)?$)re");
  static const std::regex kEnd(
      R"(^horax would end with exit code (\d+)(, showing:)?$)");
  std::istringstream in(report);
  std::string line;
  bool in_lines = false;
  bool in_console = false;
  while (std::getline(in, line)) {
    std::smatch m;
    if (in_console) {
      EXPECT_TRUE(line.starts_with("  ")) << line;
      e.console.push_back(line.substr(2));
    } else if (line == "Lines added") {
      in_lines = true;
    } else if (in_lines && std::regex_match(line, m, kLine)) {
      e.lines[Key(m[1])].push_back(m[2]);
    } else if (std::regex_match(line, m, kCounters)) {
      (m[1] == "before" ? e.before : e.after) =
          m[2] == "-" ? "-" : m[2].str() + " " + m[3].str() + " " + m[4].str();
    } else if (std::regex_match(line, m, kEnd)) {
      e.exit_code = std::stoi(m[1]);
      in_console = m[2].matched;
    } else {
      in_lines = false;
    }
    if (line.starts_with("flag file ") && line.ends_with(": made")) {
      e.flag_made = true;
    }
  }
  return e;
}

std::string CountersOf(const std::string& totals, const NodeAddress& address) {
  for (const TotalsRecord& r : ParseTotals(totals)) {
    if (r.address == address) {
      return std::to_string(r.time_in) + " " + std::to_string(r.time_out) +
             " " + std::to_string(r.total_time);
    }
  }
  return "-";
}

// The session written into T-HIST.$01 and horax run for task 1, as the
// mailer's batch does; the effect read from the files. The flag file is
// made when a file of its name appears holding the flag's text; a list of
// the same name is a list.
Effect Real(const NodeDir& node, const PlayedSession& s,
            const NodeAddress& address, const std::string& flag) {
  RunResult written =
      RunProcess(node.path(), {HORAX_SESSION_BINARY_PATH, "T-HIST.$01",
                               s.address, s.seconds, s.direction});
  EXPECT_EQ(written.exit_code, 0) << written.console;
  std::map<std::string, std::string> before = Snapshot(node);
  Effect e;
  RunResult run = node.RunBinary({"1"});
  e.exit_code = run.exit_code;
  std::istringstream shown(WithoutBanner(run.console));
  for (std::string line; std::getline(shown, line);) e.console.push_back(line);
  for (const auto& [name, content] : Snapshot(node)) {
    std::string key = Key(name);
    if (key == "HORAX.LOG" || key == "HORAX.DAT" || key == "T-HIST.$01" ||
        content == "<directory>") {
      continue;
    }
    if (key == Key(flag) && before.count(name) == 0 &&
        content == "HORAX address list changed") {
      e.flag_made = true;
      continue;
    }
    std::vector<std::string> old = DosLines(before[name]);
    std::vector<std::string> now = DosLines(content);
    if (now == old) continue;
    EXPECT_TRUE(std::equal(old.begin(), old.end(), now.begin())) << name;
    e.lines[key].assign(now.begin() + old.size(), now.end());
  }
  if (before.count("HORAX.DAT") && before["HORAX.DAT"] != "<directory>") {
    e.before = CountersOf(before["HORAX.DAT"], address);
  }
  if (node.Exists("HORAX.DAT") &&
      Snapshot(node)["HORAX.DAT"] != "<directory>") {
    e.after = CountersOf(node.Read("HORAX.DAT"), address);
  }
  return e;
}

NodeAddress AddressOf(const std::string& text) {
  NodeAddress a;
  unsigned zone, net, node, point = 0;
  if (std::sscanf(text.c_str(), "%u:%u/%u.%u", &zone, &net, &node, &point) <
      3) {
    ADD_FAILURE() << text;
  }
  a.zone = static_cast<std::uint16_t>(zone);
  a.net = static_cast<std::uint16_t>(net);
  a.node = static_cast<std::uint16_t>(node);
  a.point = static_cast<std::uint16_t>(point);
  return a;
}

// Plays the sessions one by one: each dry run leaves every file as it was
// and predicts what the real run then does. With `batch`, the flag file is
// deleted after each run, as the mailer's batch does.
void PlayAndCompare(const NodeDir& node,
                    const std::vector<PlayedSession>& sessions,
                    const std::string& flag, bool batch) {
  for (const PlayedSession& s : sessions) {
    const std::string what = s.address + " " + s.seconds + " " + s.direction;
    std::map<std::string, std::string> before = Snapshot(node);
    RunResult dry =
        Check(node, {"--session", s.address, s.seconds, s.direction});
    EXPECT_EQ(Snapshot(node), before) << what;
    Effect predicted = Predicted(dry.console);
    EXPECT_EQ(dry.exit_code, predicted.exit_code == 0 ? 0 : 2) << what;
    Effect real = Real(node, s, AddressOf(s.address), flag);
    EXPECT_EQ(predicted, real) << what << "\n" << dry.console;
    if (batch) node.Remove(flag);
  }
}

// The sessions of the demo's month, as examples/demo.sh plays them.
std::vector<PlayedSession> DemoSessions() {
  std::istringstream demo(
      FileText(std::string(HORAX_SOURCE_DIR) + "/examples/demo.sh"));
  static const std::regex kSession(R"(^session (\S+) (\d+) (in|out)$)");
  std::vector<PlayedSession> sessions;
  std::string line;
  while (std::getline(demo, line)) {
    std::smatch m;
    if (std::regex_match(line, m, kSession)) {
      sessions.push_back({m[1], m[2], m[3]});
    }
  }
  return sessions;
}

TEST(CheckE2eTest, ExampleNodeIsClean) {
  NodeDir node;
  CopyExampleNode(node);
  RunResult r = Check(node, {});
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_NE(r.console.find("\nFindings\n"), std::string::npos);
  EXPECT_TRUE(r.console.ends_with("\n0 errors, 0 warnings, 2 notes\n"))
      << r.console;
  // Not a terminal: no colours.
  EXPECT_EQ(r.console.find('\x1b'), std::string::npos);
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.CTL", "HORAX.LIM"}));
}

TEST(CheckE2eTest, ExitCodesOfWarningsErrorsAndBadCommandLines) {
  NodeDir node;
  CopyExampleNode(node);
  std::string rules = node.Read("HORAX.LIM");
  node.Write("HORAX.LIM", std::regex_replace(rules, std::regex("\r\n"), "\n"));
  RunResult r = Check(node, {});
  EXPECT_EQ(r.exit_code, 1) << r.console;
  EXPECT_NE(r.console.find("HORAX.LIM:1: warning: LF line ends without CR"),
            std::string::npos)
      << r.console;
  node.Remove("HORAX.CTL");
  r = Check(node, {});
  EXPECT_EQ(r.exit_code, 2) << r.console;
  EXPECT_NE(r.console.find("HORAX.CTL: error: cannot be read"),
            std::string::npos)
      << r.console;
  EXPECT_EQ(Check(node, {"--bogus"}).exit_code, 4);
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.LIM"}));
}

// What a mailer writes and enforces, named as the mailer names it: the
// history file and the lists are found by the file their names open.
TEST(CheckE2eTest, WhatAMailerWritesAndEnforces) {
  NodeDir node;
  node.MakeDir("hist");
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "SYSPATH hist"}));
  node.Write("HORAX.LIM", Dos({"!LIST FREQ.LST", "GROUPALL ALL 60"}));
  const std::string history = node.PathOf("hist") + "/T-HIST.$01";
  RunResult r = Check(node, {"--history", history, "--lists",
                             "./FREQ.LST," + node.PathOf("freq.lst")});
  EXPECT_EQ(r.exit_code, 0) << r.console;
  r = Check(node, {"--lists", "FREQ.LST,BAN.LST", "--history", "T-HIST.$01"});
  EXPECT_EQ(r.exit_code, 2) << r.console;
  EXPECT_NE(r.console.find("\nBAN.LST: error: no LIST or !LIST line of "
                           "HORAX.LIM names this list: horax-gate does not "
                           "read it, refuses nobody by it and ends with exit "
                           "code 2 at every login\nT-HIST.$01: error: the "
                           "mailer writes its sessions here, but horax 1 "
                           "reads hist\\T-HIST.$01 (SYSPATH of HORAX.CTL)"),
            std::string::npos)
      << r.console;
  EXPECT_EQ(node.List(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.LIM", "hist"}));
}

TEST(CheckE2eTest, DryRunsPredictTheDemosMonth) {
  NodeDir node;
  CopyExampleNode(node);
  std::vector<PlayedSession> sessions = DemoSessions();
  ASSERT_EQ(sessions.size(), 12u);
  PlayAndCompare(node, sessions, "LIMITS.FLG", false);
  // The month ended as the demo shows it.
  EXPECT_EQ(node.Read("GROUPS.LST"),
            Dos({"HOLD  2:5030/*.*", "HOLD  2:5020/1000.* !2:5020/1000.0",
                 "HOLD  2:5020/1000.* 2:5020/2000.*"}));
}

TEST(CheckE2eTest, DryRunsPredictHarderRules) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "FLAG LIMITS.FLG"}));
  node.Write("HORAX.LIM",
             Dos({"LIMITIN 2:5020/* 1000", "!LIST SUB\\NEG.LST", "PREFIX allow",
                  "LIMITALL 1000 2000 -1", "LIST Over.lst", "PREFIX",
                  "GROUPIN 2:5020/*.* 1500", "LIMITOUT 2:5030/* 0",
                  "LIST MISSING\\X.LST", "LIMITALL 3:*/*.* 0"}));
  node.MakeDir("SUB");
  node.Write("OVER.LST", Dos({" 2:5020/9.0"}) + "\x1a");
  PlayAndCompare(node,
                 {{"2:5020/1000", "900", "in"},
                  {"2:5020/1000", "200", "in"},
                  {"2:5020/2000", "500", "IN"},
                  {"2:5030/1", "10", "out"},
                  {"3:1/1", "5", "in"},
                  {"2:5020/1000.5", "10", "out"}},
                 "LIMITS.FLG", true);
  EXPECT_EQ(node.Read("SUB/NEG.LST"),
            Dos({"All", "allow !2:5020/1000.0", "allow !2:5020/2000.0"}));
  EXPECT_EQ(node.Read("OVER.LST"),
            Dos({" 2:5020/9.0", "  2:5020/*.*", " 2:5030/1.0"}));

  // Without a group rule, a session that no address rule selects is not
  // accounted.
  NodeDir bare;
  bare.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  bare.Write("HORAX.LIM", Dos({"LIST HORAX.LST", "LIMITALL 2:5020/* 100"}));
  PlayAndCompare(bare, {{"2:5021/1", "500", "in"}, {"2:5020/1", "500", "in"}},
                 "LIMITS.FLG", false);
  EXPECT_EQ(ParseTotals(bare.Read("HORAX.DAT")).size(), 1u);
}

// ---- Generated nodes.

// A node made up from a seed: HORAX.CTL (sometimes missing or a directory,
// its FLAG sometimes a list, its LOG sometimes out of reach), HORAX.LIM of
// state lines and rules over a small set of lists and masks, lists already
// there (typed by hand among them), HORAX.DAT with counters near their
// limits and near the wrap, and one session.
struct GeneratedNode {
  std::string flag;
  PlayedSession session;
};

GeneratedNode MakeNode(const NodeDir& node, unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](auto const& pool) {
    return pool[std::uniform_int_distribution<std::size_t>(
        0, std::size(pool) - 1)(random)];
  };
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  static const char* const kLists[] = {
      "HORAX.LST",  "OVER.LST",     "FREE.LST", "Over.Lst",
      "SUB\\N.LST", "NODIR\\X.LST", "LSTDIR"};
  static const char* const kMasks[] = {"ALL",
                                       "*",
                                       "*.*",
                                       "1000",
                                       "1000.*",
                                       "2:5030/*",
                                       "!1000",
                                       "2:*/*.*",
                                       "3:*/*.*",
                                       ":5030/7",
                                       "!ALL",
                                       "2000 !2:5020/1000.1",
                                       "1000.* !1000.0",
                                       "2:5020/10?"};
  static const char* const kLimits[] = {"0",    "100",       "600",  "1000",
                                        "1500", "-1",        "$E10", "1h",
                                        "5400", "2147483647"};
  static const char* const kKeywords[] = {"LIMITIN", "LIMITOUT", "LIMITALL",
                                          "GROUPIN", "GROUPOUT", "GROUPALL"};
  static const char* const kAddresses[] = {"2:5020/1000", "2:5020/1000.1",
                                           "2:5030/7",    "2:5020/2000",
                                           "3:1/1",       "2:5020/105"};
  static const char* const kSeconds[] = {"0",    "1",    "300",  "600",
                                         "1000", "1501", "5401", "2147483647"};
  node.MakeDir("SUB");
  node.MakeDir("LSTDIR");
  node.MakeDir("LOGDIR");

  GeneratedNode made;
  const int control = std::uniform_int_distribution<int>(0, 19)(random);
  if (control == 0) {
    node.MakeDir("HORAX.CTL");
  } else if (control != 1) {
    std::vector<std::string> lines{"ADDRESS 2:5020/1234.0", "SYSPATH ."};
    static const char* const kFlags[] = {
        "", "LIMITS.FLG", "OVER.LST", "FREE.LST", "NODIR\\F.FLG", "LIMITS.FLG"};
    made.flag = pick(kFlags);
    if (!made.flag.empty()) lines.push_back("FLAG " + made.flag);
    static const char* const kLogs[] = {"HORAX.LOG", "HORAX.LOG", "HORAX.LOG",
                                        "NODIR\\H.LOG", "LOGDIR"};
    lines.push_back(std::string("LOG ") + pick(kLogs));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    node.Write("HORAX.CTL", text);
  }

  std::string rules;
  const int rule_lines = std::uniform_int_distribution<int>(1, 9)(random);
  for (int i = 0; i < rule_lines; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    if (kind == 0) {
      rules += std::string("LIST ") + pick(kLists);
    } else if (kind == 1) {
      rules += std::string("!LIST ") + pick(kLists);
    } else if (kind == 2) {
      rules += chance(50) ? "PREFIX HOLD" : "PREFIX";
    } else {
      rules += std::string(pick(kKeywords)) + " " + pick(kMasks) + " " +
               pick(kLimits);
    }
    rules += "\r\n";
  }
  node.Write("HORAX.LIM", rules);

  if (chance(40)) {
    node.Write("OVER.LST",
               Dos({" 2:5020/2000.0", "2:5020/1000.0", "HOLD  2:5030/*"}));
  }
  if (chance(30)) node.Write("FREE.LST", chance(50) ? Dos({"All"}) : "");
  if (chance(10)) node.MakeDir("HORAX.DAT");
  if (!node.Exists("HORAX.DAT") && chance(80)) {
    std::vector<TotalsRecord> records;
    for (const char* text : kAddresses) {
      if (chance(50)) continue;
      static const std::int32_t kCounters[] = {0,    100,  599,  600,
                                               1000, 1499, 3600, 2147483000};
      records.push_back(
          {AddressOf(text), pick(kCounters), pick(kCounters), pick(kCounters)});
    }
    node.Write("HORAX.DAT", TotalsBytes(records));
  }
  made.session = {pick(kAddresses), pick(kSeconds), chance(50) ? "in" : "out"};
  return made;
}

// Dry runs against the real horax on generated nodes: every byte both
// claim agrees. HORAX_GENERATED_NODES sets how many (200 by default).
TEST(CheckE2eTest, DryRunsPredictGeneratedNodes) {
  int count = 200;
  if (const char* n = std::getenv("HORAX_GENERATED_NODES")) {
    count = std::atoi(n);
  }
  for (int seed = 1; seed <= count; ++seed) {
    NodeDir node;
    GeneratedNode made = MakeNode(node, static_cast<unsigned>(seed));
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" +
                 node.Read("HORAX.LIM"));
    PlayAndCompare(node, {made.session}, made.flag, false);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace horax
