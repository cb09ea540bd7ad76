/*
 * Checks the wording of the refusal and when it is given. Expected lines are built round the
 * command part, which is where the cases differ.
 */
#include "runtime/node_owner.h"

#include <gtest/gtest.h>

#include "support/fake_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// With no arguments nothing follows the program name. T-HIST.$01 is quoted for its $, "it's" for
// its quote, and the empty argument so that it stays visible.
TEST(NodeOwnerTest, TheLineSaysAsWhomToRunTheCommand) {
  const struct {
    std::vector<std::string> args;
    const char* command;
  } cases[] = {
      {{}, "horax"},
      {{"RESET"}, "horax RESET"},
      {{"--account", "1", "2:5020/1000", "60", "in"},
       "horax --account 1 2:5020/1000 60 in"},
      {{"T-HIST.$01", "it's"}, "horax 'T-HIST.$01' 'it'\\''s'"},
      {{""}, "horax ''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ForeignNodeLine("ftn", "horax", c.args),
              std::string("The node directory belongs to ftn: run this as ftn, "
                          "not as root (runuser -u ftn -- ") +
                  c.command + "); nothing was changed.")
        << c.command;
  }
}

TEST(NodeOwnerTest, OnlyAForeignNodeIsRefused) {
  FakeFileSystem files;
  RecordingConsole console;
  FixedClock clock;
  EXPECT_FALSE(
      RefusesForeignNode(Platform{files, console, clock}, "horax", {"STAT"}));
  EXPECT_EQ(console.text(), "");
  // The same call is now refused, so the owner alone decides.
  files.set_foreign_node_owner("ftn");
  EXPECT_TRUE(
      RefusesForeignNode(Platform{files, console, clock}, "horax", {"STAT"}));
  EXPECT_EQ(console.text(), ForeignNodeLine("ftn", "horax", {"STAT"}) + "\n");
  // Refusing must leave the directory as it was.
  EXPECT_TRUE(files.FileNames().empty());
}

}  // namespace
}  // namespace horax
