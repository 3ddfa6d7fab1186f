// Multiplies every pixel of a frame by its own mask byte / 256.
#include "core/core.h"
#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/vector_kernels.h"

namespace orvik {

void MaskFrame(uint32_t* frame, const uint8_t* mask) {
  const VectorKernels* vector = Vector();
  if (vector == nullptr) {
    MaskFramePlain(frame, mask);
    return;
  }
  // The vector path widens each byte to 16 bits and multiplies four or eight pixels at
  // once; the plain path's loop is built for the same instruction set.
  (useMmx == 1 ? vector->maskFrame : vector->maskFramePlain)(frame, mask);
}

}  // namespace orvik
