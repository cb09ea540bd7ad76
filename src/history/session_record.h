// The session history file of the mailer: a 2-byte format marker, then
// 100-byte session records, the newest last. Fields HORAX reads:
//   offset 0  zone, 2 net, 4 node, 6 point   unsigned 16-bit each
//   offset 12 duration in seconds            signed 32-bit
//   offset 26 flags: bit 0 inbound, bit 1 outbound
// All other bytes are carried along unread.
#ifndef HORAX_HISTORY_SESSION_RECORD_H_
#define HORAX_HISTORY_SESSION_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "address/address.h"
#include "history/session.h"
#include "platform/little_endian.h"

namespace horax {

inline constexpr std::uint16_t kHistoryMarker = 241;
inline constexpr std::size_t kHistoryMarkerSize = 2;
inline constexpr std::size_t kSessionRecordSize = 100;
inline constexpr std::size_t kSessionDurationOffset = 12;
inline constexpr std::size_t kSessionFlagsOffset = 26;

struct SessionRecord {
  std::array<unsigned char, kSessionRecordSize> bytes{};

  NodeAddress address() const {
    return NodeAddress{DecodeFixed16(&bytes[0]), DecodeFixed16(&bytes[2]),
                       DecodeFixed16(&bytes[4]), DecodeFixed16(&bytes[6])};
  }
  std::int32_t duration() const {
    return static_cast<std::int32_t>(
        DecodeFixed32(&bytes[kSessionDurationOffset]));
  }
  std::uint16_t flags() const {
    return DecodeFixed16(&bytes[kSessionFlagsOffset]);
  }
};

// Inbound when bit 0 is set, whatever bit 1 says; outbound otherwise.
inline SessionDirection DirectionOfFlags(std::uint16_t flags) {
  return (flags & 1) != 0 ? SessionDirection::kInbound
                          : SessionDirection::kOutbound;
}

// The session a record tells of.
inline Session SessionOfRecord(const SessionRecord& record) {
  return Session{record.address(), DirectionOfFlags(record.flags()),
                 record.duration()};
}

}  // namespace horax

#endif  // HORAX_HISTORY_SESSION_RECORD_H_
