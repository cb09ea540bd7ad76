// The real console on Windows: standard output, coloured only on a console.
#ifndef HORAX_PLATFORM_WINDOWS_CONSOLE_H_
#define HORAX_PLATFORM_WINDOWS_CONSOLE_H_

#include "platform/console.h"

namespace horax {

class WindowsConsole final : public Console {
 public:
  // Standard output. Screen clearing and colours go through the console
  // functions only when it is a console and NO_COLOR is not set; lines end
  // in CR LF. A run started without any standard output (by a program
  // running as a service, say) has nowhere to show its lines: they are
  // dropped, and the run goes on.
  WindowsConsole();
  // The same on `output`, a Win32 handle.
  explicit WindowsConsole(void* output);

  DosError Clear() override;
  DosError SetColour(int colour) override;
  DosError Write(std::string_view text) override;
  DosError WriteLine(std::string_view text) override;
  bool ShowsColours() const override { return colour_; }
  std::string_view LineEnd() const override { return "\r\n"; }

 private:
  void* output_;  // null when there is no standard output
  bool colour_;
  unsigned short background_ = 0;  // the attribute bits above the foreground
};

}  // namespace horax

#endif  // HORAX_PLATFORM_WINDOWS_CONSOLE_H_
