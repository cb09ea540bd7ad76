// Word operations shared by every reader of text: comments, blanks, words.
// A blank is the space character only; a tab is an ordinary character.
#ifndef HORAX_TEXT_WORDS_H_
#define HORAX_TEXT_WORDS_H_

#include <string_view>

#include "text/str255.h"

namespace horax {

// Cuts the text before its first ";".
void StripComment(Str255& text);
// Removes blanks at both ends.
void TrimSpaces(Str255& text);
// Turns a-z into A-Z; every other byte stays.
void UpperCase(Str255& text);
Str255 UpperCased(std::string_view text);
// Removes the first (last) word and the blanks around what is left.
void DropFirstWord(Str255& text);
void DropLastWord(Str255& text);
// The first (last) word; empty for a text of blanks only.
Str255 FirstWord(std::string_view text);
Str255 LastWord(std::string_view text);

// The blank-trimmed view of a text, for readers that need no copy.
std::string_view Trimmed(std::string_view text);

}  // namespace horax

#endif  // HORAX_TEXT_WORDS_H_
