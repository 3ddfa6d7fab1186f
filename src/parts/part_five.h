// Part five's record and its steps on any such record: ten creatures swimming in front of
// a lens layer and a tunnel layer.
#pragma once

#include <cstdint>

#include "data/data.h"
#include "display/display.h"
#include "parts/library_entries.h"

namespace veyrun {

constexpr int32_t CreatureCount = 10;
constexpr int32_t SegmentCount = 10;  // head, eight body segments, tail
constexpr int32_t TexturePixels = TextureSide * TextureSide;
constexpr int32_t MaxSegmentSize = 48;  // larger than any segment is drawn

struct Creature {
  int32_t x, y;                  // position in the box -500..500
  int32_t depth[SegmentCount];   // depth[0] now, depth[k] k ticks ago
  int32_t trailX[SegmentCount];  // screen points, newest first
  int32_t trailY[SegmentCount];
  int32_t vx, vy, vz;  // units per tick
  uint8_t phase;       // wobble, +1 per tick
};

struct PartFiveState {
  orvik::ImageRecord head{}, body{}, tail{};  // additive
  // Head, body and tail resized to n x n for each size n of 1 to MaxSegmentSize.
  uint32_t resized[3][MaxSegmentSize + 1][MaxSegmentSize * MaxSegmentSize]{};
  uint32_t lensTexture[TexturePixels]{};  // 256 x 256, wraps both ways
  uint32_t tunnelTexture[TexturePixels]{};
  uint16_t lensMap[orvik::WorkPixels]{};    // (v << 8) | u
  uint16_t tunnelMap[orvik::WorkPixels]{};  // (angle << 8) | depth
  uint8_t spotlightMask[orvik::WorkPixels]{};
  uint8_t tunnelShadeMask[orvik::WorkPixels]{};
  Creature creatures[CreatureCount]{};
  uint8_t lensU = 0, lensV = 0;  // lens scroll offsets
  int32_t stepU = 3, stepV = 0;  // lens scroll per tick, one of eight directions
  int32_t directionRow = 0;      // row at which the direction was last chosen
  uint8_t tunnelU = 0, tunnelV = 0;
};

// Reads the sprites and the textures from the demo's library, then takes the steps below.
void PartFiveLoad(PartFiveState& state);
// Loader steps: the creatures' start from the shared generator, then the two maps and
// the two masks (square roots, sines and arc tangents are spent here only).
void SeedCreatures(PartFiveState& state);
// Resizes the three sprites to every segment size, once they are loaded.
void ResizeSegmentSprites(PartFiveState& state);
void BuildLensAndTunnelMaps(PartFiveState& state);
void BuildMasks(PartFiveState& state);

// Per tick, drawn or not: the creatures swim and bounce, the layers scroll, and every
// sixteen rows the lens layer takes a new direction.
void PartFiveTick(PartFiveState& state, uint32_t position, uint32_t row);
// One drawn frame, into first and (from position 11 on) second; returns the frame that
// holds the finished picture.
uint32_t* PartFiveDraw(PartFiveState& state, uint32_t* first, uint32_t* second, uint32_t position,
                       uint32_t row);
// Drawn width and height of segment k (0 head, 9 tail) at a depth.
int32_t SegmentSize(int32_t k, int32_t depth);

}  // namespace veyrun
