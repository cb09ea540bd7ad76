// horax-check: the node's files as HORAX reads them, and dry runs.
#include <string>
#include <vector>

#include "check/check_tool.h"
#include "platform/native.h"

int main(int argc, char** argv) {
  horax::NativeFileSystem files;
  horax::NativeConsole console;
  horax::NativeClock clock;
  return horax::RunCheckTool(std::vector<std::string>(argv + 1, argv + argc),
                             horax::Platform{files, console, clock});
}
