/*
 * Computes both pictures pixel by pixel from simple formulas, row after row from the top.
 */
#include "platform/stand_in_pictures.h"

namespace orvik {

std::vector<uint32_t> StandInIcon() {
  std::vector<uint32_t> pixels(IconSize * IconSize);
  for (int y = 0; y < IconSize; ++y) {
    for (int x = 0; x < IconSize; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
      // Falls from 255 at the centre to 63 at the rim, where d is 961. In the corners it wraps
      // below zero, but those pixels are made transparent.
      const uint32_t shade = static_cast<uint32_t>(255 - d / 5);
      pixels[y * IconSize + x] =
          d > 31 * 31 ? 0 : 0xFF000000 | (shade / 3) << 16 | shade << 8 | 255;
    }
  }
  return pixels;
}

std::vector<uint32_t> StandInBitmap() {
  std::vector<uint32_t> pixels(BitmapWidth * BitmapHeight);
  for (int y = 0; y < BitmapHeight; ++y)
    for (int x = 0; x < BitmapWidth; ++x)
      pixels[y * BitmapWidth + x] = uint32_t(y * 2) << 16 | uint32_t(x / 4) << 8 | (64 + y * 2);
  return pixels;
}

}  // namespace orvik
