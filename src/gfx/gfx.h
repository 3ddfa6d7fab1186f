// The graphics toolkit: whole-frame colour operations with the cached level tables,
// pixels, additive lines and sprites, the rotated sprite and the texture-map lookup.
// Every frame is 320 x 200 pixels 0x00RRGGBB, row by row; nothing here allocates.
#pragma once

#include <cstdint>

#include "data/data.h"

namespace orvik {

// A level table: entry i = low 8 bits of (i x level) >> 8, rebuilt only when the
// requested level differs from the remembered one (which starts at -1).
struct LevelTable {
  uint8_t entry[256];
  int32_t level;
};
extern LevelTable ScaleTable1;
extern LevelTable ScaleTable2;
// The cache rule: rebuilds all 256 entries for level unless the table already holds it.
void UseLevel(LevelTable* table, int32_t level);

// Whole frames. Levels 0..256; amount and mask bytes 0..255.
void ScaleFrame(uint32_t* frame, int32_t level);
void BrightenFrame(uint32_t* frame, uint8_t amount);
void MaskFrame(uint32_t* frame, const uint8_t* mask);  // vector path when useMmx is 1
void CrossFadeFrames(uint32_t* first, const uint32_t* second, int32_t level);
// MaskFrame of a copy of picture, into frame, in one pass.
void CopyMaskedFrame(uint32_t* frame, const uint32_t* picture, const uint8_t* mask);
// Byte maps of 320 x 200: each inner byte of map becomes the sum of its eight neighbours in
// source shifted right by 3, less dim, at least 0; map's border is left as it is.
void BlurByteMap(uint8_t* map, const uint8_t* source, uint8_t dim);
// target[y][x] = source[rows[y]][columns[x]], 320 x 200; columns 0..319, rows 0..199.
void ResampleByteMap(uint8_t* target, const uint8_t* source, const int32_t* columns,
                     const int32_t* rows);

// Pixels and lines; both clip to the frame.
void PutPixel(uint32_t* frame, int32_t x, int32_t y, uint32_t colour);
void AddPixel(uint32_t* frame, int32_t x, int32_t y, uint32_t colour);
// Adds 0x0F0F0F along the line; drawn only if one end lies in 0..320 x 0..200.
void DrawAddLine(uint32_t* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A flat fill's rows from firstRow to lastRow (both inside the frame) in direction +1 or
// -1: on each row the pixels x = trunc(left), ... while x < right that lie inside the frame
// take colour, then left and right move on by their steps, in float.
void FillFlatRows(uint32_t* frame, int32_t firstRow, int32_t lastRow, int32_t direction, float left,
                  float right, float stepLeft, float stepRight, uint32_t colour);

// Sprites. The unclipped ones need the whole sprite inside the frame.
void BlendSprite(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y, int32_t level);
void AddSprite(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y);
void AddSpriteLevel(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                    uint8_t level);
void AddSpriteScaled(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                     int32_t width, int32_t height);
void AddSpriteScaledLevel(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                          int32_t width, int32_t height, uint8_t level);
// The sprite resized to width x height (1 or more each) into pixels, sampled as the two
// above sample it: drawn by them at its own size, it gives the same frame as the sprite
// drawn resized, at the cost of plain sprite areas.
void ResizeSprite(const ImageRecord& sprite, int32_t width, int32_t height, uint32_t* pixels);
// Clipped forms of AddSprite and AddSpriteLevel: any position, only pixels inside drawn.
void AddSpriteClipped(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y);
void AddSpriteLevelClipped(uint32_t* frame, const ImageRecord& sprite, int32_t x, int32_t y,
                           uint8_t level);

// One frame row from up to three keyed layer rows of 320 pixels, stacked back to front over
// the backdrop colour (layers[0] at the back; key-coloured pixels let what lies behind
// show), then brightened by amount as BrightenFrame brightens a frame.
void StackKeyedRow(uint32_t* row, const uint32_t* const* layers, int32_t layerCount,
                   uint32_t backdrop, uint8_t amount);

// Additive sprite turned about its centre (cx, cy) by angle (256 steps per turn) and
// zoomed by k source pixels per frame pixel; clipped.
void AddSpriteRotated(uint32_t* frame, const ImageRecord& sprite, int32_t cx, int32_t cy,
                      uint8_t angle, float k);

// Fills a frame from a 256 x 256 texture through a map of (v << 8 | u) entries.
void TextureLookup(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                   uint8_t uOffset, uint8_t vOffset);
// TextureLookup followed by MaskFrame, the same pixels in one pass.
void TextureLookupMasked(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                         uint8_t uOffset, uint8_t vOffset, const uint8_t* mask);
// TextureLookupMasked into a frame of its own, then CrossFadeFrames of first with that
// frame (first keeps level / 256, level 0..255): the same pixels in first, in one pass,
// with the looked-up layer written nowhere.
void CrossFadeLookup(uint32_t* first, const uint16_t* map, const uint32_t* texture, uint8_t uOffset,
                     uint8_t vOffset, const uint8_t* mask, int32_t level);

}  // namespace orvik
