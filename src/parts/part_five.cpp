// Part five, song positions 10 to 12: creatures swim over a lens layer, then a tunnel. Its
// per-tick update and drawing of one frame, its loader, and its slot on its own record.
#include "parts/part_five.h"

#include <cmath>

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "parts/parts.h"

namespace veyrun {

namespace {

using orvik::Pi;

struct Direction {
  int32_t stepU, stepV;
};
constexpr Direction Directions[8] = {{3, 0},  {-3, 0}, {0, -3},  {0, 3},
                                     {3, -3}, {3, 3},  {-3, -3}, {-3, 3}};

// A coordinate that leaves the box -500..500 turns back with a new random speed.
void Bounce(int32_t coordinate, int32_t& velocity) {
  if (coordinate < -500)
    velocity = orvik::rand() % 4 + 10;
  else if (coordinate > 500)
    velocity = orvik::rand() % 4 - 10;
}

void SwimCreature(Creature& c) {
  for (int32_t k = SegmentCount - 2; k >= 0; --k) {
    c.depth[k + 1] = c.depth[k];
    c.trailX[k + 1] = c.trailX[k];
    c.trailY[k + 1] = c.trailY[k];
  }
  // The head's new screen point, from where it stood before this tick's move; it wobbles
  // every 16 ticks left and right and every 32 ticks up and down.
  c.trailX[0] = static_cast<int32_t>(
      (c.x + 25 * std::cos(c.phase * Pi * 0.125)) * 256 / (c.depth[0] + 1024) + 160);
  c.trailY[0] = static_cast<int32_t>(
      (c.y + 25 * std::sin(c.phase * Pi * 0.0625)) * 256 / (c.depth[0] + 1024) + 10);
  c.x += c.vx;
  c.y += c.vy;
  c.depth[0] += c.vz;
  Bounce(c.x, c.vx);
  Bounce(c.y, c.vy);
  Bounce(c.depth[0], c.vz);
  ++c.phase;
}

// Head, body or tail for segment k: 0, 1 or 2.
int32_t SpriteOf(int32_t k) {
  return k == 0 ? 0 : k == SegmentCount - 1 ? 2 : 1;
}

void DrawCreatures(const PartFiveState& state, uint32_t* frame) {
  const orvik::ImageRecord* sprites[3] = {&state.head, &state.body, &state.tail};
  for (const Creature& c : state.creatures) {
    // Head first, tail last, so the tail lies over the body.
    for (int32_t k = 0; k < SegmentCount; ++k) {
      const int32_t size = SegmentSize(k, c.depth[k]);
      // The sprite resized beforehand gives the same pixels without the per-pixel gathers.
      orvik::ImageRecord sprite = *sprites[SpriteOf(k)];
      if (size >= 1 && size <= MaxSegmentSize) {
        sprite = {const_cast<uint32_t*>(state.resized[SpriteOf(k)][size]),
                  static_cast<uint16_t>(size), static_cast<uint16_t>(size)};
      }
      orvik::AddSpriteScaled(frame, sprite, c.trailX[k] - (size >> 1), c.trailY[k] - (size >> 1),
                             size, size);
    }
  }
}

}  // namespace

void ResizeSegmentSprites(PartFiveState& state) {
  const orvik::ImageRecord* sprites[3] = {&state.head, &state.body, &state.tail};
  for (int32_t which = 0; which < 3; ++which) {
    for (int32_t n = 1; n <= MaxSegmentSize; ++n)
      orvik::ResizeSprite(*sprites[which], n, n, state.resized[which][n]);
  }
}

int32_t SegmentSize(int32_t k, int32_t depth) {
  const double f = (1000.0 - (depth + 512.0)) * 0.002;
  if (k == 0) return static_cast<int32_t>(f * 15.0) + 15;
  if (k == SegmentCount - 1) return static_cast<int32_t>(f * 16.0) + 4;
  return static_cast<int32_t>(f * 24.0 * ((10 - k) * 0.1)) + 4;
}

void PartFiveTick(PartFiveState& state, uint32_t position, uint32_t row) {
  for (Creature& c : state.creatures) SwimCreature(c);
  state.lensU = static_cast<uint8_t>(state.lensU + state.stepU);
  state.lensV = static_cast<uint8_t>(state.lensV + state.stepV);
  const auto r = static_cast<int32_t>(row);
  if (r != state.directionRow && r % 16 == 0) {
    const Direction& d = Directions[orvik::rand() % 8];
    state.stepU = d.stepU;
    state.stepV = d.stepV;
    state.directionRow = r;
  }
  if (position > 10) {
    ++state.tunnelU;
    ++state.tunnelV;
  }
}

uint32_t* PartFiveDraw(PartFiveState& state, uint32_t* first, uint32_t* second, uint32_t position,
                       uint32_t row) {
  // The tunnel comes in over the lens layer during the first half of position 11; after
  // that the lens layer is not shown, so it is not drawn.
  const bool tunnel = position > 10;
  const bool lens = !tunnel || (position == 11 && row < 31);
  if (lens) {
    orvik::TextureLookupMasked(first, state.lensMap, state.lensTexture, state.lensU, state.lensV,
                               state.spotlightMask);
  }
  uint32_t* target = tunnel ? second : first;
  if (tunnel && lens) {
    // The cross-fade's result is all that shows: the tunnel layer is mixed in as it is
    // looked up, and never written to the second frame.
    orvik::CrossFadeLookup(first, state.tunnelMap, state.tunnelTexture, state.tunnelU,
                           state.tunnelV, state.tunnelShadeMask, (31 - int32_t(row)) * 8);
    target = first;
  } else if (tunnel) {
    orvik::TextureLookupMasked(second, state.tunnelMap, state.tunnelTexture, state.tunnelU,
                               state.tunnelV, state.tunnelShadeMask);
  }
  DrawCreatures(state, target);
  if (position == 10 && row < 16) orvik::ScaleFrame(target, int32_t(row) * 16);
  if (position == 12 && row > 47) orvik::ScaleFrame(target, (63 - int32_t(row)) * 16);
  return target;
}

void PartFiveLoad(PartFiveState& state) {
  LoadEntryImage(EntryId::Head, &state.head);
  LoadEntryImage(EntryId::Body, &state.body);
  LoadEntryImage(EntryId::Tail, &state.tail);
  LoadEntryPixels(EntryId::LensTexture, state.lensTexture);
  LoadEntryPixels(EntryId::TunnelTexture, state.tunnelTexture);
  ResizeSegmentSprites(state);
  SeedCreatures(state);
  BuildLensAndTunnelMaps(state);
  BuildMasks(state);
}

namespace {

PartRecord<PartFiveState> partFive;

uint32_t* Draw(PartFiveState& state, uint32_t position, uint32_t row) {
  return PartFiveDraw(state, orvik::workFrame, orvik::secondFrame, position, row);
}

}  // namespace

constinit const orvik::PartSlot partFiveSlot =
    PartSlotOf<partFive, PartFiveLoad, PartFiveTick, Draw>(13);

}  // namespace veyrun
