// Part five's tables: the creatures' start, the lens and tunnel maps and the two masks.
#include <cmath>

#include "core/core.h"
#include "parts/part_five.h"

namespace veyrun {

namespace {
using orvik::Pi;

// trunc(v) mod 256, the low byte of the two's complement value.
uint16_t LowByte(double v) {
  return static_cast<uint8_t>(static_cast<int32_t>(v));
}
}  // namespace

void SeedCreatures(PartFiveState& state) {
  for (Creature& c : state.creatures) {
    c = Creature{};
    c.phase = static_cast<uint8_t>(orvik::rand() % 256);
    c.vx = orvik::rand() % 2 ? 10 : -10;
    c.vy = orvik::rand() % 2 ? 10 : -10;
    c.vz = orvik::rand() % 2 ? 10 : -10;
    c.x = orvik::rand() % 1000 - 500;
    c.y = orvik::rand() % 1000 - 500;
    const int32_t depth = orvik::rand() % 1000 - 500;
    for (int32_t& d : c.depth) d = depth;
  }
}

void BuildLensAndTunnelMaps(PartFiveState& state) {
  for (int32_t j = 0; j < orvik::WorkHeight; ++j) {
    for (int32_t i = 0; i < orvik::WorkWidth; ++i) {
      const double x = i - 160, y = j - 100;
      const double r = std::sqrt(y * y + x * x);
      // The centre pixel has no depth: both bytes stay 0 there.
      const uint16_t depth = r == 0.0 ? 0 : LowByte(1.0 / r * 2000.0);
      const uint16_t angle = LowByte(std::atan2(y, x) * 40.74366543152525);
      state.tunnelMap[j * orvik::WorkWidth + i] = static_cast<uint16_t>(angle << 8 | depth);

      // Pulls the texture toward texel (128, 128), most at the top-left corner.
      const double k = (1 + std::sin(i * Pi * 0.003125)) *
                           (1 + std::sin(j * Pi * 0.0035714285714285718)) * 0.125 +
                       0.5;
      const uint16_t u = LowByte(i * k + (1 - k) * 128.0);
      const uint16_t v = LowByte(j * k + (1 - k) * 128.0);
      state.lensMap[j * orvik::WorkWidth + i] = static_cast<uint16_t>(v << 8 | u);
    }
  }
}

void BuildMasks(PartFiveState& state) {
  for (int32_t j = 0; j < orvik::WorkHeight; ++j) {
    for (int32_t i = 0; i < orvik::WorkWidth; ++i) {
      const double x = i - 160, y = j - 100;
      const double d = std::sqrt((0.005 * x) * (0.005 * x) + (0.005 * y) * (0.005 * y));
      const double m = 1 - d < 0 ? 0 : 1 - d;
      const auto w = static_cast<uint8_t>(static_cast<int32_t>(255 - m * 255));
      state.tunnelShadeMask[j * orvik::WorkWidth + i] = w;
      state.spotlightMask[j * orvik::WorkWidth + i] = static_cast<uint8_t>(255 - w);
    }
  }
}

}  // namespace veyrun
