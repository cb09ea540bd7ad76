/*
 * Checks how text is split into lines and where appending to a file starts. The line tests loop
 * over AtEnd and ReadLine and compare what they collect, first on texts in memory and then on
 * files of the fake file system, where the reader works block by block. The append tests open a
 * prepared file, write to it and compare the whole content afterwards. Where a failure is needed,
 * a faulty file system is wrapped around the fake one, which is then asked directly what was left
 * behind.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"

namespace horax {
namespace {

// Every line up to the end of the readable text.
std::vector<std::string> AllLines(TextReader& reader) {
  std::vector<std::string> lines;
  // AtEnd is asked before each line, so an empty text gives no line rather than one empty line.
  // The bound keeps a reader that never comes to its end from looping forever.
  while (!reader.AtEnd() && lines.size() < 100000) {
    lines.push_back(reader.ReadLine());
  }
  return lines;
}

// Makes line ends and Ctrl-Z visible in failure messages and cuts the result to 80 characters,
// since some cases are thousands of characters long.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "<CR>";
    } else if (c == '\n') {
      out += "<LF>";
    } else if (c == kCtrlZ) {
      out += "<^Z>";
    } else {
      out += c;
    }
  }
  return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

TEST(TextFileTest, LineRules) {
  const std::string a300(300, 'a');
  const std::string a255(255, 'a');
  // Literals are split after \x1a because a hexadecimal escape takes in every hexadecimal digit
  // that follows: in "\x1acd" the letters c and d would become part of the escape. In "a\r\r\nb"
  // the first CR ends "a"; the next character is no LF, so the second CR, with its LF, ends an
  // empty line.
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},  // a last line without line end
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n\nb\r\n", {"a", "\nb"}},  // only the LF right after the CR goes
      {"one\ntwo\nthree\n", {"one\ntwo\nthree\n"}},  // LF only: one line
      {"a\n\rb", {"a\n", "b"}},
      {"one\r\n\x1a"
       "hidden\r\n",
       {"one"}},
      {"ab\x1a"
       "cd\r\nef\r\n",
       {"ab"}},
      {"\x1a"
       "hidden",
       {}},
      {"ab\r\x1a", {"ab"}},
      {"a\tb \r\n", {"a\tb "}},  // tabs and blanks stay
      {a300 + "\r\nnext\r\n", {a255, "next"}},
      {a300 + "\rnext", {a255, "next"}},
      {a300 + "\x1a"
              "next",
       {a255}},
      {a255 + "\r\n", {a255}},
      {a255 + "b\r\nc", {a255, "c"}},
      {std::string(200, 'x') + "\n" + std::string(200, 'y') + "\r\nz",
       {std::string(200, 'x') + "\n" + std::string(54, 'y'), "z"}},
  };
  for (const auto& c : cases) {
    // A reader made from a text holds all of it from the start and needs no file system; without a
    // second argument it follows the DOS rule.
    TextReader reader(c.text);
    EXPECT_EQ(AllLines(reader), c.lines)
        << "text «" << Printable(c.text) << "»";
    // ReadLine stops in front of a Ctrl-Z without consuming it, so the end stays the end however
    // often it is asked for.
    EXPECT_TRUE(reader.AtEnd()) << "text «" << Printable(c.text) << "»";
  }
}

// Lines as the operator typed them: CR LF, LF or CR each end one line, in
// any mix; the 255-character rule and the Ctrl-Z stay.
TEST(TextFileTest, AnyLineEndEndsALineWhereAsked) {
  const std::string a300(300, 'a');
  const struct {
    std::string text;
    std::vector<std::string> lines;
    // What line_ended() must say after the last line: false only where the text stops without a
    // line end or Ctrl-Z.
    bool last_ended;
  } cases[] = {
      {"one\ntwo\nthree\n", {"one", "two", "three"}, true},
      {"one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}, false},
      {"a\n\rb", {"a", "", "b"}, false},  // LF, then CR: two ends
      {"a\r\n\nb\n", {"a", "", "b"}, true},
      {"\n\n", {"", ""}, true},
      {"ab\n\x1a"
       "cd\n",
       {"ab"},
       true},
      {a300 + "\nnext\n", {std::string(255, 'a'), "next"}, true},
  };
  for (const auto& c : cases) {
    TextReader reader(c.text, LineEnds::kAny);
    std::vector<std::string> lines;
    bool ended = false;
    while (!reader.AtEnd() && lines.size() < 100) {
      lines.push_back(reader.ReadLine());
      // Has to be asked right after ReadLine, since each call sets the flag anew; after the loop
      // it holds the answer for the last line.
      ended = reader.line_ended();
    }
    EXPECT_EQ(lines, c.lines) << "text «" << Printable(c.text) << "»";
    EXPECT_EQ(ended, c.last_ended) << "text «" << Printable(c.text) << "»";
  }
  // Across the reader's blocks of a file, an LF at the start of a block
  // after a CR at the end of the one before is one line end.
  FakeFileSystem files;
  // 16383 characters and the CR fill the first block of 16384 bytes, so the LF is the first byte
  // of the second. If it were not taken with the CR, an empty line would appear before "next".
  const std::string first(16383, 'x');
  files.SetFile("L.LST", first + "\r\nnext\nlast");
  FileHandle f = kNoFile;
  ASSERT_EQ(files.Open("L.LST", OpenMode::kReadOnly, &f), kOk);
  TextReader reader(files, f, LineEnds::kAny);
  EXPECT_EQ(AllLines(reader),
            (std::vector<std::string>{std::string(255, 'x'), "next", "last"}));
  EXPECT_EQ(files.Close(f), kOk);
}

TEST(TextFileTest, ReadLineAtTheEndGivesEmptyText) {
  TextReader reader(
      "x\x1a"
      "y");
  EXPECT_EQ(reader.ReadLine(), "x");
  EXPECT_TRUE(reader.AtEnd());
  // The Ctrl-Z is still the next character, so the line is empty and the "y" behind it is never
  // reached.
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.AtEnd());
}

// Whether each line had its end: a CR or a Ctrl-Z, never the end of the
// text, which a line still being appended stops at.
TEST(TextFileTest, LineEndedTellsALineCutByTheEndOfTheText) {
  // Far longer than the 255 characters kept: the flag must tell how the whole line ended, not that
  // its text was cut.
  const std::string long_line(20000, 'l');
  const struct {
    std::string text;
    std::vector<bool> ended;
  } cases[] = {
      {"a\r\nb\r\n", {true, true}},
      {"a\r\n 2:5020/3", {true, false}},
      {"a\r", {true}},
      {"a\x1a", {true}},
      {"a", {false}},
      {long_line + "\r\n" + long_line, {true, false}},
      {long_line, {false}},
  };
  for (const auto& c : cases) {
    TextReader reader(c.text);
    std::vector<bool> ended;
    while (!reader.AtEnd()) {
      reader.ReadLine();
      ended.push_back(reader.line_ended());
    }
    EXPECT_EQ(ended, c.ended) << "text «" << Printable(c.text) << "»";
  }
}

// A file is read in blocks; lines and line ends that straddle a block border
// read as any other.
TEST(TextFileTest, LinesAcrossReadBlocks) {
  // Has to match the size of the blocks the reader fetches; with another value the cases below
  // would no longer meet a block border.
  const std::size_t kBlock = 16384;
  // The lines of the "short line across the border" case: each of the kBlock - 2 CRs ends an empty
  // line, then "ab" fills the first block and "c" begins the second.
  std::vector<std::string> empties(kBlock - 2, "");
  empties.push_back("abc");
  empties.push_back("d");
  // The second case fills the block exactly: 3 characters for "a" and its line end, kBlock - 5 for
  // the long line and 2 for its CR LF, so "b" opens the next block.
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR at the end of a block, LF in the next",
       std::string(kBlock - 1, 'x') + "\r\nb\r\n",
       {std::string(255, 'x'), "b"}},
      {"CR LF just before the border",
       "a\r\n" + std::string(kBlock - 5, 'x') + "\r\nb",
       {"a", std::string(255, 'x'), "b"}},
      {"short line across the border",
       std::string(kBlock - 2, '\r') + "abc\r\nd", empties},
      {"Ctrl-Z first in the second block",
       std::string(kBlock - 2, 'y') + "\r\n\x1a"
                                      "hidden",
       {std::string(255, 'y')}},
      {"long line over two blocks",
       std::string(kBlock + 100, 'z') + "\r\nnext",
       {std::string(255, 'z'), "next"}},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    files.SetFile("F.TXT", c.content);
    FileHandle file = kNoFile;
    ASSERT_EQ(files.Open("F.TXT", OpenMode::kReadOnly, &file), kOk);
    TextReader reader(files, file);
    EXPECT_EQ(AllLines(reader), c.lines) << c.what;
    // Reaching the end of the file is not an error, even when the last read brings fewer bytes
    // than were asked for.
    EXPECT_EQ(reader.error(), kOk) << c.what;
  }
}

TEST(TextFileTest, FailedReadEndsTheText) {
  std::string block;
  // Lines of 8 bytes, 2048 of them, make exactly one block, so the text "more" can only come with
  // the second read.
  for (int i = 0; i < 2048; ++i) block += "abcdef\r\n";  // 16384 bytes
  ASSERT_EQ(block.size(), 16384u);
  // When the first read fails there is no line at all; when the second fails, the 2048 lines of
  // the first block are still given and only "more" is lost.
  for (int nth : {1, 2}) {
    FakeFileSystem fake;
    fake.SetFile("F.TXT", block + "more\r\n");
    FaultyFileSystem files(fake);
    files.FailOn(FileOp::kRead, "F.TXT", kAccessDenied, nth);
    FileHandle file = kNoFile;
    ASSERT_EQ(files.Open("F.TXT", OpenMode::kReadOnly, &file), kOk);
    TextReader reader(files, file);
    std::vector<std::string> lines = AllLines(reader);
    EXPECT_EQ(lines.size(), nth == 1 ? 0u : 2048u) << "read " << nth;
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), "abcdef");
    }
    EXPECT_EQ(reader.error(), kAccessDenied) << "read " << nth;
    // The reader remembers that it is exhausted, so asking again starts no further read.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(files.injected(), 1) << "the failed read is not repeated";
  }
}

TEST(TextFileTest, AppendStartsAtTheEndOrAtTheFirstCtrlZOfTheLast128Bytes) {
  // These lengths put the mark on either side of the window's edge. A Ctrl-Z with 127 characters
  // behind it is the first of the last 128 bytes and is found; with 128 behind it, it lies just
  // outside and stays in the file as an ordinary byte.
  const std::string b127(127, 'b');
  const std::string b128(128, 'b');
  const std::string x300(300, 'x');
  const struct {
    std::string before;
    std::string after;  // once "NEW" is written
  } cases[] = {
      {"", "NEW"},
      {"abc\r\n", "abc\r\nNEW"},
      {"abc\r\n\x1a", "abc\r\nNEW"},
      {"abc\x1a\x1a", "abcNEW"},
      {"ab\x1a"
       "cd\r\n",
       "abNEW"},
      {"\x1a" + b127, "NEW"},                  // first of the last 128
      {"\x1a" + b128, "\x1a" + b128 + "NEW"},  // 129th from the end
      {"a\x1a" + b128 + "\x1a", "a\x1a" + b128 + "NEW"},
      {x300 + "\x1a" + "yy", x300 + "NEW"},
      {x300 + "\x1a" + b127, x300 + "NEW"},
      {x300, x300 + "NEW"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    files.SetFile("HORAX.LOG", c.before);
    FileHandle file = kNoFile;
    // The name is in lower case though the file was set up in upper case; both must lead to the
    // same file.
    ASSERT_EQ(OpenForAppend(files, "horax.log", OpenMode::kOpenOrCreate, &file),
              kOk);
    // OpenForAppend leaves the position at the end of the text, so the write needs no seek of its
    // own.
    ASSERT_EQ(files.Write(file, "NEW"), kOk);
    ASSERT_EQ(files.Close(file), kOk);
    EXPECT_EQ(files.GetFile("HORAX.LOG"), c.after)
        << "before «" << Printable(c.before) << "»";
  }
}

TEST(TextFileTest, AppendCreatesAMissingFileOnlyWhenAskedTo) {
  FakeFileSystem files;
  FileHandle file = kNoFile;
  EXPECT_EQ(OpenForAppend(files, "NEW.LOG", OpenMode::kReadWrite, &file),
            kFileNotFound);
  // The handle is handed over only as the last step, so a failed open leaves the caller's variable
  // unchanged.
  EXPECT_EQ(file, kNoFile);
  EXPECT_FALSE(files.HasFile("NEW.LOG"));

  // A file just created has size 0, so there is no tail to search for a Ctrl-Z.
  ASSERT_EQ(OpenForAppend(files, "NEW.LOG", OpenMode::kOpenOrCreate, &file),
            kOk);
  ASSERT_EQ(files.Write(file, "x\r\n"), kOk);
  ASSERT_EQ(files.Close(file), kOk);
  EXPECT_EQ(files.GetFile("NEW.LOG"), "x\r\n");
}

TEST(TextFileTest, FailedAppendLeavesNothingOpenAndTheFileAsItWas) {
  // The Ctrl-Z at the end is needed: OpenForAppend truncates only when it has found a mark, so
  // without one the kTruncate case would not fail.
  const std::string before = "old\r\n\x1a";
  for (FileOp op : {FileOp::kOpen, FileOp::kSize, FileOp::kSeek, FileOp::kRead,
                    FileOp::kTruncate}) {
    FakeFileSystem fake;
    fake.SetFile("HORAX.LOG", before);
    FaultyFileSystem files(fake);
    files.FailOn(op, "HORAX.LOG", kDiskFull);
    FileHandle file = 7;
    EXPECT_EQ(OpenForAppend(files, "HORAX.LOG", OpenMode::kOpenOrCreate, &file),
              kDiskFull)
        << "op " << static_cast<int>(op);
    // Asked of the fake file system itself: whichever step failed after the open, the handle must
    // have been closed on the way out.
    EXPECT_EQ(fake.open_files(), 0) << "op " << static_cast<int>(op);
    // Truncating is the only step that changes an existing file, and it comes last, so an earlier
    // failure leaves the Ctrl-Z in place.
    EXPECT_EQ(fake.GetFile("HORAX.LOG"), before)
        << "op " << static_cast<int>(op);
  }
}

}  // namespace
}  // namespace horax
