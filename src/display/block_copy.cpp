#include <cstring>

#include "core/core.h"
#include "display/display.h"
#include "gfx/vector_kernels.h"

namespace orvik {

void BlockCopy(void* destination, const void* source, uint32_t byteCount) {
  auto* d = static_cast<uint8_t*>(destination);
  const auto* s = static_cast<const uint8_t*>(source);
  // Only whole 8-byte blocks with the vector moves, whole 32-bit words without.
  if (useMmx == 1) {
    const uint32_t blocks = byteCount / 8;
    if (Vector() != nullptr) {
      Vector()->copyBlocks(d, s, blocks);
    } else {
      std::memcpy(d, s, 8 * size_t{blocks});
    }
    return;
  }
  std::memcpy(d, s, 4 * size_t{byteCount / 4});
}

}  // namespace orvik
