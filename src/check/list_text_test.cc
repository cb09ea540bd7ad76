/*
 * Feeds list contents to ListTextOf, which splits text held in memory, and to ReadListText, which
 * first opens a file, and compares the lines, findings and error that come back. The table of the
 * first test gives all findings of each content in full, so an extra or reordered one fails as a
 * wrong one does. The second test covers what needs a file: the errors for a missing name and a
 * directory, and that no handle stays open.
 */
#include "check/list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_file_system.h"

namespace horax {
namespace {

// The lines of a list as the gate reads them, ended as typed, and the
// warnings about what horax or the gate takes otherwise than typed, each at
// its line as an editor counts lines.
TEST(ListTextTest, LinesAsTypedAndWhatIsReadOtherwise) {
  // Follows the count where there is one: "a\nb\n" yields a single finding at the first LF line
  // that speaks of 1 more, not one finding per line.
  const std::string kLf =
      ": horax-gate reads it as a line, but horax, looking for an entry "
      "before it adds one, reads it and the next line as one and may add the "
      "entry again; convert the file with unix2dos";
  const std::string kUnended =
      "the last line has no line end: horax writes the next entry it adds "
      "onto the end of this line, as part of it; end the line";
  const std::string kCtrlZText =
      "a Ctrl-Z ends the list: horax-gate reads nothing after it";
  struct Case {
    std::string content;
    std::vector<std::string> lines;
    std::vector<std::pair<int, std::string>> findings;
  };
  const Case cases[] = {
      {"", {}, {}},
      {" 1:2/3.0\r\n 1:2/4.0\r\n", {" 1:2/3.0", " 1:2/4.0"}, {}},
      {"All\r\n !1:2/3.0\r\n\x1a", {"All", " !1:2/3.0"}, {}},
      {"a\nb\n",
       {"a", "b"},
       {{1, "this line ends in LF without CR (as do 1 more lines)" + kLf}}},
      {"a\r\nb\nc\r\n",
       {"a", "b", "c"},
       {{2, "this line ends in LF without CR" + kLf}}},
      {"a\rb\r\r\nc\n",
       {"a", "b", "", "c"},
       {{4, "this line ends in LF without CR" + kLf}}},
      {"a\r\nb", {"a", "b"}, {{2, kUnended}}},
      {"a\r\n   ", {"a", "   "}, {}},
      {"a\r\nb\x1a", {"a", "b"}, {{2, kUnended}}},
      {"a\r\n\x1a c\r\n", {"a"}, {{2, kCtrlZText}}},
      {"a\nb\x1a\r\nc",
       {"a", "b"},
       {{1, "this line ends in LF without CR" + kLf},
        {2, kUnended},
        {2, kCtrlZText}}},
      {std::string(300, '7') + "\n1",
       {std::string(255, '7'), "1"},
       {{1, "this line ends in LF without CR" + kLf}, {2, kUnended}}},
  };
  for (const Case& c : cases) {
    ListText text = ListTextOf("X.LST", c.content);
    EXPECT_EQ(text.lines, c.lines) << c.content;
    std::vector<std::pair<int, std::string>> findings;
    for (const Finding& f : text.findings) {
      EXPECT_EQ(f.file, "X.LST");
      EXPECT_EQ(f.severity, Severity::kWarning);
      findings.emplace_back(f.line, f.text);
    }
    EXPECT_EQ(findings, c.findings) << c.content;
  }
}

TEST(ListTextTest, ReadsTheFileOrTellsWhyNot) {
  FakeFileSystem files;
  files.SetFile("OVER.LST", "a\nb\r\n");
  files.AddDirectory("DIR");
  ListText text = ReadListText(files, "over.lst");
  EXPECT_EQ(text.error, kOk);
  EXPECT_EQ(text.lines, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(text.findings.size(), 1u);
  // The finding keeps the name as it was asked for, not as the file was stored.
  EXPECT_EQ(text.findings[0].file, "over.lst");
  EXPECT_EQ(ReadListText(files, "NONE.LST").error, kFileNotFound);
  EXPECT_EQ(ReadListText(files, "DIR").error, kAccessDenied);
  EXPECT_EQ(files.open_files(), 0);
}

}  // namespace
}  // namespace horax
