// Word operations shared by every reader of text: comments, blanks, words.
// A blank is the space character only; a tab is an ordinary character.
#ifndef HORAX_TEXT_WORDS_H_
#define HORAX_TEXT_WORDS_H_

#include <string_view>

#include "text/join.h"

namespace horax {

// Cuts the text before its first ";".
void StripComment(std::string& text);
// Removes blanks at both ends.
void TrimSpaces(std::string& text);
// Turns a-z into A-Z; every other byte stays.
void UpperCase(std::string& text);
std::string UpperCased(std::string_view text);
// Removes the first (last) word and the blanks around what is left.
void DropFirstWord(std::string& text);
void DropLastWord(std::string& text);
// The first (last) word; empty for a text of blanks only.
std::string FirstWord(std::string_view text);
std::string LastWord(std::string_view text);

// The blank-trimmed view of a text, for readers that need no copy.
std::string_view Trimmed(std::string_view text);

// The text up to its first zero byte, as a zero-terminated text reads.
inline std::string_view UpToZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace horax

#endif  // HORAX_TEXT_WORDS_H_
