// What a program that gathers many lines and writes them at once learns
// from a console: its line end, and whether colours show.
#include <gtest/gtest.h>

#include <string>

#include "platform/memory_console.h"
#include "support/test_platform.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_console.h"
#include "support/node_dir.h"
#endif

namespace horax {
namespace {

TEST(ConsoleLinesTest, GatheredLinesEndAsWrittenLinesDo) {
  MemoryConsole memory;
  EXPECT_EQ(memory.WriteLine("one"), kOk);
  EXPECT_EQ(memory.Write(std::string("two") + std::string(memory.LineEnd())),
            kOk);
  EXPECT_EQ(memory.text(), "one\ntwo\n");
  EXPECT_FALSE(memory.ShowsColours());
  RecordingConsole recording;
  EXPECT_EQ(recording.LineEnd(), "\n");
  EXPECT_FALSE(recording.ShowsColours());
}

#ifdef _WIN32
TEST(ConsoleLinesTest, WindowsLinesEndInCrLfAndFilesGetNoColours) {
  NodeDir node;
  HANDLE file = CreateFileA(node.PathOf("OUT.TXT").c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    WindowsConsole console(file);
    EXPECT_FALSE(console.ShowsColours());
    EXPECT_EQ(console.WriteLine("one"), kOk);
    EXPECT_EQ(
        console.Write(std::string("two") + std::string(console.LineEnd())),
        kOk);
  }
  CloseHandle(file);
  EXPECT_EQ(node.Read("OUT.TXT"), "one\r\ntwo\r\n");
}
#endif

}  // namespace
}  // namespace horax
