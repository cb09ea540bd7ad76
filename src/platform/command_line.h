// The command line as DOS hands it over: words separated by blanks.
#ifndef HORAX_PLATFORM_COMMAND_LINE_H_
#define HORAX_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace horax {

// The blank-separated words of the arguments after the program name; an
// argument with blanks inside gives several words, an empty one none.
std::vector<std::string> CommandLineWords(int argc, const char* const* argv);

}  // namespace horax

#endif  // HORAX_PLATFORM_COMMAND_LINE_H_
