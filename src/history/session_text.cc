// Reading a session from a tool's arguments.
#include "history/session_text.h"

#include "text/number.h"
#include "text/words.h"

namespace horax {

bool ParseStrictSession(std::string_view address, std::string_view seconds,
                        std::string_view direction, Session* session,
                        std::string* complaint) {
  std::uint32_t value = 0;
  const std::string word = UpperCased(direction);
  // Checks run in the order address, seconds, direction and stop at the first failure, so a single
  // complaint comes out. Seconds and direction of *session change only on success.
  if (!ParseStrictAddress(address, &session->address)) {
    *complaint = "Bad ADDRESS: " + std::string(address);
  } else if (!ParseStrictDecimal(seconds, 2147483647, &value)) {
    *complaint = "Bad SECONDS: " + std::string(seconds);
  } else if (word != "IN" && word != "OUT") {
    *complaint = "Bad direction: " + std::string(direction) + " (in or out)";
  } else {
    // The limit above is the largest signed 32-bit value, so this cast cannot turn negative.
    session->seconds = static_cast<std::int32_t>(value);
    session->direction =
        word == "IN" ? SessionDirection::kInbound : SessionDirection::kOutbound;
    return true;
  }
  return false;
}

}  // namespace horax
