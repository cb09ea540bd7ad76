// Wrap-around notes and hours and minutes.
#include "usage/time_left.h"

#include <cstring>

#include "limits/rule_file.h"
#include "text/number.h"

namespace horax {
namespace {

// Sessions of more than a day are rare enough that a counter which wraps
// only after one that long needs no word.
constexpr std::int64_t kLongSession = 24 * 3600;

}  // namespace

std::string WrapNote(std::int32_t value, std::int32_t limit) {
  if (NeverFires(limit)) {
    return "never fires: no counter is greater than 2147483647";
  }
  if (value < 0) {
    return "the counter is below 0, wrapped past 2^31 seconds (or a session "
           "had a negative length): HORAX compares it as it stands";
  }
  if (Fires(value, limit) && WrapsAfter(value) < kLongSession) {
    std::string note = "a session of more than " + Decimal(WrapsAfter(value)) +
                       " seconds wraps the counter past 2^31";
    // The longest session leaves the counter at value - 2^31 - 1, which a
    // counter within a day of 2^31 can hold.
    const auto after_longest =
        static_cast<std::int32_t>(std::int64_t{value} - 2147483648LL - 1);
    if (!Fires(after_longest, limit)) {
      return note + " and does not fire";
    }
    return note +
           ": it fires only if what is left of the counter is still "
           "over the limit";
  }
  return "";
}

std::string HoursMinutes(std::int64_t seconds) {
  char text[24];
  return std::string(text, PutHoursMinutes(seconds, text));
}

char* PutHoursMinutes(std::int64_t seconds, char* out) {
  std::uint64_t magnitude = seconds < 0
                                ? 0 - static_cast<std::uint64_t>(seconds)
                                : static_cast<std::uint64_t>(seconds);
  // Written from its end, which needs no count of the digits of the hours.
  char text[24];
  char* const end = text + sizeof text;
  char* p = end;
  *--p = static_cast<char>('0' + magnitude % 600 / 60);
  *--p = static_cast<char>('0' + magnitude % 3600 / 600);
  *--p = ':';
  p = PutDecimalBackward(magnitude / 3600, p);
  if (seconds < 0) *--p = '-';
  const std::size_t length = static_cast<std::size_t>(end - p);
  std::memcpy(out, p, length);
  return out + length;
}

}  // namespace horax
