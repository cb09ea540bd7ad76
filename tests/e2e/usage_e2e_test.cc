// Runs of the built horax-usage. Its three views (the text, the
// tab-separated lines and the page) are held against the real programs on
// many generated nodes: for every address and rule, a session (written by
// horax-session, accounted by horax) of exactly the time left leaves the
// rule's entry off its list, and one a second longer puts it on. One
// session checks every rule at once: each rule of a node has a prefix of
// its own, so that each entry tells which rule added it.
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
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

// Words parted by blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

std::string SessionOfCounter(const std::string& counter) {
  if (counter == "in" || counter == "sum in") return "in";
  if (counter == "out" || counter == "sum out") return "out";
  return "any";
}

// The text view read as the rows of the tab-separated lines: an address
// rule's row, a group rule's row, and a member row for each address a
// group's text names (the addresses of HORAX.DAT, and an address without
// a record when only group rules select it).
std::vector<TsvRow> ParseText(const std::string& text) {
  std::vector<TsvRow> rows;
  // A member is told twice where only group rules select it.
  std::set<std::string> members;
  auto member = [&](const std::string& address, const std::string& line) {
    if (!members.insert(address + " " + line).second) return;
    TsvRow r;
    r.kind = "member";
    r.address = address;
    r.line = line;
    rows.push_back(r);
  };
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && !line.starts_with("address ")) {
  }
  std::string address;
  while (std::getline(in, line) && !line.empty()) {
    if (line[0] != ' ') address = line.substr(0, line.find(' '));
    std::vector<std::string> w = Words(line.substr(line[0] == ' ' ? 0 : address.size()));
    if (!w.empty() && w[0].starts_with("(")) {
      // "(only the group rules of lines 3, 5 select it)"
      for (const std::string& word : w) {
        std::string number = word.substr(0, word.find(','));
        if (!number.empty() &&
            number.find_first_not_of("0123456789") == std::string::npos) {
          member(address, number);
        }
      }
      continue;
    }
    EXPECT_EQ(w.size(), 9u) << line;
    if (w.size() != 9) continue;
    TsvRow r;
    r.kind = "address";
    r.address = address;
    r.line = w[0];
    r.keyword = w[1];
    r.counter = w[2];
    r.session = SessionOfCounter(w[2]);
    r.value = std::stoll(w[3]);
    r.limit = std::stoll(w[4]);
    r.left = std::stoll(w[5]);
    r.list = w[7];
    r.listed = w[8];
    rows.push_back(r);
  }
  while (std::getline(in, line) && line != "Groups") {
  }
  std::getline(in, line);  // the header
  std::string group;
  while (std::getline(in, line) && !line.empty()) {
    std::vector<std::string> w = Words(line);
    if (line.starts_with("      ")) {
      // "      2:5020/1000.0 3000, 2:5020/2000.0 2000" or words about them
      for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i].find(':') != std::string::npos) member(w[i], group);
      }
      continue;
    }
    // line rule masks... sum X value limit left h:mm list listed members
    EXPECT_GE(w.size(), 10u) << line;
    if (w.size() < 10) continue;
    const std::size_t n = w.size();
    TsvRow r;
    r.kind = "group";
    r.line = group = w[0];
    r.keyword = w[1];
    r.counter = w[n - 9] + " " + w[n - 8];
    r.session = SessionOfCounter(r.counter);
    r.value = std::stoll(w[n - 7]);
    r.limit = std::stoll(w[n - 6]);
    r.left = std::stoll(w[n - 5]);
    r.list = w[n - 3];
    r.listed = w[n - 2];
    rows.push_back(r);
  }
  return rows;
}

// The value of the attribute `name` of the element that begins at `at`.
std::string Attribute(const std::string& page, std::size_t at,
                      const std::string& name) {
  const std::size_t end = page.find('>', at);
  const std::size_t found = page.find(" " + name + "=\"", at);
  if (found == std::string::npos || found > end) return "";
  const std::size_t begin = found + name.size() + 3;
  return page.substr(begin, page.find('"', begin) - begin);
}

