// Multiplies every pixel of a frame by its own mask byte / 256.
#include "core/core.h"
#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/vector_kernels.h"

namespace orvik {
namespace {

// Red and blue share one 32-bit product; each c x m fits in 16 bits, so they stay apart.
// The mask is a separate array: saying so (restrict) lets the compiler vectorise the loop
// at the base instruction set, where a byte pointer could otherwise alias the frame.
void MaskFramePlain(uint32_t* __restrict frame, const uint8_t* __restrict mask) {
  for (int32_t i = 0; i < FramePixels; ++i) {
    const uint32_t p = frame[i];
    const uint32_t m = mask[i];
    frame[i] =
        (((p & 0x00FF00FF) * m) >> 8 & 0x00FF00FF) + (((p & 0x0000FF00) * m) >> 8 & 0x0000FF00);
  }
}

}  // namespace

void MaskFrame(uint32_t* frame, const uint8_t* mask) {
  // The vector path widens each byte to 16 bits and multiplies four or eight pixels at once.
  if (useMmx == 1 && Vector() != nullptr) {
    Vector()->maskFrame(frame, mask);
    return;
  }
  MaskFramePlain(frame, mask);
}

}  // namespace orvik
