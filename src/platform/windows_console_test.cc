#include "platform/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/node_dir.h"

namespace horax {
namespace {

// Colours and clearing on a console are checked with the real program on
// the terminal that wine gives it (tests/windows/console_wine_test.sh);
// here the output goes elsewhere.

TEST(WindowsConsoleTest, RedirectedOutputGetsTheTextsWithCrLf) {
  NodeDir node;
  HANDLE file = CreateFileA(node.PathOf("OUT.TXT").c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  _putenv("NO_COLOR=");  // unset: a file gets no colours anyway
  {
    WindowsConsole console(file);
    EXPECT_EQ(console.Clear(), kOk);
    EXPECT_EQ(console.SetColour(kYellow), kOk);
    EXPECT_EQ(console.Write("HORAX "), kOk);
    EXPECT_EQ(console.SetColour(kLightGrey), kOk);
    EXPECT_EQ(console.WriteLine("0.90"), kOk);
    EXPECT_EQ(console.WriteLine(""), kOk);
  }
  CloseHandle(file);
  EXPECT_EQ(node.Read("OUT.TXT"), "HORAX 0.90\r\n\r\n");
}

TEST(WindowsConsoleTest, WithoutStandardOutputLinesAreDropped) {
  WindowsConsole console(nullptr);
  EXPECT_EQ(console.Clear(), kOk);
  EXPECT_EQ(console.SetColour(kWhite), kOk);
  EXPECT_EQ(console.Write("nowhere"), kOk);
  EXPECT_EQ(console.WriteLine("nowhere"), kOk);
}

TEST(WindowsConsoleTest, FailedWritesGiveDosErrorNumbers) {
  // A pipe whose reader is gone: the write came back short.
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  CloseHandle(read_end);
  WindowsConsole piped(write_end);
  EXPECT_EQ(piped.WriteLine("lost"), kDiskFull);
  CloseHandle(write_end);

  // A handle closed under the console: the file is not open.
  NodeDir node;
  HANDLE file = CreateFileA(node.PathOf("OUT.TXT").c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  WindowsConsole closed(file);
  EXPECT_EQ(closed.Write("lost"), kFileNotOpen);
}

}  // namespace
}  // namespace horax
