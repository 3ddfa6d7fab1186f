// Small images and frames for the parts' tests.
#pragma once

#include <cstdint>
#include <vector>

#include "data/data.h"
#include "display/display.h"
#include "parts/library_entries.h"

// An image of one colour that owns its pixels.
struct SolidImage {
  std::vector<uint32_t> pixels;
  orvik::ImageRecord record;

  SolidImage(uint16_t width, uint16_t height, uint32_t colour)
      : pixels(size_t{width} * height, colour), record{pixels.data(), width, height} {}
  // At the size of a library entry.
  SolidImage(veyrun::EntryId id, uint32_t colour)
      : SolidImage(veyrun::EntryOf(id).width, veyrun::EntryOf(id).height, colour) {}
};

// A frame with guard rows after it, to see that nothing is written past the frame.
struct GuardedFrame {
  static constexpr uint32_t Guard = 0x00123456;
  static constexpr int32_t GuardPixels = 4 * orvik::WorkWidth;
  std::vector<uint32_t> pixels;

  explicit GuardedFrame(uint32_t colour) : pixels(orvik::WorkPixels + GuardPixels, Guard) {
    std::fill(pixels.begin(), pixels.begin() + orvik::WorkPixels, colour);
  }
  uint32_t* data() { return pixels.data(); }
  uint32_t at(int32_t x, int32_t y) const { return pixels[y * orvik::WorkWidth + x]; }
  bool guardIntact() const {
    for (int32_t i = 0; i < GuardPixels; ++i) {
      if (pixels[orvik::WorkPixels + i] != Guard) return false;
    }
    return true;
  }
};
