// Strict reading of a session's address, length and direction.
#include "run/session_arguments.h"

#include <cstdint>

#include "address/strict_address.h"
#include "text/words.h"

namespace horax {
namespace {

// A run of 1 to 10 decimal digits with a value up to `max`; nothing else.
bool ParseDecimal(std::string_view text, std::uint32_t max,
                  std::uint32_t* value) {
  // Ten digits are enough for 2147483647 and keep the sum below 10000000000, far from overflowing
  // 64 bits. Leading zeros count too, so eleven digits are refused even when their value is small.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Compared before narrowing to 32 bits, so 4294967296 is refused and does not turn into 0.
  if (v > max) return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

bool ParseDirection(std::string_view text, SessionDirection* direction) {
  // Only the whole word counts: "In" and "OUT" pass, "i" and "in " do not.
  std::string word = UpperCased(text);
  if (word != "IN" && word != "OUT") return false;
  *direction =
      word == "IN" ? SessionDirection::kInbound : SessionDirection::kOutbound;
  return true;
}

}  // namespace

bool ParseSessionArguments(std::string_view address, std::string_view seconds,
                           std::string_view direction, Session* session,
                           std::string* complaint) {
  // Filled in locally and copied out at the end, so a refused argument leaves *session untouched.
  Session result;
  std::uint32_t count = 0;
  // The checks run in the order of the arguments, so with several bad ones the complaint names the
  // first.
  if (!ParseStrictAddress(address, &result.address)) {
    *complaint = "Bad ADDRESS: " + std::string(address);
    return false;
  }
  if (!ParseDecimal(seconds, 2147483647, &count)) {
    *complaint = "Bad SECONDS: " + std::string(seconds);
    return false;
  }
  if (!ParseDirection(direction, &result.direction)) {
    *complaint = "Bad direction: " + std::string(direction) + " (in or out)";
    return false;
  }
  // The limit of 2147483647 above is the largest std::int32_t, so this cast keeps the value.
  result.seconds = static_cast<std::int32_t>(count);
  *session = result;
  return true;
}

}  // namespace horax
