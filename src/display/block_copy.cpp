#include <cstring>

#include "core/core.h"
#include "display/display.h"
#include "gfx/simd.h"

namespace orvik {

void BlockCopy(void* destination, const void* source, uint32_t byteCount) {
  auto* d = static_cast<uint8_t*>(destination);
  const auto* s = static_cast<const uint8_t*>(source);
  if (useMmx == 1) {
    // Whole 8-byte blocks only, two to a vector move where there is one, the odd one last.
    const uint32_t blocks = byteCount / 8;
    uint32_t i = 0;
#if ORVIK_SIMD
    for (; i + 2 <= blocks; i += 2) simd::Store(d + 8 * i, simd::Load(s + 8 * i));
#endif
    for (; i < blocks; ++i) std::memcpy(d + 8 * i, s + 8 * i, 8);
    return;
  }
  // Whole 32-bit words only.
  const uint32_t words = byteCount / 4;
  for (uint32_t i = 0; i < words; ++i) std::memcpy(d + 4 * i, s + 4 * i, 4);
}

}  // namespace orvik
