// DOS names: separators, blanks and the 79-character cut.
#include "platform/dos_name.h"

#include <algorithm>

namespace horax {

std::string NormalizeDosName(std::string_view name) {
  name = name.substr(0, kMaxDosName);
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = name.find_last_not_of(' ');
  std::string result(name.substr(first, last - first + 1));
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

}  // namespace horax
