// horax-month: closes a month of a HORAX node in one step.
#include <string>
#include <vector>

#include "month/month_tool.h"
#include "platform/native.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  horax::NativeFileSystem files(horax::MonthNodeDirectory(args));
  horax::NativeConsole console;
  horax::NativeClock clock;
  return horax::RunMonthTool(args, horax::Platform{files, console, clock});
}
