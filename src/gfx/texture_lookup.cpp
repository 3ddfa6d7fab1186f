#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/vector_kernels.h"

namespace orvik {

void TextureLookup(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                   uint8_t uOffset, uint8_t vOffset) {
  const VectorKernels* vector = Vector();
  if (vector != nullptr) {
    vector->textureLookup(destination, map, texture, uOffset, vOffset);
    return;
  }
  for (int32_t i = 0; i < FramePixels; ++i) {
    // u and v wrap apart: a carry out of u never reaches v.
    const auto u = static_cast<uint8_t>(map[i] + uOffset);
    const auto v = static_cast<uint8_t>((map[i] >> 8) + vOffset);
    destination[i] = texture[v << 8 | u];
  }
}

}  // namespace orvik
