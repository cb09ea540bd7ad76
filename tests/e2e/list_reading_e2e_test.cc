// horax-check and horax-gate read every line of a list alike: on lists made
// up from a seed (line ends mixed as an operator's editors leave them,
// entries written by horax and typed by hand, prefixes of the rules and
// others, a Ctrl-Z, a last line without its end), every line that the
// check takes for an entry is one the gate refuses by, and every line it
// says the gate passes over is one the gate lets its address in by.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "check/node_check.h"
#include "gate/gate_tool.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"
#include "support/tool_run.h"

namespace horax {
namespace {

// A list made up from a seed, with the node number each line names: line i
// (from 1, as an editor counts) names 2:5020/(100 + i); 0 for a line that
// names nobody.
struct GeneratedList {
  bool negated = false;
  std::string rules;    // HORAX.LIM
  std::string content;  // OVER.LST
  std::vector<int> nodes;
};

GeneratedList MakeList(unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](const std::vector<std::string>& pool) {
    return pool[std::uniform_int_distribution<std::size_t>(
        0, pool.size() - 1)(random)];
  };
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  GeneratedList list;
  list.negated = chance(40);
  // The prefixes the rules write with; none at all when the list only has
  // its LIST line.
  std::vector<std::string> prefixes;
  for (const char* prefix : {"", "HOLD", "Hold Poll"}) {
    if (chance(50)) prefixes.push_back(prefix);
  }
  list.rules = std::string(list.negated ? "!LIST" : "LIST") + " OVER.LST\r\n";
  for (const std::string& prefix : prefixes) {
    list.rules +=
        (prefix.empty() ? std::string("PREFIX") : "PREFIX " + prefix) +
        "\r\nLIMITALL ALL 60\r\n";
  }

  const std::vector<std::string> kEnds = {"\r\n", "\r\n", "\n", "\r"};
  const std::vector<std::string> kOtherPrefixes = {"HOLD", "Crash", "hold",
                                                   "Hold"};
  std::string previous_end = "\r\n";
  auto add = [&](const std::string& text, int node) {
    std::string end = pick(kEnds);
    // A CR, then an empty line ended by an LF alone, is one line end to an
    // editor: the empty line would not be counted.
    if (previous_end == "\r" && text.empty() && end == "\n") end = "\r\n";
    list.content += text + end;
    list.nodes.push_back(node);
    previous_end = end;
  };
  if (list.negated) add(pick({"All", "all", "ALL"}), 0);
  const int lines = std::uniform_int_distribution<int>(3, 24)(random);
  bool ctrl_z = false;
  for (int i = 0; i < lines; ++i) {
    if (!ctrl_z && i > 0 && chance(4)) {
      // Text behind a Ctrl-Z that neither reads: it begins the next line.
      list.content += "\x1a";
      ctrl_z = true;
    }
    const int node = 100 + static_cast<int>(list.nodes.size()) + 1;
    const std::string n = std::to_string(node);
    const std::string bang = list.negated ? "!" : "";
    std::vector<std::string> words = {bang + "2:5020/" + n + ".0",
                                      bang + "2:5020/" + n, bang + n,
                                      bang + "2:5020/" + n + ".*"};
    const std::string word = pick(words);
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
      case 0:  // as horax writes it, with a prefix of the rules
      case 1:
        add((prefixes.empty() ? std::string() : pick(prefixes)) + " " + word,
            node);
        break;
      case 2:  // with a prefix that may be none of the rules'
        add(pick(kOtherPrefixes) + "  " + word, node);
        break;
      case 3:  // typed by hand
      case 4:
        add(word, node);
        break;
      case 5:  // typed by hand, two words
        add(word + " " + bang + "2:5020/" + n + ".0", node);
        break;
      case 6:  // typed by hand, with a word that is no mask
        add(word + " " + pick({"junk", "; the sysop", "x"}), node);
        break;
      case 7:  // blanks first
        add("   " + word, node);
        break;
      case 8:
        add(pick({"", "  ", "; a comment", "nobody"}), 0);
        break;
      default:  // "All" in a plain list; another entry in a negated one
        if (list.negated) {
          add(" " + word, node);
        } else {
          add(pick({"All", "all"}), 0);
        }
        break;
    }
  }
  // Sometimes the last line is left without its end, as typed.
  if (chance(30) && !list.content.empty() && list.content.back() == '\n') {
    list.content.pop_back();
    if (!list.content.empty() && list.content.back() == '\r') {
      list.content.pop_back();
    }
  }
  return list;
}

TEST(ListReadingE2eTest, CheckAndGateAgreeOnEveryLineOfGeneratedLists) {
  int count = 300;
  if (const char* n = std::getenv("HORAX_GENERATED_NODES")) {
    count = std::atoi(n);
  }
  int entries = 0;
  int passed_over = 0;
  for (int seed = 1; seed <= count; ++seed) {
    GeneratedList list = MakeList(static_cast<unsigned>(seed));
    FakeFileSystem files;
    files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
    files.SetFile("HORAX.LIM", list.rules);
    files.SetFile("OVER.LST", list.content);
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + list.rules + "---\n" +
                 list.content);

    FixedClock clock;
    CheckOptions options;
    options.enforced_lists = {"OVER.LST"};
    NodeCheck check = CheckNode(files, clock, options);
    // The check's verdict on each line: passed over by the gate, or not
    // read at all (behind a Ctrl-Z), or an entry.
    std::vector<bool> read_as_entry(list.nodes.size() + 1, true);
    int unread_from = static_cast<int>(list.nodes.size()) + 1;
    for (const Finding& f : check.findings) {
      if (f.file != "OVER.LST") continue;  // HORAX.LIM's own
      if (f.text.starts_with("horax-gate passes over this line")) {
        read_as_entry[f.line] = false;
      } else if (f.text.starts_with("a Ctrl-Z ends the list")) {
        unread_from = f.line;
      }
    }
    for (std::size_t i = 0; i < list.nodes.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      const int node = list.nodes[i];
      if (node == 0) continue;
      const bool entry = read_as_entry[line] && line < unread_from;
      const std::string address = "2:5020/" + std::to_string(node);
      ToolResult gate =
          RunToolOn(RunGateTool, files, {"OVER.LST", "--", address});
      EXPECT_EQ(gate.code, entry ? kGateRefused : kGateLetIn)
          << "line " << line << ": " << address << "\n"
          << gate.console;
      (entry ? entries : passed_over) += 1;
    }
    if (HasFailure()) break;
  }
  // The lists hold both kinds of lines.
  EXPECT_GT(entries, count);
  EXPECT_GT(passed_over, count / 2);
}

}  // namespace
}  // namespace horax
