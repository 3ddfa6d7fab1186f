// Whole-frame level, brightness and cross-fade operations. The vector kernels multiply
// where the scalar loops look up the level tables; for the levels they take both give
// the same bytes, and the tables are kept up to date either way.
#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/vector_kernels.h"

namespace orvik {

void ScaleFrame(uint32_t* frame, int32_t level) {
  UseLevel(&ScaleTable1, level);
  if (Vector() != nullptr && LevelIsExact(level)) {
    Vector()->scaleFrame(frame, static_cast<uint16_t>(level));
    return;
  }
  for (int32_t i = 0; i < FramePixels; ++i) frame[i] = ScaleChannels(frame[i], ScaleTable1);
}

void BrightenFrame(uint32_t* frame, uint8_t amount) {
  const uint32_t grey = amount * 0x010101u;
  if (Vector() != nullptr) {
    Vector()->brightenFrame(frame, grey);
    return;
  }
  for (int32_t i = 0; i < FramePixels; ++i)
    frame[i] = (frame[i] & 0xFF000000) | AddSaturate(frame[i], grey);
}

void CrossFadeFrames(uint32_t* first, const uint32_t* second, int32_t level) {
  UseLevel(&ScaleTable1, level);
  UseLevel(&ScaleTable2, 255 - level);
  if (Vector() != nullptr && level >= 0 && level <= 255) {
    Vector()->crossFade(first, second, static_cast<uint16_t>(level));
    return;
  }
  // All four bytes are mixed alike; each byte wraps on its own, so none spills into the next.
  for (int32_t i = 0; i < FramePixels; ++i) {
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t sum = ScaleTable1.entry[(first[i] >> shift) & 0xFF] +
                           ScaleTable2.entry[(second[i] >> shift) & 0xFF];
      mixed |= (sum & 0xFF) << shift;
    }
    first[i] = mixed;
  }
}

}  // namespace orvik
