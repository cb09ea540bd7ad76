// Names and numbers of rows.
#include "usage/row_text.h"

#include <cstring>

#include "text/number.h"

namespace horax {
namespace {

// Negates in unsigned arithmetic, where wrapping is defined: -5 becomes 2^64 - 5, and 0 minus that
// is 5. The lowest value, -2^63, gives 2^63, which the signed type could not hold.
std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value)
                   : static_cast<std::uint64_t>(value);
}

}  // namespace

std::string_view SessionName(NextSession session) {
  switch (session) {
    case NextSession::kInbound:
      return "in";
    case NextSession::kOutbound:
      return "out";
    case NextSession::kAny:
      break;
  }
  return "any";
}

// `session` names the counter only for rules that follow the session's direction; for the others
// the rule alone decides.
std::string_view CounterName(const UsageRule& rule, NextSession session) {
  switch (rule.kind->counter) {
    case RuleCounter::kTimeIn:
      return "sum in";
    case RuleCounter::kTimeOut:
      return "sum out";
    case RuleCounter::kTotalTime:
      return rule.kind->group ? "sum total" : "total";
    case RuleCounter::kSessionDirection:
      break;
  }
  return SessionName(session);
}

std::string_view ListedName(Listed listed) {
  switch (listed) {
    case Listed::kYes:
      return "yes";
    case Listed::kNo:
      return "no";
    case Listed::kUnknown:
      break;
  }
  return "?";
}

char* PutSignedBackward(std::int64_t value, char* end) {
  char* p = PutDecimalBackward(Magnitude(value), end);
  // The sign is written last because the text grows towards the front.
  if (value < 0) *--p = '-';
  return p;
}

char* PutSigned(std::int64_t value, char* out) {
  // Written from its end, which needs no count of its digits.
  char text[24];
  // The longest text has 20 characters, a sign and the 19 digits of 2^63. For -42, `begin` is end
  // - 3 and three bytes are copied, with no NUL after them.
  char* const end = text + sizeof text;
  const char* begin = PutSignedBackward(value, end);
  const std::size_t length = static_cast<std::size_t>(end - begin);
  std::memcpy(out, begin, length);
  return out + length;
}

// Must agree with what PutSigned writes: -42 gives 1 + 2.
std::size_t SignedLength(std::int64_t value) {
  return (value < 0 ? 1 : 0) + DecimalLength(Magnitude(value));
}

}  // namespace horax
