// Rows of keyed layers stacked over a backdrop in one pass, each pixel written once.
#include "gfx/gfx.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

namespace orvik {

void StackKeyedRow(uint32_t* row, const uint32_t* const* layers, int32_t layerCount,
                   uint32_t backdrop, uint8_t amount) {
  const uint32_t grey = amount * 0x010101u;
  if (const VectorKernels* vector = Vector()) {
    vector->stackKeyedRow(row, layers, layerCount, backdrop, grey);
    return;
  }
  StackKeyedRowPlain(row, layers, layerCount, backdrop, grey);
}

}  // namespace orvik
