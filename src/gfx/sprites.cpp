// Keyed-blended and additive sprites at their own size. The unclipped routines trust the
// caller to keep the sprite inside the frame; the clipped forms draw any part that is.
#include <algorithm>

#include "gfx/gfx.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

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

// Adds the area of the sprite, each pixel first scaled by ScaleTable1 when scaled is set
// (the table is then built for level, 0..255).
void AddArea(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y, SpriteArea area,
             bool scaled, uint8_t level) {
  if (area.columns == 0) return;
  const uint32_t* s = sprite.pixels + area.row * sprite.width + area.column;
  uint32_t* d = frame + (y + area.row) * FrameWidth + x + area.column;
  if (const VectorKernels* vector = Vector()) {
    if (scaled) {
      vector->addAreaLevel(d, s, sprite.width, area.columns, area.rows, level);
    } else {
      vector->addArea(d, s, sprite.width, area.columns, area.rows);
    }
    return;
  }
  for (int32_t r = 0; r < area.rows; ++r, s += sprite.width, d += FrameWidth) {
    for (int32_t c = 0; c < area.columns; ++c) {
      d[c] = AddOne(d[c], scaled ? ScaleChannels(s[c], ScaleTable1.entry) : s[c]);
    }
  }
}

// One row of a keyed blend without vector instructions, for levels 0..255, where the
// tables' entries are products: the bytes are mixed into a buffer a piece at a time, then
// the sprite's keyed pixels are left out. Both loops vectorise, the first with 16-bit
// products.
void BlendRow(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t count, uint32_t level) {
  const uint32_t other = 255 - level;
  constexpr int32_t piece = 64;
  for (int32_t from = 0; from < count; from += piece) {
    const int32_t n = std::min(piece, count - from);
    uint32_t mixed[piece];
    const auto* sb = reinterpret_cast<const uint8_t*>(s + from);
    const auto* db = reinterpret_cast<const uint8_t*>(d + from);
    auto* mb = reinterpret_cast<uint8_t*>(mixed);
    for (int32_t i = 0; i < 4 * n; ++i)
      mb[i] = static_cast<uint8_t>((sb[i] * level >> 8) + (db[i] * other >> 8));
    for (int32_t c = 0; c < n; ++c) {
      const uint32_t sp = s[from + c];
      d[from + c] = sp == KeyColour ? d[from + c] : (sp & 0xFF000000) | (mixed[c] & 0x00FFFFFF);
    }
  }
}

}  // namespace

void BlendSprite(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y, int32_t level) {
  UseLevel(&ScaleTable1, level);
  UseLevel(&ScaleTable2, 255 - level);
  uint32_t* d = frame + y * FrameWidth + x;
  if (Vector() != nullptr && level >= 0 && level <= 255) {
    Vector()->blendArea(d, sprite.pixels, sprite.width, sprite.width, sprite.height,
                        static_cast<uint16_t>(level));
    return;
  }
  const uint32_t* s = sprite.pixels;
  if (level >= 0 && level <= 255) {
    for (int32_t r = 0; r < sprite.height; ++r, s += sprite.width, d += FrameWidth)
      BlendRow(d, s, sprite.width, static_cast<uint32_t>(level));
    return;
  }
  for (int32_t r = 0; r < sprite.height; ++r, s += sprite.width, d += FrameWidth) {
    for (int32_t c = 0; c < sprite.width; ++c) {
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
  AddArea(frame, sprite, x, y, WholeSprite(sprite), false, 0);
}

void AddSpriteLevel(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                    uint8_t level) {
  UseLevel(&ScaleTable1, level);
  AddArea(frame, sprite, x, y, WholeSprite(sprite), true, level);
}

void AddSpriteClipped(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y) {
  AddArea(frame, sprite, x, y, VisibleArea(sprite, x, y), false, 0);
}

void AddSpriteLevelClipped(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                           uint8_t level) {
  UseLevel(&ScaleTable1, level);
  AddArea(frame, sprite, x, y, VisibleArea(sprite, x, y), true, level);
}

}  // namespace orvik
