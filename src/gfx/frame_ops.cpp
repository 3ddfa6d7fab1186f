// Whole-frame operations: the level tables, level, brightness, mask, cross-fade and the
// texture lookup. The vector kernels multiply where the scalar loops look up the level
// tables; for the levels they take both give the same bytes, and the tables are kept up
// to date either way.
#include "base/base.h"
#include "gfx/gfx.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

namespace orvik {

// -1 is a level no caller passes, so the first use builds each table.
LevelTable ScaleTable1 = {{}, -1};
LevelTable ScaleTable2 = {{}, -1};

void UseLevel(LevelTable* table, int32_t level) {
  if (table->level == level) return;
  for (uint32_t i = 0; i < 256; ++i) {
    // The 32-bit product wraps and shifts arithmetically, without overflow in C++.
    const int32_t product = static_cast<int32_t>(i * static_cast<uint32_t>(level));
    table->entry[i] = static_cast<uint8_t>(product >> 8);
  }
  table->level = level;
}

void ScaleFrame(uint32_t* frame, int32_t level) {
  UseLevel(&ScaleTable1, level);
  if (!LevelIsExact(level)) {
    for (int32_t i = 0; i < FramePixels; ++i) frame[i] = ScaleChannels(frame[i], ScaleTable1.entry);
  } else if (Vector() != nullptr) {
    Vector()->scaleFrame(frame, static_cast<uint16_t>(level));
  } else {
    ScalePixelsPlain(frame, uint32_t(level), FramePixels);
  }
}

void BrightenFrame(uint32_t* frame, uint8_t amount) {
  const uint32_t grey = amount * 0x010101u;
  if (Vector() != nullptr) {
    Vector()->brightenFrame(frame, grey);
    return;
  }
  AddGreyPlain(frame, grey, FramePixels);
}

// Multiplies every pixel of a frame by its own mask byte / 256.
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

void CrossFadeFrames(uint32_t* first, const uint32_t* second, int32_t level) {
  UseLevel(&ScaleTable1, level);
  UseLevel(&ScaleTable2, 255 - level);
  if (level >= 0 && level <= 255) {
    if (Vector() != nullptr) {
      Vector()->crossFade(first, second, static_cast<uint16_t>(level));
      return;
    }
    CrossFadePlain(first, second, uint32_t(level), FramePixels);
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

void TextureLookup(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                   uint8_t uOffset, uint8_t vOffset) {
  if (const VectorKernels* vector = Vector()) {
    vector->textureLookup(destination, map, texture, uOffset, vOffset);
    return;
  }
  TextureLookupPlain(destination, map, texture, uOffset, vOffset);
}

void TextureLookupMasked(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                         uint8_t uOffset, uint8_t vOffset, const uint8_t* mask) {
  if (const VectorKernels* vector = Vector()) {
    vector->textureLookupMasked(destination, map, texture, uOffset, vOffset, mask);
    return;
  }
  // Without vector instructions two passes are faster: the mask's loop vectorises alone.
  TextureLookupPlain(destination, map, texture, uOffset, vOffset);
  MaskFramePlain(destination, mask);
}

void CrossFadeLookup(uint32_t* first, const uint16_t* map, const uint32_t* texture, uint8_t uOffset,
                     uint8_t vOffset, const uint8_t* mask, int32_t level) {
  UseLevel(&ScaleTable1, level);
  UseLevel(&ScaleTable2, 255 - level);
  if (const VectorKernels* vector = Vector()) {
    vector->crossFadeLookup(first, map, texture, uOffset, vOffset, mask,
                            static_cast<uint16_t>(level));
    return;
  }
  // Row by row through a buffer: each step's loop vectorises alone, and the row stays in
  // the first-level cache between them.
  uint32_t row[FrameWidth];
  for (int32_t i = 0; i < FramePixels; i += FrameWidth) {
    LookUpPixelsPlain(row, map + i, texture, uOffset, vOffset, FrameWidth);
    MaskPixelsPlain(row, mask + i, FrameWidth);
    CrossFadePlain(first + i, row, uint32_t(level), FrameWidth);
  }
}

}  // namespace orvik
