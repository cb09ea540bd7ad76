// A console that keeps what it is given, for steps whose console lines are
// told to the operator in other words (a dry run, the check of a history
// file).
#ifndef HORAX_PLATFORM_MEMORY_CONSOLE_H_
#define HORAX_PLATFORM_MEMORY_CONSOLE_H_

#include <string>
#include <string_view>

#include "platform/console.h"

namespace horax {

class MemoryConsole final : public Console {
 public:
  DosError Clear() override { return kOk; }
  DosError SetColour(int) override { return kOk; }
  DosError Write(std::string_view text) override {
    text_.append(text);
    return kOk;
  }
  DosError WriteLine(std::string_view text) override {
    text_.append(text);
    text_ += '\n';
    return kOk;
  }

  // Everything written, lines ended by "\n".
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_MEMORY_CONSOLE_H_
