// Word operations on blank-separated texts.
#include "text/words.h"

namespace horax {

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void StripComment(Str255& text) {
  std::size_t semicolon = text.find(';');
  if (semicolon != Str255::npos) text.resize(semicolon);
}

void TrimSpaces(Str255& text) { text = Str255(Trimmed(text)); }

void UpperCase(Str255& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

Str255 UpperCased(std::string_view text) {
  Str255 result(text);
  UpperCase(result);
  return result;
}

void DropFirstWord(Str255& text) {
  std::string_view trimmed = Trimmed(text);
  std::size_t blank = trimmed.find(' ');
  text = blank == std::string_view::npos
             ? Str255()
             : Str255(Trimmed(trimmed.substr(blank)));
}

void DropLastWord(Str255& text) {
  std::string_view trimmed = Trimmed(text);
  std::size_t blank = trimmed.rfind(' ');
  text = blank == std::string_view::npos
             ? Str255()
             : Str255(Trimmed(trimmed.substr(0, blank)));
}

Str255 FirstWord(std::string_view text) {
  std::string_view trimmed = Trimmed(text);
  return Str255(trimmed.substr(0, trimmed.find(' ')));
}

Str255 LastWord(std::string_view text) {
  std::string_view trimmed = Trimmed(text);
  std::size_t blank = trimmed.rfind(' ');
  return Str255(blank == std::string_view::npos ? trimmed
                                                : trimmed.substr(blank + 1));
}

}  // namespace horax
