// Additive sprites resized by nearest-neighbour sampling with 8.8 fixed-point steps.
#include <algorithm>

#include "gfx/gfx.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

namespace orvik {
namespace {

// One floating-point division per call, cut toward zero (and kept in range).
int32_t Step(uint16_t spriteSize, int32_t drawnSize) {
  const double step = static_cast<double>(spriteSize) / drawnSize * 256.0;
  return step < 2147483647.0 ? static_cast<int32_t>(step) : INT32_MAX;
}

// Frame columns (or rows) i of 0..size - 1 whose position + i lies in 0..limit - 1: the
// per-pixel unsigned test, done once per call.
void VisibleRange(int32_t position, int32_t size, int32_t limit, int32_t* first, int32_t* end) {
  *first = static_cast<int32_t>(std::clamp<int64_t>(-int64_t{position}, 0, size));
  *end = static_cast<int32_t>(std::clamp<int64_t>(int64_t{limit} - position, *first, size));
}

// Draws the resized sprite; rows are clipped only when clipRows is set, and every
// non-black source pixel is scaled by ScaleTable1's level first when scaled is set.
void AddScaled(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y, int32_t width,
               int32_t height, bool clipRows, bool scaled, uint8_t level) {
  const int32_t stepX = Step(sprite.width, width);
  const int32_t stepY = Step(sprite.height, height);
  int32_t firstColumn, endColumn, firstRow = 0, endRow = height;
  VisibleRange(x, width, FrameWidth, &firstColumn, &endColumn);
  if (clipRows) VisibleRange(y, height, FrameHeight, &firstRow, &endRow);
  if (firstColumn == endColumn || firstRow == endRow) return;

  const int32_t columns = endColumn - firstColumn;
  uint32_t* first = frame + (y + firstRow) * FrameWidth + x + firstColumn;
  const VectorKernels* vector = Vector();
  // At its own size (a sprite resized beforehand) the rows are plain areas, no gathers.
  if (stepX == 256 && stepY == 256) {
    const uint32_t* s = sprite.pixels + firstRow * sprite.width + firstColumn;
    const int32_t rows = endRow - firstRow;
    if (vector != nullptr && scaled) {
      vector->addAreaLevelBlackFirst(first, s, sprite.width, columns, rows, level);
    } else if (vector != nullptr) {
      vector->addArea(first, s, sprite.width, columns, rows);
    } else if (scaled) {
      AddAreaPlain<true>(first, s, sprite.width, columns, rows, level);
    } else {
      AddAreaPlain<false>(first, s, sprite.width, columns, rows, 0);
    }
    return;
  }

  // Every row samples the same source columns. u = i x stepX stays below the sprite's
  // width x 256, so no product overflows.
  int32_t sourceColumns[FrameWidth];
  for (int32_t i = 0; i < columns; ++i) sourceColumns[i] = ((firstColumn + i) * stepX) >> 8;
  if (vector != nullptr) {
    vector->addScaled({first, sprite.pixels, sprite.width, sourceColumns, columns, firstRow, endRow,
                       stepY, scaled ? level : -1});
    return;
  }
  uint32_t* d = first;
  for (int32_t j = firstRow; j < endRow; ++j, d += FrameWidth) {
    const uint32_t* source = sprite.pixels + ((j * stepY) >> 8) * sprite.width;
    for (int32_t i = 0; i < columns; ++i) {
      // Black is skipped before scaling: a pixel that scales to black is still added.
      uint32_t s = source[sourceColumns[i]];
      if (s == 0) continue;
      if (scaled) s = ScaleChannelsBy(s, level);  // the table's entries, by multiplying
      d[i] = (s & 0xFF000000) | AddSaturate(d[i], s);
    }
  }
}

}  // namespace

void ResizeSprite(const ImageRecord& sprite, int32_t width, int32_t height, uint32_t* pixels) {
  const int32_t stepX = Step(sprite.width, width);
  const int32_t stepY = Step(sprite.height, height);
  for (int32_t j = 0; j < height; ++j) {
    const uint32_t* source = sprite.pixels + ((j * stepY) >> 8) * sprite.width;
    for (int32_t i = 0; i < width; ++i) pixels[j * width + i] = source[(i * stepX) >> 8];
  }
}

void AddSpriteScaled(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                     int32_t width, int32_t height) {
  AddScaled(frame, sprite, x, y, width, height, true, false, 0);
}

void AddSpriteScaledLevel(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                          int32_t width, int32_t height, uint8_t level) {
  UseLevel(&ScaleTable1, level);
  AddScaled(frame, sprite, x, y, width, height, false, true, level);
}

}  // namespace orvik
