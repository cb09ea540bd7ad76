// Word operations on blank-separated texts.
#include "text/words.h"

namespace horax {

// The result points into `text` and copies nothing, so it is valid only as long as the characters
// behind it.
std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // Covers the empty text too; past this line a last character that is no blank surely exists.
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void StripComment(std::string& text) {
  std::size_t semicolon = text.find(';');
  if (semicolon != std::string::npos) text.resize(semicolon);
}

// The view points into `text` itself, so it is copied to a new string before `text` is replaced.
void TrimSpaces(std::string& text) { text = std::string(Trimmed(text)); }

void UpperCase(std::string& text) {
  for (char& c : text) {
    // Compares plain ranges, so the result does not depend on the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string UpperCased(std::string_view text) {
  std::string result(text);
  UpperCase(result);
  return result;
}

void DropFirstWord(std::string& text) {
  std::string_view trimmed = Trimmed(text);
  std::size_t blank = trimmed.find(' ');
  text = blank == std::string_view::npos
             ? std::string()
             : std::string(Trimmed(trimmed.substr(blank)));
}

void DropLastWord(std::string& text) {
  std::string_view trimmed = Trimmed(text);
  std::size_t blank = trimmed.rfind(' ');
  // The part before the last blank may itself end in blanks: "a  b" leaves "a ", which the second
  // trim makes "a".
  text = blank == std::string_view::npos
             ? std::string()
             : std::string(Trimmed(trimmed.substr(0, blank)));
}

std::string FirstWord(std::string_view text) {
  std::string_view trimmed = Trimmed(text);
  // For a single word, find gives npos and substr takes the whole text.
  return std::string(trimmed.substr(0, trimmed.find(' ')));
}

std::string LastWord(std::string_view text) {
  std::string_view trimmed = Trimmed(text);
  std::size_t blank = trimmed.rfind(' ');
  return std::string(
      blank == std::string_view::npos ? trimmed : trimmed.substr(blank + 1));
}

}  // namespace horax
