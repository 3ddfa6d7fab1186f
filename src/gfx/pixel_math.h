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

// Blue, green and red of a and b added, each limited to 255; the top byte is 0.
inline uint32_t AddSaturate(uint32_t a, uint32_t b) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
    result |= (sum > 255 ? 255 : sum) << shift;
  }
  return result;
}

// Blue, green and red looked up in a level table; the top byte kept.
inline uint32_t ScaleChannels(uint32_t p, const LevelTable& table) {
  return (p & 0xFF000000) | static_cast<uint32_t>(table.entry[(p >> 16) & 0xFF]) << 16 |
         static_cast<uint32_t>(table.entry[(p >> 8) & 0xFF]) << 8 | table.entry[p & 0xFF];
}

// The vector paths compute the tables' entries by multiplying, which is exact for these levels.
inline bool LevelIsExact(int32_t level) {
  return level >= 0 && level <= 256;
}

}  // namespace orvik