// The page read as the rows of the tab-separated lines: each bar of an
// address's card an address rule's row, each group it is in a member row,
// each group's card a group rule's row.
std::vector<TsvRow> ParsePage(const std::string& page) {
  std::vector<TsvRow> rows;
  auto bar = [&](std::size_t at, const std::string& kind,
                 const std::string& address) {
    TsvRow r;
    r.kind = kind;
    r.address = address;
    r.line = Attribute(page, at, "data-line");
    r.keyword = Attribute(page, at, "data-keyword");
    r.session = Attribute(page, at, "data-session");
    r.value = std::stoll(Attribute(page, at, "data-value"));
    r.limit = std::stoll(Attribute(page, at, "data-limit"));
    r.left = std::stoll(Attribute(page, at, "data-left"));
    const std::size_t small = page.find("<small>line ", at);
    const std::string told =
        page.substr(small, page.find("</small>", small) - small);
    r.listed = told.find(", on it") != std::string::npos       ? "yes"
               : told.find(", unreadable") != std::string::npos ? "?"
                                                                 : "no";
    rows.push_back(r);
  };
  const std::string card = "<article class=\"card ";
  for (std::size_t at = page.find(card); at != std::string::npos;
       at = page.find(card, at + 1)) {
    const std::size_t end = page.find("</article>", at);
    const bool group = page.compare(at + card.size(), 5, "group") == 0;
    const bool address = page.compare(at + card.size(), 7, "address") == 0;
    if (!group && !address) continue;
    const std::string name = Attribute(page, at, "data-address");
    for (std::size_t b = page.find("<div class=\"rule ", at); b < end;
         b = page.find("<div class=\"rule ", b + 1)) {
      bar(b, group ? "group" : "address", name);
    }
    if (!address) continue;
    for (std::size_t g = page.find("<a href=\"#g-", at); g < end;
         g = page.find("<a href=\"#g-", g + 1)) {
      TsvRow r;
      r.kind = "member";
      r.address = name;
      r.line = page.substr(g + 12, page.find('"', g + 12) - g - 12);
      rows.push_back(r);
    }
  }
  return rows;
}

