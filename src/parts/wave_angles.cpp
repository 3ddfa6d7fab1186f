// The swinging angles shared by the parts' 3D chains.
#include <cmath>

#include "core/core.h"
#include "parts/parts.h"

namespace veyrun {

WaveAngles WaveAnglesAt(double t) {
  using orvik::Pi;
  const double a = 64 * (std::cos(t * Pi / 64) + 1) + 64 * (std::sin(t * Pi / 128) + 1);
  const double b = 64 * (std::cos(t * Pi / 128) + 1) + 64 * (std::sin(t * Pi / 64) + 1);
  // Both lie in 0..256; 256 wraps to 0.
  return {static_cast<uint8_t>(static_cast<int32_t>(a)),
          static_cast<uint8_t>(static_cast<int32_t>(b))};
}

}  // namespace veyrun
