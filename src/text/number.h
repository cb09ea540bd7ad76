// Numbers as text: reading the numbers of every input, writing counters.
#ifndef HORAX_TEXT_NUMBER_H_
#define HORAX_TEXT_NUMBER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/join.h"

namespace horax {

// Decimal text of `number`, with a "0" in front when it has one digit.
std::string TwoDigits(unsigned number);

// Reads a signed 32-bit number: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits (a 32-bit two's-complement
// pattern); nothing else may follow. On failure *value is 0 and the result
// false.
bool TextToNumber(std::string_view text, std::int32_t* value);

// A run of 1 to 10 decimal digits with a value up to `max`; nothing else:
// the strict reading of the tools' arguments, never cut or wrapped.
bool ParseStrictDecimal(std::string_view text, std::uint32_t max,
                        std::uint32_t* value);

// Decimal text of a signed number, "-" in front when negative.
std::string Decimal(std::int64_t number);

// Writes the decimal digits of `number` at `out` (room for 20 characters);
// returns the end of what it wrote.
char* PutDecimal(std::uint64_t number, char* out);
// The number of decimal digits of `number`.
std::size_t DecimalLength(std::uint64_t number);
// Writes the decimal digits of `number` so that they end before `end`;
// returns where they begin.
char* PutDecimalBackward(std::uint64_t number, char* end);

}  // namespace horax

#endif  // HORAX_TEXT_NUMBER_H_
