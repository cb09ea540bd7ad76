// Building the bytes of node files in tests: history files, totals files,
// DOS text.
#ifndef HORAX_TESTS_SUPPORT_BYTES_H_
#define HORAX_TESTS_SUPPORT_BYTES_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "accounting/totals_record.h"
#include "address/address.h"
#include "history/session_record.h"

namespace horax {

inline constexpr std::uint16_t kFlagInbound = 1;
inline constexpr std::uint16_t kFlagOutbound = 2;

// One 100-byte session record; the bytes HORAX does not read are filled
// with a pattern, so that reading them by mistake shows.
inline std::string SessionBytes(const NodeAddress& a, std::int32_t duration,
                                std::uint16_t flags) {
  unsigned char r[kSessionRecordSize];
  for (std::size_t i = 0; i < sizeof r; ++i) {
    r[i] = static_cast<unsigned char>(0xA0 + i % 7);
  }
  EncodeFixed16(r, a.zone);
  EncodeFixed16(r + 2, a.net);
  EncodeFixed16(r + 4, a.node);
  EncodeFixed16(r + 6, a.point);
  EncodeFixed32(r + kSessionDurationOffset,
                static_cast<std::uint32_t>(duration));
  EncodeFixed16(r + kSessionFlagsOffset, flags);
  return std::string(reinterpret_cast<char*>(r), sizeof r);
}

// The marker and the given records.
inline std::string HistoryBytes(std::initializer_list<std::string> records) {
  std::string bytes("\xF1\x00", 2);
  for (const std::string& r : records) bytes += r;
  return bytes;
}

inline std::string TotalsBytes(const std::vector<TotalsRecord>& records) {
  std::string bytes;
  for (const TotalsRecord& r : records) {
    unsigned char b[kTotalsRecordSize];
    EncodeTotalsRecord(r, b);
    bytes.append(reinterpret_cast<char*>(b), sizeof b);
  }
  return bytes;
}

// The whole records of a totals file, a trailing fragment left out.
inline std::vector<TotalsRecord> ParseTotals(std::string_view bytes) {
  std::vector<TotalsRecord> records;
  for (std::size_t i = 0; i + kTotalsRecordSize <= bytes.size();
       i += kTotalsRecordSize) {
    records.push_back(DecodeTotalsRecord(
        reinterpret_cast<const unsigned char*>(bytes.data() + i)));
  }
  return records;
}

// The lines, each ended by CR LF.
inline std::string Dos(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text += "\r\n";
  }
  return text;
}

inline bool operator==(const TotalsRecord& a, const TotalsRecord& b) {
  return a.address == b.address && a.time_in == b.time_in &&
         a.time_out == b.time_out && a.total_time == b.total_time;
}

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_BYTES_H_
