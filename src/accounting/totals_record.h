// HORAX.DAT, the totals file: no header, one 20-byte record per address in
// the order the addresses were first accounted, little-endian:
//   offset 0  zone, 2 net, 4 node, 6 point   unsigned 16-bit each
//   offset 8  TimeIn, 12 TimeOut, 16 TotalTime  signed 32-bit seconds
// A trailing piece shorter than a record is no record.
#ifndef HORAX_ACCOUNTING_TOTALS_RECORD_H_
#define HORAX_ACCOUNTING_TOTALS_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "address/address.h"
#include "platform/little_endian.h"

namespace horax {

inline constexpr std::string_view kTotalsFileName = "HORAX.DAT";
inline constexpr std::size_t kTotalsRecordSize = 8 + 4 + 4 + 4;

struct TotalsRecord {
  NodeAddress address;
  std::int32_t time_in = 0;
  std::int32_t time_out = 0;
  std::int32_t total_time = 0;
};

inline TotalsRecord DecodeTotalsRecord(const unsigned char* p) {
  TotalsRecord r;
  r.address = NodeAddress{DecodeFixed16(p), DecodeFixed16(p + 2),
                          DecodeFixed16(p + 4), DecodeFixed16(p + 6)};
  r.time_in = static_cast<std::int32_t>(DecodeFixed32(p + 8));
  r.time_out = static_cast<std::int32_t>(DecodeFixed32(p + 12));
  r.total_time = static_cast<std::int32_t>(DecodeFixed32(p + 16));
  return r;
}

inline void EncodeTotalsRecord(const TotalsRecord& r, unsigned char* p) {
  EncodeFixed16(p, r.address.zone);
  EncodeFixed16(p + 2, r.address.net);
  EncodeFixed16(p + 4, r.address.node);
  EncodeFixed16(p + 6, r.address.point);
  EncodeFixed32(p + 8, static_cast<std::uint32_t>(r.time_in));
  EncodeFixed32(p + 12, static_cast<std::uint32_t>(r.time_out));
  EncodeFixed32(p + 16, static_cast<std::uint32_t>(r.total_time));
}

// Counters are added in 32-bit two's-complement arithmetic.
inline std::int32_t AddWrapping(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                   static_cast<std::uint32_t>(b));
}

// The three counters of a record.
enum class Counter { kTimeIn, kTimeOut, kTotalTime };

inline std::int32_t CounterOf(const TotalsRecord& r, Counter counter) {
  switch (counter) {
    case Counter::kTimeIn:
      return r.time_in;
    case Counter::kTimeOut:
      return r.time_out;
    case Counter::kTotalTime:
      break;
  }
  return r.total_time;
}

}  // namespace horax

#endif  // HORAX_ACCOUNTING_TOTALS_RECORD_H_
