/*
 * Runs CommandLineWords over a table of argument lists and compares the words it gives, among them
 * empty arguments, runs of blanks and a tab.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horax {
namespace {

TEST(CommandLineTest, WordsAreTheBlankSeparatedPiecesOfTheArguments) {
  const struct {
    std::vector<const char*> args;  // after the program name
    std::vector<std::string> words;
  } cases[] = {
      {{}, {}},
      {{"7"}, {"7"}},
      {{"RESET"}, {"RESET"}},
      {{"/?", "x"}, {"/?", "x"}},
      {{""}, {}},
      {{"   "}, {}},
      {{"", "7"}, {"7"}},
      {{" 7 "}, {"7"}},
      {{"a b"}, {"a", "b"}},
      {{"a  b", "c"}, {"a", "b", "c"}},
      {{"a\tb"}, {"a\tb"}},  // a tab is no blank
  };
  for (const auto& c : cases) {
    // The program name fills argv[0], which CommandLineWords skips; without it the first argument
    // of a case would be lost.
    std::vector<const char*> argv{"horax"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string shown;
    // The quotes make blanks and empty arguments visible in a failure message.
    for (const char* a : c.args) shown += std::string("«") + a + "» ";
    EXPECT_EQ(CommandLineWords(static_cast<int>(argv.size()), argv.data()),
              c.words)
        << shown;
  }
}

}  // namespace
}  // namespace horax
