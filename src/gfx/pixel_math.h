// Per-pixel helpers of the toolkit's scalar paths, on 0x00RRGGBB pixels.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "gfx/gfx.h"

namespace orvik {

// The toolkit's frames are always the demo's 320 x 200 work frame.
constexpr int32_t FrameWidth = WorkWidth;
constexpr int32_t FrameHeight = WorkHeight;
constexpr int32_t FramePixels = WorkPixels;

// Internal linkage: the AVX2 kernels use these too, compiled for AVX2 (see simd.h).
namespace {

// Blue, green and red of a and b added, each limited to 255; the top byte is 0. The low
// seven bits of each byte add without reaching the next byte; the top bit and the
// overflow of each byte follow from that.
inline uint32_t AddSaturate(uint32_t a, uint32_t b) {
  const uint32_t low = (a & 0x7F7F7F) + (b & 0x7F7F7F);
  const uint32_t sum = low ^ ((a ^ b) & 0x808080);
  const uint32_t overflow = ((a & b) | ((a ^ b) & low)) & 0x808080;
  return sum | ((overflow >> 7) * 0xFF);
}

// The additive sprites' pixel: black is skipped, the rest added with the sprite's top byte.
inline uint32_t AddOne(uint32_t d, uint32_t s) {
  return s == 0 ? d : (s & 0xFF000000) | AddSaturate(d, s);
}

// Blue, green and red looked up in a level table; the top byte kept.
inline uint32_t ScaleChannels(uint32_t p, const LevelTable& table) {
  return (p & 0xFF000000) | static_cast<uint32_t>(table.entry[(p >> 16) & 0xFF]) << 16 |
         static_cast<uint32_t>(table.entry[(p >> 8) & 0xFF]) << 8 | table.entry[p & 0xFF];
}

// The same for a level of 0..256 by multiplying, which gives the table's entries.
inline uint32_t ScaleChannelsBy(uint32_t p, uint32_t level) {
  return (p & 0xFF000000) | (((p >> 16) & 0xFF) * level >> 8) << 16 |
         (((p >> 8) & 0xFF) * level >> 8) << 8 | ((p & 0xFF) * level >> 8);
}

// The plain path of MaskFrame, written so that the compiler vectorises it for whatever
// instruction set the file that includes it is built for. Red and blue share one 32-bit
// product; each c x m fits in 16 bits, so they stay apart. The mask is a separate array:
// saying so (restrict) lets the loop vectorise, where a byte pointer could alias the frame.
inline void MaskFramePlain(uint32_t* __restrict frame, const uint8_t* __restrict mask) {
  for (int32_t i = 0; i < FramePixels; ++i) {
    const uint32_t p = frame[i];
    const uint32_t m = mask[i];
    frame[i] =
        (((p & 0x00FF00FF) * m) >> 8 & 0x00FF00FF) + (((p & 0x0000FF00) * m) >> 8 & 0x0000FF00);
  }
}

// The vector paths compute the tables' entries by multiplying, which is exact for these levels.
inline bool LevelIsExact(int32_t level) {
  return level >= 0 && level <= 256;
}

}  // namespace
}  // namespace orvik
