// Splits the host's arguments into DOS command-line words.
#include "platform/command_line.h"

#include <string_view>

namespace horax {

// Words never span two arguments, since each argument is scanned by itself.
std::vector<std::string> CommandLineWords(int argc, const char* const* argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::size_t pos = 0;
    while (pos < arg.size()) {
      std::size_t start = arg.find_first_not_of(' ', pos);
      if (start == std::string_view::npos) break;
      std::size_t end = arg.find(' ', start);
      if (end == std::string_view::npos) end = arg.size();
      words.emplace_back(arg.substr(start, end - start));
      // This is the blank that ended the word; the next search skips it and its neighbours: in "a
      // b", pos becomes 1 and start 3.
      pos = end;
    }
  }
  return words;
}

}  // namespace horax
