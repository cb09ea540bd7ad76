// Little-endian fields of the binary records HORAX reads and writes.
#ifndef HORAX_PLATFORM_LITTLE_ENDIAN_H_
#define HORAX_PLATFORM_LITTLE_ENDIAN_H_

#include <cstdint>

namespace horax {

// Converts integers to and from bytes stored least significant first, by shifts alone, so the
// result depends neither on the host's byte order nor on the alignment of `p`.
inline std::uint16_t DecodeFixed16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t DecodeFixed32(const unsigned char* p) {
  // Widened before the shift: a byte of 0x80 or more, promoted to int, would reach the sign bit
  // when shifted by 24.
  return static_cast<std::uint32_t>(p[0]) |
         (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) |
         (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void EncodeFixed16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void EncodeFixed32(unsigned char* p, std::uint32_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
  p[2] = static_cast<unsigned char>(value >> 16);
  p[3] = static_cast<unsigned char>(value >> 24);
}

}  // namespace horax

#endif  // HORAX_PLATFORM_LITTLE_ENDIAN_H_
