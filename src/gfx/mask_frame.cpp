// Multiplies every pixel of a frame by its own mask byte / 256.
#include "core/core.h"
#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/simd.h"

namespace orvik {
namespace {

// Red and blue share one 32-bit product; each c x m fits in 16 bits, so they stay apart.
void MaskScalar(uint32_t* frame, const uint8_t* mask) {
  for (int32_t i = 0; i < FramePixels; ++i) {
    const uint32_t p = frame[i];
    const uint32_t m = mask[i];
    frame[i] =
        (((p & 0x00FF00FF) * m) >> 8 & 0x00FF00FF) + (((p & 0x0000FF00) * m) >> 8 & 0x0000FF00);
  }
}

#if ORVIK_SIMD
// Four pixels at a time, each byte widened to 16 bits and multiplied by its pixel's mask
// byte. The scalar path drops the top byte, so this one clears it too.
void MaskVector(uint32_t* frame, const uint8_t* mask) {
  const simd::Vec colour = simd::Splat32(0x00FFFFFF);
  for (int32_t i = 0; i < FramePixels; i += 4) {
    simd::Vec low, high;
    simd::SpreadMask4(mask + i, &low, &high);
    const simd::Vec p = simd::And(simd::Load(frame + i), colour);
    simd::Store(frame + i, simd::ScaleBytes(p, low, high));
  }
}
#endif

}  // namespace

void MaskFrame(uint32_t* frame, const uint8_t* mask) {
#if ORVIK_SIMD
  if (useMmx == 1) {
    MaskVector(frame, mask);
    return;
  }
#endif
  MaskScalar(frame, mask);
}

}  // namespace orvik
