// Standard output as the console, with the console functions on a console.
#include "platform/windows_console.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace horax {
namespace {

DosError ConsoleError() {
  // Reads the calling thread's last error, so it must be called straight after the function that
  // failed, before another call can overwrite it.
  return GetLastError() == ERROR_INVALID_HANDLE ? kFileNotOpen : kDiskFull;
}

void* StandardOutput() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetStdHandle gives null when there is no standard output and INVALID_HANDLE_VALUE when it
  // fails; both become null, the one value the class tests for.
  return output == INVALID_HANDLE_VALUE ? nullptr : output;
}

}  // namespace

WindowsConsole::WindowsConsole() : WindowsConsole(StandardOutput()) {}

WindowsConsole::WindowsConsole(void* output) : output_(output) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // The order matters: the null test comes first, and info is filled in last, so it may be read
  // only when colour_ is true.
  colour_ = output_ != nullptr && GetConsoleMode(output_, &mode) != 0 &&
            std::getenv("NO_COLOR") == nullptr &&
            GetConsoleScreenBufferInfo(output_, &info) != 0;
  // The palette numbers of console.h are the PC's attribute values, the
  // foreground in the low four bits; the background is left as it was.
  if (colour_) background_ = info.wAttributes & 0xFFF0;
}

DosError WindowsConsole::Clear() {
  if (!colour_) return kOk;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return ConsoleError();
  // Counts the whole screen buffer, not just the visible window: 80 columns by 300 rows make 24000
  // cells.
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y;
  COORD home{0, 0};
  DWORD done = 0;
  if (!FillConsoleOutputCharacterA(output_, ' ', cells, home, &done) ||
      !FillConsoleOutputAttribute(output_, info.wAttributes, cells, home,
                                  &done) ||
      !SetConsoleCursorPosition(output_, home)) {
    return ConsoleError();
  }
  return kOk;
}

DosError WindowsConsole::SetColour(int colour) {
  if (!colour_) return kOk;
  // Only the low four bits of colour count: over a background of 0x10, colour 7 gives 0x17, and so
  // does 23.
  WORD attributes = static_cast<WORD>(background_ | (colour & 0x0F));
  if (!SetConsoleTextAttribute(output_, attributes)) return ConsoleError();
  return kOk;
}

DosError WindowsConsole::Write(std::string_view text) {
  if (output_ == nullptr) return kOk;
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(output_, text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr)) {
      return ConsoleError();
    }
    // A write that succeeds without taking a byte would otherwise repeat this loop for ever.
    if (written == 0) return kDiskFull;
    text.remove_prefix(written);
  }
  return kOk;
}

DosError WindowsConsole::WriteLine(std::string_view text) {
  // Text and line end are joined first so that they go out in one Write.
  std::string line(text);
  line += "\r\n";
  return Write(line);
}

}  // namespace horax
