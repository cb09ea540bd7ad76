// The real console: standard output, coloured only on a terminal.
#ifndef HORAX_PLATFORM_TERMINAL_CONSOLE_H_
#define HORAX_PLATFORM_TERMINAL_CONSOLE_H_

#include "platform/console.h"

namespace horax {

class TerminalConsole final : public Console {
 public:
  // Screen clearing and colours are written as ANSI sequences only when
  // standard output is a terminal and NO_COLOR is not set.
  TerminalConsole();

  DosError Clear() override;
  DosError SetColour(int colour) override;
  DosError Write(std::string_view text) override;
  DosError WriteLine(std::string_view text) override;
  bool ShowsColours() const override { return ansi_; }

 private:
  bool ansi_;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_TERMINAL_CONSOLE_H_
