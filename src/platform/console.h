// The console: the banner and the messages a run shows to the operator.
#ifndef HORAX_PLATFORM_CONSOLE_H_
#define HORAX_PLATFORM_CONSOLE_H_

#include <string_view>

#include "platform/dos_error.h"

namespace horax {

// Colours of the 16-colour text palette.
inline constexpr int kLightGrey = 7;
inline constexpr int kLightCyan = 11;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

class Console {
 public:
  virtual ~Console() = default;
  [[nodiscard]] virtual DosError Clear() = 0;
  // Sets the foreground colour; the background stays as it is.
  [[nodiscard]] virtual DosError SetColour(int colour) = 0;
  [[nodiscard]] virtual DosError Write(std::string_view text) = 0;
  // Writes the text and a line end.
  [[nodiscard]] virtual DosError WriteLine(std::string_view text) = 0;
  // True when Clear and SetColour show on the screen; false where they do
  // nothing, so that a program with much to print need not ask for colours
  // in vain.
  virtual bool ShowsColours() const { return false; }
  // The line end WriteLine writes, for a program that gathers many lines
  // and writes them at once.
  virtual std::string_view LineEnd() const { return "\n"; }
};

}  // namespace horax

#endif  // HORAX_PLATFORM_CONSOLE_H_
