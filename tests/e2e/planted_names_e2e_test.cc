// What another user may plant in a directory HORAX writes: a link, or a
// file of its own, under every name a program writes or makes there (its
// files, their temporaries, the lock's file). Whatever is planted, no
// program writes outside the files it means: what a link points to and a
// file planted at a temporary's name are never written through, and a run
// that ends with 0 has done its work. Links need POSIX; the Windows round
// plants files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/node_dir.h"

namespace horax {
namespace {

constexpr NodeAddress kRemote{2, 5020, 1000, 0};
constexpr const char* kPlanted = "planted by another user\r\n";

// A node whose run adds to every kind of file: a plain list, a negated
// list, the flag, the log and HORAX.DAT.
void PrepareNode(const NodeDir& node) {
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "FLAG LIMITS.FLG",
                               "LOG HORAX.LOG"}));
  node.Write("HORAX.LIM",
             Dos({"LIST OVER.LST", "LIMITALL ALL 60", "!LIST NEG.LST",
                  "LIMITIN 1000 60", "LIST GROUP.LST", "GROUPALL 2:*/*.* 60"}));
  node.Write("T-HIST.$01",
             HistoryBytes({SessionBytes(kRemote, 61, kFlagInbound)}));
  node.Write("HORAX.DAT", TotalsBytes({{{2, 5030, 7, 0}, 600, 0, 600}}));
}

struct Writer {
  const char* what;
  std::vector<std::string> args;   // the program's path first
  std::vector<std::string> names;  // what it writes or makes in the node
  // Of those, the files it replaces whole or deletes by design.
  std::vector<std::string> replaced;
};

std::vector<Writer> Writers() {
  const std::string horax = HoraxBinary();
  return {
      {"a run",
       {horax, "1"},
       {"HORAX.DAT", "HORAX.LOG", "OVER.LST", "NEG.LST", "NEG.LS$", "GROUP.LST",
        "LIMITS.FLG", "LIMITS.FL$", "HORAX.LCK"},
       {}},
      {"STAT",
       {horax, "STAT"},
       {"HORAX.STA", "HORAX.ST$", "HORAX.LCK"},
       {"HORAX.STA"}},
      {"RESET",
       {horax, "RESET"},
       {"OVER.LST", "NEG.LST", "NEG.LS$", "HORAX.LOG", "HORAX.LCK"},
       {"OVER.LST", "NEG.LST"}},
      {"horax-session",
       {HORAX_SESSION_BINARY_PATH, "T-HIST.$01", "2:5020/7", "60", "in"},
       {"T-HIST.$01"},
       {}},
      {"horax-month",
       {HORAX_MONTH_BINARY_PATH, "--month", "2026-01"},
       {"HORAX.STA", "HORAX.ST$", "stat-2026-01.sta", "log-2026-01.log",
        "HORAX.LOG", "OVER.LST", "NEG.LST", "NEG.LS$", "HORAX.LCK"},
       {"HORAX.STA", "HORAX.LOG", "OVER.LST", "NEG.LST"}},
      {"horax-usage --html",
       {HORAX_USAGE_BINARY_PATH, "--html", "PAGE.HTM"},
       {"PAGE.HTM", "HORAX.LCK"},
       {"PAGE.HTM"}},
  };
}

// The files of a directory and their bytes.
std::vector<std::pair<std::string, std::string>> Contents(const NodeDir& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : dir.List()) {
    files.emplace_back(name, dir.Read(name));
  }
  return files;
}

// A file planted at each name in turn: one at a temporary's name goes (it
// is taken for one a run that died left); one the program writes is added
// to, left alone or replaced whole as the program does with its own file,
// never emptied or written over in place.
TEST(PlantedNamesE2eTest, AFilePlantedAtAnyNameIsNeverWrittenThrough) {
  for (const Writer& w : Writers()) {
    for (const std::string& name : w.names) {
      NodeDir node;
      PrepareNode(node);
      const bool temporary = name.back() == '$';
      if (!temporary && node.Exists(name)) continue;  // it is the file
      node.Write(name, kPlanted);
      RunResult r = RunProcess(node.path(), w.args);
      const std::string what = std::string(w.what) + ", " + name;
      const bool replaced = std::find(w.replaced.begin(), w.replaced.end(),
                                      name) != w.replaced.end();
      if (temporary) {
        EXPECT_FALSE(node.Exists(name)) << what;
      } else if (!replaced && node.Exists(name)) {
        const std::string now = node.Read(name);
        EXPECT_EQ(now.substr(0, std::string(kPlanted).size()), kPlanted)
            << what << ": the planted file was emptied or written over";
      }
      EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1)
          << what << ": " << r.console;
    }
  }
}

#ifndef _WIN32
// A link at each name in turn, to a file outside the node and to a name
// where nothing is: nothing outside changes or comes into being.
TEST(PlantedNamesE2eTest, ALinkAtAnyNameIsNeverWrittenThrough) {
  for (const Writer& w : Writers()) {
    for (const std::string& name : w.names) {
      for (bool dangling : {false, true}) {
        NodeDir node;
        NodeDir outside;
        PrepareNode(node);
        outside.Write("TARGET", kPlanted);
        const std::string target =
            outside.PathOf(dangling ? "NOTHING" : "TARGET");
        std::filesystem::remove(node.PathOf(name));
        std::filesystem::create_symlink(target, node.PathOf(name));
        const auto before = Contents(outside);
        RunResult r = RunProcess(node.path(), w.args);
        const std::string what = std::string(w.what) + ", " + name +
                                 (dangling ? " (dangling)" : "") + ": " +
                                 r.console;
        EXPECT_EQ(Contents(outside), before) << what;
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << what;
        // A run that says it is done has made the file it means, or
        // replaced the link by it, or left a link it only had to remove,
        // or kept the month under the next free name.
        if (r.exit_code == 0 &&
            std::filesystem::is_symlink(node.PathOf(name))) {
          EXPECT_TRUE(name.back() == '$' || name == "HORAX.LCK" ||
                      name == "LIMITS.FLG" || name == "NEG.LST" ||
                      name == "HORAX.LOG" || name.starts_with("stat-") ||
                      name.starts_with("log-"))
              << what << ": ended with 0 and its file is still a link";
        }
      }
    }
  }
}
#endif

}  // namespace
}  // namespace horax