// What a view says of a node, for comparing views: its address and group
// rows with their figures, and who is in which group.
std::multiset<std::string> Said(const std::vector<TsvRow>& rows,
                                bool members_with_records_only,
                                const std::set<std::string>& records) {
  std::multiset<std::string> said;
  for (const TsvRow& r : rows) {
    if (r.kind == "member") {
      if (members_with_records_only && records.count(r.address) == 0) {
        continue;
      }
      said.insert("member " + r.address + " " + r.line);
    } else if (r.kind == "address" || r.kind == "group") {
      // A group is told by its line; the tab-separated lines show its
      // masks as well.
      const std::string who = r.kind == "address" ? r.address : "";
      said.insert(r.kind + " " + who + " " + r.line + " " + r.session +
                  " " + std::to_string(r.value) + " " +
                  std::to_string(r.limit) + " " + std::to_string(r.left) +
                  " " + r.listed);
    }
  }
  return said;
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

// A view's rows and the addresses whose sessions it can predict.
struct View {
  std::string name;
  std::vector<TsvRow> rows;
  // The text names only addresses of HORAX.DAT as the members of a group.
  bool records_only = false;
};

// Plays each session on a fresh copy of the node and compares the lists'
// new entries with the prediction of every view.
void PlayAndCompare(const NodeDir& dir, const GeneratedNode& node,
                    const std::vector<View>& views,
                    const std::set<std::string>& records,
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
    const std::string added = Describe(AddedBy(dir, node));
    for (const View& view : views) {
      if (view.records_only && records.count(s.address) == 0) continue;
      EXPECT_EQ(added, Describe(Predicted(view.rows, s)))
          << what << ", " << view.name << ", session " << session << "\n"
          << node.files.at("HORAX.LIM");
    }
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
    RunResult text = Usage(dir, {"ALL", fresh});
    EXPECT_EQ(text.exit_code, tsv.exit_code) << text.console;
    RunResult page = Usage(dir, {"--html", "PAGE.HTM", "ALL", fresh});
    EXPECT_EQ(page.exit_code, tsv.exit_code) << page.console;
    const std::vector<View> views = {
        {"--tsv", ParseTsv(tsv.console), false},
        {"text", ParseText(text.console), true},
        {"--html", ParsePage(dir.Read("PAGE.HTM")), false}};
    dir.Remove("PAGE.HTM");
    // The tool changed nothing.
    for (const auto& [name, content] : node.files) {
      EXPECT_EQ(dir.Read(name), content) << what << ": " << name;
    }
    std::set<std::string> records;
    for (const NodeAddress& a : node.addresses) {
      records.insert(FormatAddress(a));
    }
    // The three views say the same of every address and group.
    for (const View& view : views) {
      EXPECT_EQ(Said(view.rows, view.records_only, records),
                Said(views[0].rows, view.records_only, records))
          << what << ", " << view.name;
    }
    std::vector<std::string> addresses(records.begin(), records.end());
    std::shuffle(addresses.begin(), addresses.end(), random);
    addresses.resize(2);
    if (std::find(addresses.begin(), addresses.end(), fresh) ==
        addresses.end()) {
      addresses.push_back(fresh);
    }
    std::vector<Played> sessions;
    for (const std::string& address : addresses) {
      for (const char* direction : {"in", "out"}) {
        std::vector<std::int64_t> lengths =
            Lengths(views[0].rows, address, direction);
        std::shuffle(lengths.begin(), lengths.end(), random);
        if (lengths.size() > 4) lengths.resize(4);
        for (std::int64_t seconds : lengths) {
          sessions.push_back({address, seconds, direction});
        }
      }
    }
    PlayAndCompare(dir, node, views, records, sessions, what);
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

// A mask typed as an argument that can select no address is judged as
// horax-check judges the masks of HORAX.LIM: a warning that names it, exit
// code 1, in every view.
TEST(UsageE2eTest, AMaskThatSelectsNoAddressIsAWarning) {
  NodeDir dir;
  dir.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  dir.Write("HORAX.LIM", Dos({"LIMITALL ALL 5400"}));
  dir.Write("HORAX.DAT", TotalsBytes({{{2, 5020, 1, 0}, 10, 20, 30}}));
  RunResult text = Usage(dir, {"2:5020/abc"});
  EXPECT_EQ(text.exit_code, 1) << text.console;
  EXPECT_NE(text.console.find("No address of HORAX.DAT is asked for.\n"),
            std::string::npos)
      << text.console;
  EXPECT_NE(text.console.find("2:5020/abc: warning: read as a mask "
                              "(2:5020/ABC.0), it can select no address\n"),
            std::string::npos)
      << text.console;
  RunResult tsv = Usage(dir, {"--tsv", "2:5020/abc"});
  EXPECT_EQ(tsv.exit_code, 1) << tsv.console;
  EXPECT_NE(tsv.console.find("warning\t2:5020/abc\t"), std::string::npos)
      << tsv.console;
  RunResult page = Usage(dir, {"--html", "PAGE.HTM", "2:5020/abc"});
  EXPECT_EQ(page.exit_code, 1) << page.console;
  EXPECT_NE(dir.Read("PAGE.HTM").find("2:5020/abc</span>"), std::string::npos);
  // A mask that selects an address, or an address, is no warning.
  EXPECT_EQ(Usage(dir, {"2:5020/1?", "2:5020/7"}).exit_code, 0);
}

#ifndef _WIN32
// Collects a started process within `seconds`; one that is not done by
// then is ended, and the test fails.
RunResult FinishWithin(StartedProcess process, int seconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  RunResult result;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{process.output_fd, POLLIN, 0};
    if (left.count() <= 0 ||
        poll(&ready, 1, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "a run of horax-usage took more than " << seconds
                    << " seconds";
      KillProcess(process);
      break;
    }
    ssize_t n = read(process.output_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    result.console.append(buffer, static_cast<std::size_t>(n));
  }
  RunResult rest = FinishProcess(process);
  result.console += rest.console;
  result.exit_code = rest.exit_code;
  return result;
}

// A node large enough that writing its page takes a while.
void LayLargeNode(const NodeDir& dir) {
  dir.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  dir.Write("HORAX.LIM",
            Dos({"LIMITALL ALL 5400", "LIMITIN 2:*/*.* 3000",
                 "GROUPALL 2:5020/* 100000"}));
  std::vector<TotalsRecord> records;
  for (std::uint16_t i = 1; i <= 8000; ++i) {
    records.push_back({{2, static_cast<std::uint16_t>(5000 + i % 50), i, 0},
                       i % 4000, i % 1000, i % 4000 + i % 1000});
  }
  dir.Write("HORAX.DAT", TotalsBytes(records));
}

// The page with the time it was made taken out.
std::string WithoutMade(std::string page) {
  const std::size_t at = page.find("Made ");
  if (at != std::string::npos) page.replace(at, 24, "Made <stamp>");
  return page;
}

bool IsWholePage(const std::string& page) {
  return page.starts_with("<!DOCTYPE html>\n") && page.ends_with("</html>\n");
}

// Two runs that write one page at once each write it under a temporary
// name of their own and rename it: the page is whole, one run's, and no
// temporary is left.
TEST(UsageE2eTest, TwoPagesWrittenAtOnceLeaveOneWholePage) {
  NodeDir dir;
  LayLargeNode(dir);
  dir.MakeDir("www");
  ASSERT_EQ(Usage(dir, {"--html", "www/PAGE.HTM"}).exit_code, 0);
  const std::string one = WithoutMade(dir.Read("www/PAGE.HTM"));
  ASSERT_TRUE(IsWholePage(one));
  for (int round = 0; round < 4; ++round) {
    StartedProcess first = StartProcess(
        dir.path(), {HORAX_USAGE_BINARY_PATH, "--html", "www/PAGE.HTM"});
    StartedProcess second = StartProcess(
        dir.path(), {HORAX_USAGE_BINARY_PATH, "--html", "www/PAGE.HTM"});
    RunResult a = FinishWithin(first, 120);
    RunResult b = FinishWithin(second, 120);
    EXPECT_EQ(a.exit_code, 0) << a.console;
    EXPECT_EQ(b.exit_code, 0) << b.console;
    EXPECT_EQ(WithoutMade(dir.Read("www/PAGE.HTM")), one) << round;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(
             dir.PathOf("www"))) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"PAGE.HTM"}) << round;
  }
}

