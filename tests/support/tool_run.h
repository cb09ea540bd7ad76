// One run of a tool (horax-gate, horax-check, horax-session, ...) in
// process, on an in-memory node: its exit code and what it showed.
#ifndef HORAX_TESTS_SUPPORT_TOOL_RUN_H_
#define HORAX_TESTS_SUPPORT_TOOL_RUN_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"

namespace horax {

// The entry of a tool: its arguments without the program name.
using ToolMain = int (*)(const std::vector<std::string>& args,
                         const Platform& platform);

struct ToolResult {
  int code = -1;
  std::string console;
};

// Runs `tool` on `platform`, whose file layer is the in-memory `node` or
// one over it, and returns its exit code. Afterwards the node lock must be
// free and no file of the node open, whatever the tool ended with.
inline int RunToolChecked(ToolMain tool, const FakeFileSystem& node,
                          const Platform& platform,
                          const std::vector<std::string>& args) {
  const int code = tool(args, platform);
  EXPECT_FALSE(node.node_locked()) << "node lock left held";
  EXPECT_EQ(node.open_files(), 0) << "files left open";
  return code;
}

// The same through `files` (the node itself, or a faulty layer on it),
// with a recording console and a FixedClock unless `clock` is given.
inline ToolResult RunToolOn(ToolMain tool, const FakeFileSystem& node,
                            FileSystem& files,
                            const std::vector<std::string>& args,
                            Clock* clock = nullptr) {
  RecordingConsole console;
  FixedClock fixed;
  ToolResult result;
  result.code = RunToolChecked(
      tool, node,
      Platform{files, console, clock != nullptr ? *clock : fixed}, args);
  result.console = console.text();
  return result;
}

inline ToolResult RunToolOn(ToolMain tool, FakeFileSystem& node,
                            const std::vector<std::string>& args,
                            Clock* clock = nullptr) {
  return RunToolOn(tool, node, node, args, clock);
}

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_TOOL_RUN_H_
