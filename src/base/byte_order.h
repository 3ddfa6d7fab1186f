// Little-endian field decoding and encoding for the data formats, the same on every host.
#pragma once

#include <cstdint>
#include <cstring>

namespace orvik {

// Built from single bytes, so p needs no alignment: 34 12 gives 0x1234.
inline uint16_t ReadLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLE32(const uint8_t* p) {
  // Widened before the shift: a byte of 0x80 or more moved up 24 bits would not fit an int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline double ReadLEDouble(const uint8_t* p) {
  const uint64_t bits = ReadLE32(p) | (static_cast<uint64_t>(ReadLE32(p + 4)) << 32);
  double value;
  // Copies the bit pattern; a cast would convert the integer's value instead.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void WriteLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void WriteLE32(uint8_t* p, uint32_t v) {
  // The cast keeps the low eight bits: 0x12345678 goes out as 78 56 34 12.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void WriteLEDouble(uint8_t* p, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Low half first, as ReadLEDouble expects.
  WriteLE32(p, static_cast<uint32_t>(bits));
  WriteLE32(p + 4, static_cast<uint32_t>(bits >> 32));
}

}  // namespace orvik
