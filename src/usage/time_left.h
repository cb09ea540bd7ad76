// The time an address has left before a rule fires (Fires, of
// limits/rule_file, with the session's seconds added to the counter in
// 32-bit two's-complement arithmetic): the limit minus the counter. A
// session of exactly that many seconds more leaves the rule quiet, one
// second more makes it fire, and a negative time left means the next
// session makes it fire.
#ifndef HORAX_USAGE_TIME_LEFT_H_
#define HORAX_USAGE_TIME_LEFT_H_

#include <cstdint>
#include <limits>
#include <string>

namespace horax {

inline constexpr std::int32_t kMaxCounter =
    std::numeric_limits<std::int32_t>::max();

// The direction of the next session that a time left is for.
enum class NextSession : std::uint8_t { kAny, kInbound, kOutbound };

// limit - value, without overflow.
inline std::int64_t TimeLeft(std::int32_t value, std::int32_t limit) {
  return std::int64_t{limit} - value;
}

// No counter is greater than 2147483647: a rule with that limit never
// fires, and one second more would wrap the counter to -2147483648.
inline bool NeverFires(std::int32_t limit) { return limit == kMaxCounter; }

// The longest session that leaves the counter below 2^31; a longer one
// wraps it to a negative value, which is no longer over the limit.
inline std::int64_t WrapsAfter(std::int32_t value) {
  return std::int64_t{kMaxCounter} - value;
}

// Where wrap-around makes the time left say less than it seems to, the
// words that say so; empty elsewhere.
std::string WrapNote(std::int32_t value, std::int32_t limit);

// Seconds as hours and minutes, "-1:05" for -3900; cut toward zero, so that
// less than a minute shows "0:00".
std::string HoursMinutes(std::int64_t seconds);
// The same written at `out` (room for 24 characters); returns the end.
char* PutHoursMinutes(std::int64_t seconds, char* out);

}  // namespace horax

#endif  // HORAX_USAGE_TIME_LEFT_H_
