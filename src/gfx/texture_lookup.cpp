/*
 * Maps a whole frame through a texture, using the processor's vector kernel when Vector() offers a
 * set and TextureLookupPlain otherwise.
 */
#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/vector_kernels.h"

namespace orvik {

void TextureLookup(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                   uint8_t uOffset, uint8_t vOffset) {
  if (const VectorKernels* vector = Vector()) {
    vector->textureLookup(destination, map, texture, uOffset, vOffset);
    return;
  }
  TextureLookupPlain(destination, map, texture, uOffset, vOffset);
}

}  // namespace orvik
