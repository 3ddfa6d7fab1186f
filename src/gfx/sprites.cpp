// Keyed-blended and additive sprites at their own size. The unclipped routines trust the
// caller to keep the sprite inside the frame; the clipped forms draw any part that is.
#include <algorithm>

#include "gfx/gfx.h"
#include "gfx/pixel_math.h"
#include "gfx/simd.h"

namespace orvik {
namespace {

// The part of a sprite to draw: columns and rows of the sprite, placed at (x, y).
struct SpriteArea {
  int32_t column, row, columns, rows;
};

SpriteArea WholeSprite(const ImageRecord& sprite) {
  return {0, 0, sprite.width, sprite.height};
}

SpriteArea VisibleArea(const ImageRecord& sprite, int32_t x, int32_t y) {
  const int64_t left = std::max<int64_t>(0, -int64_t{x});
  const int64_t top = std::max<int64_t>(0, -int64_t{y});
  const int64_t right = std::min<int64_t>(sprite.width, int64_t{FrameWidth} - x);
  const int64_t bottom = std::min<int64_t>(sprite.height, int64_t{FrameHeight} - y);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
          static_cast<int32_t>(bottom - top)};
}

// Black is skipped; the result keeps the sprite pixel's top byte.
inline uint32_t AddOne(uint32_t d, uint32_t s) {
  return s == 0 ? d : (s & 0xFF000000) | AddSaturate(d, s);
}

// Adds the area of the sprite, each pixel first scaled by ScaleTable1 when scaled is set
// (the table is then built for level, 0..255).
void AddArea(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y, SpriteArea area,
             bool scaled, int32_t level) {
#if ORVIK_SIMD
  const auto l = static_cast<uint16_t>(level);
  const simd::Vec multiplier = simd::Splat16Pixel(l, l, l, 256);
  const simd::Vec zero = simd::Zero();
  const simd::Vec colour = simd::Splat32(0x00FFFFFF);
  const simd::Vec top = simd::Splat32(0xFF000000);
#endif
  for (int32_t r = 0; r < area.rows; ++r) {
    const uint32_t* s = sprite.pixels + (area.row + r) * sprite.width + area.column;
    uint32_t* d = frame + (y + area.row + r) * FrameWidth + x + area.column;
    int32_t c = 0;
#if ORVIK_SIMD
    for (; c + 4 <= area.columns; c += 4) {
      simd::Vec sv = simd::Load(s + c);
      if (scaled) sv = simd::ScaleBytes(sv, multiplier, multiplier);
      const simd::Vec dv = simd::Load(d + c);
      const simd::Vec sum =
          simd::Or(simd::And(simd::AddSaturateU8(dv, sv), colour), simd::And(sv, top));
      simd::Store(d + c, simd::Select(simd::Equal32(sv, zero), dv, sum));
    }
#endif
    for (; c < area.columns; ++c)
      d[c] = AddOne(d[c], scaled ? ScaleChannels(s[c], ScaleTable1) : s[c]);
  }
}

}  // namespace

void BlendSprite(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y, int32_t level) {
  UseLevel(&ScaleTable1, level);
  UseLevel(&ScaleTable2, 255 - level);
#if ORVIK_SIMD
  const bool exact = level >= 0 && level <= 255;
  const auto l = static_cast<uint16_t>(level);
  const auto m = static_cast<uint16_t>(255 - level);
  const simd::Vec mulSprite = simd::Splat16Pixel(l, l, l, 0);
  const simd::Vec mulFrame = simd::Splat16Pixel(m, m, m, 0);
  const simd::Vec key = simd::Splat32(KeyColour);
  const simd::Vec top = simd::Splat32(0xFF000000);
#endif
  for (int32_t r = 0; r < sprite.height; ++r) {
    const uint32_t* s = sprite.pixels + r * sprite.width;
    uint32_t* d = frame + (y + r) * FrameWidth + x;
    int32_t c = 0;
#if ORVIK_SIMD
    for (; exact && c + 4 <= sprite.width; c += 4) {
      const simd::Vec sv = simd::Load(s + c);
      const simd::Vec dv = simd::Load(d + c);
      const simd::Vec low =
          simd::Add16(simd::ShiftRight8x16(simd::MulLow16(simd::WidenLow(sv), mulSprite)),
                      simd::ShiftRight8x16(simd::MulLow16(simd::WidenLow(dv), mulFrame)));
      const simd::Vec high =
          simd::Add16(simd::ShiftRight8x16(simd::MulLow16(simd::WidenHigh(sv), mulSprite)),
                      simd::ShiftRight8x16(simd::MulLow16(simd::WidenHigh(dv), mulFrame)));
      const simd::Vec mixed = simd::Or(simd::Narrow16(low, high), simd::And(sv, top));
      simd::Store(d + c, simd::Select(simd::Equal32(sv, key), dv, mixed));
    }
#endif
    for (; c < sprite.width; ++c) {
      if (s[c] == KeyColour) continue;
      uint32_t mixed = s[c] & 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum =
            ScaleTable1.entry[(s[c] >> shift) & 0xFF] + ScaleTable2.entry[(d[c] >> shift) & 0xFF];
        mixed |= (sum & 0xFF) << shift;
      }
      d[c] = mixed;
    }
  }
}

void AddSprite(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y) {
  AddArea(frame, sprite, x, y, WholeSprite(sprite), false, 256);
}

void AddSpriteLevel(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                    uint8_t level) {
  UseLevel(&ScaleTable1, level);
  AddArea(frame, sprite, x, y, WholeSprite(sprite), true, level);
}

void AddSpriteClipped(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y) {
  AddArea(frame, sprite, x, y, VisibleArea(sprite, x, y), false, 256);
}

void AddSpriteLevelClipped(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                           uint8_t level) {
  UseLevel(&ScaleTable1, level);
  AddArea(frame, sprite, x, y, VisibleArea(sprite, x, y), true, level);
}

}  // namespace orvik
