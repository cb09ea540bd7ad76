// The 255-character rule of HORAX's texts: every line read, every setting
// and every composed message keeps its first 255 characters. Texts are plain
// strings; these are the places where the cut is made.
#ifndef HORAX_TEXT_JOIN_H_
#define HORAX_TEXT_JOIN_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace horax {

inline constexpr std::size_t kMaxText = 255;

// The first 255 characters of `text`.
inline std::string Cut255(std::string_view text) {
  return std::string(text.substr(0, kMaxText));
}

// The pieces joined, cut to 255 characters.
inline std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string result;
  for (std::string_view piece : pieces) {
    if (result.size() >= kMaxText) break;
    result.append(piece.substr(0, kMaxText - result.size()));
  }
  return result;
}

}  // namespace horax

#endif  // HORAX_TEXT_JOIN_H_
