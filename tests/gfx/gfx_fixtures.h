// Shared helpers of the toolkit tests: random frames and sprites, and the level table
// entries computed the long way.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "data/data.h"

namespace gfxtest {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixels = kWidth * kHeight;

inline std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count,
                                          uint32_t bits = 0xFFFFFFFF) {
  std::vector<uint32_t> pixels(count);
  for (auto& p : pixels) p = random() & bits;
  return pixels;
}

// Entry i of a level table: the low 8 bits of floor(i x level / 256).
inline uint32_t LevelEntry(uint32_t i, int32_t level) {
  const int64_t product = static_cast<int64_t>(i) * level;
  return static_cast<uint32_t>((product >= 0 ? product / 256 : -((-product + 255) / 256)) & 0xFF);
}

inline uint32_t Channel(uint32_t p, int shift) {
  return (p >> shift) & 0xFF;
}

// Blue, green and red of a and b added and limited to 255; top byte zero.
inline uint32_t AddSat(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sum = Channel(a, shift) + Channel(b, shift);
    r |= (sum > 255 ? 255 : sum) << shift;
  }
  return r;
}

// An image that owns its pixels.
struct Sprite {
  std::vector<uint32_t> pixels;
  orvik::ImageRecord record;
  Sprite(int width, int height, std::vector<uint32_t> p) : pixels(std::move(p)) {
    record = {pixels.data(), static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
  }
  uint32_t At(int column, int row) const { return pixels[row * record.width + column]; }
};

// A sprite of random colours with some black and some key pixels among them.
inline Sprite RandomSprite(std::mt19937& random, int width, int height) {
  std::vector<uint32_t> p = RandomPixels(random, static_cast<size_t>(width) * height, 0x00FFFFFF);
  for (auto& v : p) {
    const uint32_t pick = random() % 8;
    if (pick == 0) v = 0;
    if (pick == 1) v = 0x00FF00FF;
  }
  return Sprite(width, height, std::move(p));
}

}  // namespace gfxtest
