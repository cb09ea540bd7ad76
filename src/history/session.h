// A session of the mailer as HORAX accounts it: the remote address, the
// direction and the length.
#ifndef HORAX_HISTORY_SESSION_H_
#define HORAX_HISTORY_SESSION_H_

#include <cstdint>

#include "address/address.h"

namespace horax {

enum class SessionDirection { kOutbound, kInbound };

struct Session {
  NodeAddress address;
  SessionDirection direction = SessionDirection::kOutbound;
  std::int32_t seconds = 0;

  bool operator==(const Session&) const = default;
};

}  // namespace horax

#endif  // HORAX_HISTORY_SESSION_H_
