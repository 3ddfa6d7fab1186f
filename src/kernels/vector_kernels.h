// The vector kernels behind the toolkit and presentation: one set for the processor's
// base vector unit (SSE2 or NEON) and, on x86-64, one for AVX2, chosen at run time.
#pragma once

#include <cstdint>

namespace orvik {

// One frame row into one screen line, and into the line below when below is not null
// (doubled writers only; see display/presentation.cpp).
using RowKernel = void (*)(uint8_t* line, uint8_t* below, const void* row, uint32_t width);

// A resized sprite's drawn part: the frame pixel of its first drawn column on each row,
// the source column of every drawn column, and the rows with their 8.8 step.
struct ScaledSpan {
  uint32_t* firstPixel;    // on row firstRow
  const uint32_t* pixels;  // the sprite
  int32_t spriteWidth;
  const int32_t* sourceColumns;
  int32_t columns;
  int32_t firstRow, endRow, stepY;
  int32_t level;  // -1: added as it is; 0..255: scaled after the black test
};

// The steps of an additive line within the frame's extent along it: step k, first <= k <
// end, lies at frame offset at + (k - first) * step along the line and, where it lies
// inside the frame, at trunc(minor0 + k * slope) across it (minorSize pixels, minorStride
// apart).
struct LineSteps {
  uint32_t* frame;
  int64_t first, end, at, step;
  double slope;
  int32_t minor0, minorSize, minorStride;
};

// Rows of a flat fill, from row first to row last (inclusive) in direction +1 or -1: row
// by row the pixels x = trunc(left), ... while x < right that lie inside the frame take
// colour, then left and right move on by their steps.
struct FlatRows {
  uint32_t* frame;
  int32_t first, last, direction;
  float left, right, stepLeft, stepRight;
  uint32_t colour;
};

struct VectorKernels {
  // Whole 320 x 200 frames.
  void (*scaleFrame)(uint32_t* frame, uint16_t level);  // level 0..256
  void (*brightenFrame)(uint32_t* frame, uint32_t grey);
  void (*maskFrame)(uint32_t* frame, const uint8_t* mask);
  void (*maskFramePlain)(uint32_t* frame, const uint8_t* mask);  // red and blue in one product
  void (*crossFade)(uint32_t* first, const uint32_t* second, uint16_t level);  // level 0..255
  // The texture lookup of a whole frame.
  void (*textureLookup)(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                        uint8_t uOffset, uint8_t vOffset);
  // The lookup followed by maskFrame's multiply, in one pass.
  void (*textureLookupMasked)(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                              uint8_t uOffset, uint8_t vOffset, const uint8_t* mask);
  // maskFrame's multiply of a copy of picture, into frame, in one pass.
  void (*copyMasked)(uint32_t* frame, const uint32_t* picture, const uint8_t* mask);
  // Each inner byte of a 320 x 200 byte map: the sum of its eight neighbours in source,
  // shifted right by 3, less dim, at least 0. The border of map is left as it is.
  void (*blurBytes)(uint8_t* map, const uint8_t* source, uint8_t dim);
  // target[y][x] = source[rows[y]][columns[x]] for 320 x 200 byte maps; columns 0..319,
  // rows 0..199.
  void (*resampleBytes)(uint8_t* target, const uint8_t* source, const int32_t* columns,
                        const int32_t* rows);
  // The masked lookup mixed into first as crossFade mixes second into it (first keeps
  // level / 256, level 0..255), in one pass.
  void (*crossFadeLookup)(uint32_t* first, const uint16_t* map, const uint32_t* texture,
                          uint8_t uOffset, uint8_t vOffset, const uint8_t* mask, uint16_t level);
  // Sprites: columns x rows pixels from s (spriteStride apart) to d (frame rows apart).
  // Levels 0..255.
  void (*addArea)(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns,
                  int32_t rows);
  void (*addAreaLevel)(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns,
                       int32_t rows, uint16_t level);
  // addAreaLevel with black tested before the level, as addScaled tests it.
  void (*addAreaLevelBlackFirst)(uint32_t* d, const uint32_t* s, int32_t spriteStride,
                                 int32_t columns, int32_t rows, uint16_t level);
  void (*blendArea)(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns,
                    int32_t rows, uint16_t level);
  void (*addScaled)(const ScaledSpan& span);
  // count frame pixels from d on, each sampling the sprite after one more step of
  // (pu, pv) from (u, v), 16.16; the caller keeps every sample inside the sprite.
  void (*addRotatedRun)(uint32_t* d, const uint32_t* pixels, int32_t spriteWidth, uint32_t u,
                        uint32_t v, uint32_t pu, uint32_t pv, int32_t count);
  // Adds 0x0F0F0F with saturation at every step of the line, the top byte kept.
  void (*addLineSteps)(const LineSteps& line);
  void (*fillFlatRows)(const FlatRows& rows);
  // One frame row of up to three keyed layer rows over backdrop, back to front (layers[0]
  // at the back), then grey added to each byte with saturation.
  void (*stackKeyedRow)(uint32_t* d, const uint32_t* const* layers, int32_t layerCount,
                        uint32_t backdrop, uint32_t grey);
  // Presentation rows, null where the scalar writer is as good: 16-bit output from
  // 32-bit frames by [is555][doubled], 24-bit by [doubled], doubled 32-bit.
  RowKernel convert16[2][2];
  RowKernel pack24[2];
  RowKernel copy32Doubled;
  // Whole 8-byte blocks.
  void (*copyBlocks)(uint8_t* d, const uint8_t* s, uint32_t blocks);
};

// Pixel conversions of the presentation's scalar paths and of the kernels' ends of rows:
// 0x00RRGGBB to RGB 565 (low bits dropped), and 565 to 555 (green loses its lowest bit,
// bit 15 is 0).
uint16_t To565(uint32_t pixel);
uint16_t To555(uint16_t pixel);

// The best set this processor runs; null where there is no vector unit.
const VectorKernels* Vector();

// The two sets, for the selection and the tests; null where not built.
const VectorKernels* BaseKernels();
const VectorKernels* Avx2Kernels();

}  // namespace orvik
