// Number conversions between text and 32-bit values.
#include "text/number.h"

#include <charconv>
#include <cstring>

namespace horax {
namespace {

// Converts numbers to decimal text and text to numbers of at most 32 bits. PutDecimal and
// PutDecimalBackward fill a caller's buffer and add no closing zero, while Decimal and TwoDigits
// return strings. TextToNumber accepts leading blanks, a sign and hexadecimal after $, whereas
// ParseStrictDecimal takes digits only.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

}  // namespace

std::size_t DecimalLength(std::uint64_t number) {
  std::size_t length = 1;
  // The length is tested first because bound wraps once it passes 10^19; a 64-bit number has at
  // most 20 digits.
  for (std::uint64_t bound = 10; length < 20 && number >= bound; bound *= 10) {
    ++length;
  }
  return length;
}

// The caller provides DecimalLength(number) characters before end; the result points at the first
// digit.
char* PutDecimalBackward(std::uint64_t number, char* end) {
  char* p = end;
  // Two digits a round, from the right: 12345 writes 45, then 23, and leaves 1 for the code below.
  while (number >= 100) {
    const char* pair = kDigitPairs + 2 * (number % 100);
    number /= 100;
    p -= 2;
    p[0] = pair[0];
    p[1] = pair[1];
  }
  if (number >= 10) {
    p -= 2;
    p[0] = kDigitPairs[2 * number];
    p[1] = kDigitPairs[2 * number + 1];
  } else {
    *--p = static_cast<char>('0' + number);
  }
  return p;
}

char* PutDecimal(std::uint64_t number, char* out) {
  char* end = out + DecimalLength(number);
  PutDecimalBackward(number, end);
  return end;
}

std::string TwoDigits(unsigned number) {
  std::string text = Decimal(number);
  return text.size() == 1 ? "0" + text : text;
}

std::string Decimal(std::int64_t number) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  (void)ec;  // 24 characters hold every 64-bit number
  return std::string(buffer, end);
}

bool TextToNumber(std::string_view text, std::int32_t* value) {
  *value = 0;
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return false;
  text.remove_prefix(pos);
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  if (text[0] == '$') {
    text.remove_prefix(1);
    if (text.empty()) return false;
    std::uint64_t bits = 0;
    for (char c : text) {
      int digit = HexDigit(c);
      if (digit < 0) return false;
      bits = bits * 16 + static_cast<unsigned>(digit);
      // Tested at each digit, so bits cannot overflow however long the text is.
      if (bits > 0xFFFFFFFFu) return false;
    }
    std::uint32_t pattern = static_cast<std::uint32_t>(bits);
    // Negates modulo 2^32: -$1 becomes the pattern FFFFFFFF, which reads as -1, just as $FFFFFFFF
    // does.
    if (negative) pattern = 0u - pattern;
    *value = static_cast<std::int32_t>(pattern);
    return true;
  }
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Lets 2147483648 through for the sake of -2147483648; without the minus it is refused below.
    if (magnitude > 2147483648LL) return false;
  }
  std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > 2147483647LL) return false;
  *value = static_cast<std::int32_t>(signed_value);
  return true;
}

bool ParseStrictDecimal(std::string_view text, std::uint32_t max,
                        std::uint32_t* value) {
  // Ten digits cannot overflow v. Leading zeros count towards the ten, and a refusal leaves *value
  // untouched.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > max) return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace horax
