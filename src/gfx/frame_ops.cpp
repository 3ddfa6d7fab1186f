// Whole-frame level, brightness and cross-fade operations. The vector loops multiply
// where the scalar ones look up the level tables; for levels 0..256 both give the
// same bytes, and the tables are kept up to date either way.
#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/simd.h"

namespace orvik {

void ScaleFrame(uint32_t* frame, int32_t level) {
  UseLevel(&ScaleTable1, level);
  int32_t i = 0;
#if ORVIK_SIMD
  if (LevelIsExact(level)) {
    // The top byte is multiplied by 256, which keeps it.
    const auto l = static_cast<uint16_t>(level);
    const simd::Vec multiplier = simd::Splat16Pixel(l, l, l, 256);
    for (; i < FramePixels; i += 4) {
      simd::Store(frame + i, simd::ScaleBytes(simd::Load(frame + i), multiplier, multiplier));
    }
  }
#endif
  for (; i < FramePixels; ++i) frame[i] = ScaleChannels(frame[i], ScaleTable1);
}

void BrightenFrame(uint32_t* frame, uint8_t amount) {
  const uint32_t grey = amount * 0x010101u;
  int32_t i = 0;
#if ORVIK_SIMD
  const simd::Vec add = simd::Splat32(grey);
  for (; i < FramePixels; i += 4) {
    simd::Store(frame + i, simd::AddSaturateU8(simd::Load(frame + i), add));
  }
#endif
  for (; i < FramePixels; ++i) frame[i] = (frame[i] & 0xFF000000) | AddSaturate(frame[i], grey);
}

void CrossFadeFrames(uint32_t* first, const uint32_t* second, int32_t level) {
  UseLevel(&ScaleTable1, level);
  UseLevel(&ScaleTable2, 255 - level);
  int32_t i = 0;
#if ORVIK_SIMD
  if (level >= 0 && level <= 255) {
    // Each side rounds down on its own, as the tables do; the sum stays below 255.
    const auto l = static_cast<uint16_t>(level);
    const auto m = static_cast<uint16_t>(255 - level);
    const simd::Vec mulFirst = simd::Splat16Pixel(l, l, l, l);
    const simd::Vec mulSecond = simd::Splat16Pixel(m, m, m, m);
    for (; i < FramePixels; i += 4) {
      const simd::Vec d = simd::Load(first + i);
      const simd::Vec s = simd::Load(second + i);
      const simd::Vec low =
          simd::Add16(simd::ShiftRight8x16(simd::MulLow16(simd::WidenLow(d), mulFirst)),
                      simd::ShiftRight8x16(simd::MulLow16(simd::WidenLow(s), mulSecond)));
      const simd::Vec high =
          simd::Add16(simd::ShiftRight8x16(simd::MulLow16(simd::WidenHigh(d), mulFirst)),
                      simd::ShiftRight8x16(simd::MulLow16(simd::WidenHigh(s), mulSecond)));
      simd::Store(first + i, simd::Narrow16(low, high));
    }
  }
#endif
  // All four bytes are mixed alike; each byte wraps on its own, so none spills into the next.
  for (; i < FramePixels; ++i) {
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
