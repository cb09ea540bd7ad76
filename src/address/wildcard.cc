// Star and question-mark matching without exponential backtracking.
#include "address/wildcard.h"

#include "text/words.h"

namespace horax {

int WildcardCompare(std::string_view pattern, std::string_view text) {
  return WildcardMatch(UpToZero(pattern), UpToZero(text)) ? 0 : 1;
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  // Greedy matching that only ever returns to the latest star: whatever an
  // earlier star would take instead, the latest star can take as well.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace horax
