// Names and numbers of rows.
#include "usage/row_text.h"

#include "text/number.h"

namespace horax {
namespace {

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

char* PutSigned(std::int64_t value, char* out) {
  if (value < 0) *out++ = '-';
  return PutDecimal(Magnitude(value), out);
}

std::size_t SignedLength(std::int64_t value) {
  return (value < 0 ? 1 : 0) + DecimalLength(Magnitude(value));
}

}  // namespace horax
