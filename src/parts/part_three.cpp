// Part three: a creature of five tentacles writhes in 3D; then a flower rises.
#include "parts/part_three.h"

#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "parts/parts.h"

namespace veyrun {

namespace {

using orvik::Pi;
constexpr int32_t FlowerWidth = EntryOf(EntryId::Flower1).width;
constexpr int32_t FlowerLanded =
    orvik::WorkHeight - EntryOf(EntryId::Flower1).height;  // on the bottom edge

uint8_t LowByte(double value) {
  return static_cast<uint8_t>(static_cast<int32_t>(value) & 0xFF);
}

// A point of size n is drawn at level (4n + 127) mod 256, always the same for that size.
uint8_t PointLevel(int32_t n) {
  return static_cast<uint8_t>(4 * n + 127);
}

}  // namespace

PointAngles AnglesOf(const TentacleRecord& tentacle, int32_t k) {
  const uint8_t phi = LowByte(tentacle.phase - k * tentacle.phaseStep);
  const WaveAngles wave = tentacle.waveAngles[phi];
  return {phi, wave.a, wave.b};
}

double PointSize(double z) {
  double f = (211 - z) * 0.002369668246445498;
  if (f == 0.0) f = 1.0;
  return std::clamp(32 * f, 0.0, 32.0);
}

void InitTentacle(TentacleRecord& tentacle) {
  tentacle.phase = 0;
  tentacle.phaseStep = 2.0;
  tentacle.distance = 500.0;
  tentacle.centreX = 47;
  tentacle.centreY = 61;
  // Five straight chains 72 degrees apart, each tilted in depth; the turning curls them.
  for (int32_t c = 0; c < TentacleCount; ++c) {
    const double theta = c * Pi * 0.4;
    const double psi = c * Pi * 0.8;
    for (int32_t k = 0; k < TentacleLength; ++k) {
      const double r = 1 + 7 * k;
      TentaclePoint& p = tentacle.points[c][k];
      p = {};
      p.x = std::cos(theta) * r;
      p.y = std::sin(theta) * r;
      p.z = std::sin(psi) * r;
    }
  }
  // Every point's angles follow from its phase alone: four sines and cosines a point
  // become one table read.
  for (int32_t phi = 0; phi < 256; ++phi) tentacle.waveAngles[phi] = WaveAnglesAt(phi);
}

void ResizePointSprites(TentacleRecord& tentacle) {
  for (int32_t n = 1; n <= MaxPointSize; ++n) {
    uint32_t* pixels = tentacle.resized[n];
    orvik::ResizeSprite(tentacle.sprite, n, n, pixels);
    orvik::LevelTable level{{}, -1};
    orvik::UseLevel(&level, PointLevel(n));
    for (int32_t i = 0; i < n * n; ++i) {
      const uint32_t p = pixels[i];
      pixels[i] = (p & 0xFF000000) | uint32_t{level.entry[(p >> 16) & 0xFF]} << 16 |
                  uint32_t{level.entry[(p >> 8) & 0xFF]} << 8 | level.entry[p & 0xFF];
    }
  }
}

void PartThreeTick(PartThreeState& state, uint32_t elapsedCentis) {
  state.tentacle.phase = static_cast<uint8_t>(255 - elapsedCentis / 4);
}

void RiseFlower(PartThreeState& state, uint32_t position, uint32_t row) {
  if (state.flowerTop > FlowerLanded && row > 3 && position > 7) {
    state.flowerTop -= 3;
  }
}

void TurnTentacle(TentacleRecord& tentacle) {
  for (int32_t c = 0; c < TentacleCount; ++c) {
    for (int32_t k = 0; k < TentacleLength; ++k) {
      TentaclePoint& p = tentacle.points[c][k];
      const PointAngles t = AnglesOf(tentacle, k);
      orvik::TurnPoint(p.x, p.y, p.z, t.a, t.b, t.phi, &p.turnedX, &p.turnedY, &p.turnedZ);
    }
  }
}

void DrawTentaclePoint(uint32_t* frame, const TentacleRecord& tentacle, const TentaclePoint& p) {
  const double d = 1 / (p.turnedZ + tentacle.distance);
  const int32_t sx = static_cast<int32_t>(256 * p.turnedX * d + tentacle.centreX);
  const int32_t sy = static_cast<int32_t>(256 * p.turnedY * d + tentacle.centreY);
  const double size = PointSize(p.turnedZ);
  const int32_t x = static_cast<int32_t>(sx - size / 2);
  const int32_t y = static_cast<int32_t>(sy - size / 2);
  // Whole sprites only, clear of every edge.
  if (x > 0 && y > 0 && x < orvik::WorkWidth - size && y < orvik::WorkHeight - size && size > 1) {
    // The sprite resized to n x n and brightened by its level beforehand, added as it is:
    // the same pixels as resizing and brightening it here. (A sprite pixel that the level
    // turns black adds nothing either way; the frame's top bytes are all zero.)
    const int32_t n = static_cast<int32_t>(size);
    const orvik::ImageRecord resized{const_cast<uint32_t*>(tentacle.resized[n]),
                                     static_cast<uint16_t>(n), static_cast<uint16_t>(n)};
    orvik::AddSpriteScaled(frame, resized, x, y, n, n);
  }
}

void PartThreeDraw(PartThreeState& state, uint32_t* frame, uint32_t position, uint32_t songRow) {
  orvik::BlockCopy(frame, state.background, orvik::WorkFrameBytes);
  TurnTentacle(state.tentacle);
  for (const auto& chain : state.tentacle.points) {
    for (const TentaclePoint& p : chain) DrawTentaclePoint(frame, state.tentacle, p);
  }

  const int32_t row = static_cast<int32_t>(songRow);
  if (position == 8) {
    // Two rows in every sixteen show the second image; rows 0 and 1 count as negative.
    const int32_t beat = (row - 2) % 16;
    const orvik::ImageRecord& flower = (beat == 1 || beat == 2) ? state.flower2 : state.flower1;
    const int32_t x = orvik::WorkWidth - FlowerWidth;
    if (state.flowerTop <= FlowerLanded) {
      orvik::AddSprite(frame, flower, x, state.flowerTop);
    } else {
      // Still rising: brightens with the row, and only its rows inside the frame are drawn.
      orvik::AddSpriteLevelClipped(frame, flower, x, state.flowerTop,
                                   static_cast<uint8_t>(16 * row));
    }
  }
  if (position == 7 && row < 7) {
    orvik::BrightenFrame(frame, static_cast<uint8_t>(32 * (7 - row)));
  }
  if (position == 8 && row > 47) orvik::ScaleFrame(frame, 16 * (63 - row));
}

void PartThreeLoad(PartThreeState& state) {
  LoadEntryImage(EntryId::TentacleSprite, &state.tentacle.sprite);
  InitTentacle(state.tentacle);
  ResizePointSprites(state.tentacle);
  LoadEntryPixels(EntryId::PartThreeBackground, state.background);
  LoadEntryImage(EntryId::Flower1, &state.flower1);
  LoadEntryImage(EntryId::Flower2, &state.flower2);
}

namespace {

PartRecord<PartThreeState> partThree;

// The clock as the last pump left it: on the first pass, the previous part's last pump.
void Tick(PartThreeState& state, uint32_t, uint32_t) {
  PartThreeTick(state, orvik::elapsedCentis);
}

uint32_t* Draw(PartThreeState& state, uint32_t position, uint32_t row) {
  RiseFlower(state, position, row);
  PartThreeDraw(state, orvik::workFrame, position, row);
  return orvik::workFrame;
}

}  // namespace

constinit const orvik::PartSlot partThreeSlot = PartSlotOf<partThree, PartThreeLoad, Tick, Draw>(9);

}  // namespace veyrun
