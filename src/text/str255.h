// Str255: the texts HORAX stores, joins and compares, at most 255 one-byte
// characters each; storing or joining more keeps the first 255.
#ifndef HORAX_TEXT_STR255_H_
#define HORAX_TEXT_STR255_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace horax {

using Str255 = std::string;

inline constexpr std::size_t kMaxText = 255;

// The first 255 characters of `text`.
inline Str255 Cut255(std::string_view text) {
  return Str255(text.substr(0, kMaxText));
}

// The pieces joined, cut to 255 characters.
inline Str255 Join(std::initializer_list<std::string_view> pieces) {
  Str255 result;
  for (std::string_view piece : pieces) {
    if (result.size() >= kMaxText) break;
    result.append(piece.substr(0, kMaxText - result.size()));
  }
  return result;
}

}  // namespace horax

#endif  // HORAX_TEXT_STR255_H_