// Links and files planted where the page goes, by anyone who may write its
// directory, are never written through: a link at the page's name is
// replaced by the page, one at the temporary name the page once used and
// files of others stay as they are, and so do the files they point to.
TEST(UsageE2eTest, NothingPlantedBesideThePageIsWrittenThrough) {
  NodeDir dir;
  LayLargeNode(dir);
  const std::string node_totals = dir.Read("HORAX.DAT");
  dir.MakeDir("www");
  dir.MakeDir("elsewhere");
  dir.Write("elsewhere/VICTIM", "not the page\n");
  dir.Write("www/OTHERS.HTM", "another user's file\n");
  const std::string victim = dir.PathOf("elsewhere/VICTIM");
  ASSERT_EQ(symlink(victim.c_str(), dir.PathOf("www/PAGE.HTM").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), dir.PathOf("www/PAGE.HT$").c_str()), 0);
  ASSERT_EQ(symlink(dir.PathOf("HORAX.DAT").c_str(),
                    dir.PathOf("www/PAGE.HTM$").c_str()),
            0);
  RunResult run = Usage(dir, {"--html", "www/PAGE.HTM"});
  EXPECT_EQ(run.exit_code, 0) << run.console;
  struct stat page;
  ASSERT_EQ(lstat(dir.PathOf("www/PAGE.HTM").c_str(), &page), 0);
  EXPECT_TRUE(S_ISREG(page.st_mode));
  EXPECT_TRUE(IsWholePage(dir.Read("www/PAGE.HTM")));
  EXPECT_EQ(dir.Read("elsewhere/VICTIM"), "not the page\n");
  EXPECT_EQ(dir.Read("HORAX.DAT"), node_totals);
  EXPECT_EQ(dir.Read("www/OTHERS.HTM"), "another user's file\n");
  for (const char* link : {"www/PAGE.HT$", "www/PAGE.HTM$"}) {
    struct stat planted;
    ASSERT_EQ(lstat(dir.PathOf(link).c_str(), &planted), 0) << link;
    EXPECT_TRUE(S_ISLNK(planted.st_mode)) << link;
  }
  // A page named as one of the node's files, however it is spelt, is not
  // written at all.
  ASSERT_EQ(symlink(dir.PathOf("HORAX.DAT").c_str(),
                    dir.PathOf("www/TOTALS.HTM").c_str()),
            0);
  for (std::string name : {std::string("./horax.dat"), dir.PathOf("HORAX.LIM"),
                           std::string("www/TOTALS.HTM")}) {
    RunResult refused = Usage(dir, {"--html", name});
    EXPECT_EQ(refused.exit_code, 2) << name << ": " << refused.console;
    EXPECT_EQ(refused.console, "The page is not written to " + name +
                                   ", which is a file of the node: name "
                                   "another file.\n");
  }
  EXPECT_EQ(dir.Read("HORAX.DAT"), node_totals);
}

// A page that cannot be written says why in the system's words.
TEST(UsageE2eTest, APageThatCannotBeWrittenSaysWhy) {
  NodeDir dir;
  LayLargeNode(dir);
  RunResult run = Usage(dir, {"--html", "missing/PAGE.HTM"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.console,
            "The page cannot be written to missing/PAGE.HTM: No such file or "
            "directory.\n");
}
#endif

}  // namespace
}  // namespace horax
