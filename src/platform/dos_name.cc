// DOS names: separators, blanks, the 79-character cut and letter case.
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

std::string DosNameKey(std::string_view name) {
  std::string key = NormalizeDosName(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace horax
