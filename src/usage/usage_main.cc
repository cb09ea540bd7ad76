// horax-usage: the time each address has used and has left.
#include <string>
#include <vector>

#include "platform/native.h"
#include "usage/usage_tool.h"

int main(int argc, char** argv) {
  horax::NativeFileSystem files;
  horax::NativeConsole console;
  horax::NativeClock clock;
  return horax::RunUsageTool(std::vector<std::string>(argv + 1, argv + argc),
                             horax::Platform{files, console, clock});
}
