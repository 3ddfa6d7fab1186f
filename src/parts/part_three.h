// Part three's record, its creature, images and per-tick state, and its steps on any such
// record, so that a frame can be drawn from any given state.
#pragma once

#include <cstdint>

#include "data/data.h"
#include "display/display.h"
#include "parts/parts.h"

namespace veyrun {

constexpr int32_t TentacleCount = 5;
constexpr int32_t TentacleLength = 30;  // points, 0 at the centre

// A point of a chain: its model position and the position as last turned.
struct TentaclePoint {
  double x, turnedX, y, turnedY, z, turnedZ;
};

constexpr int32_t MaxPointSize = 32;

struct TentacleRecord {
  double distance;   // camera distance added to every depth before the division
  uint8_t phase;     // animation phase, 256 steps per turn, set from the clock
  double phaseStep;  // phase difference between neighbouring points of a chain
  orvik::ImageRecord sprite;
  // The sprite resized to n x n and brightened by that size's level, for each size n a
  // point is drawn at, 1 to MaxPointSize.
  uint32_t resized[MaxPointSize + 1][MaxPointSize * MaxPointSize];
  // The two wave angles of each phase phi, 0 to 255.
  WaveAngles waveAngles[256];
  TentaclePoint points[TentacleCount][TentacleLength];
  int32_t centreX, centreY;  // screen position of the creature's centre
};

struct PartThreeState {
  TentacleRecord tentacle{};
  uint32_t background[orvik::WorkPixels]{};
  orvik::ImageRecord flower1{}, flower2{};  // additive
  int32_t flowerTop = 202;                  // the rising flower's top row
};

// Reads the images from the demo's library and sets up the creature.
void PartThreeLoad(PartThreeState& state);

// The three angles of point k of a chain (256 steps per turn).
struct PointAngles {
  uint8_t phi, a, b;
};
PointAngles AnglesOf(const TentacleRecord& tentacle, int32_t k);

// Size in pixels of a point's sprite at depth z (nearer is larger), 0 to 32.
double PointSize(double z);

// Fills the creature's fixed fields, its model points and its wave angles.
void InitTentacle(TentacleRecord& tentacle);
// Resizes and brightens the sprite for every point size, once it is loaded.
void ResizePointSprites(TentacleRecord& tentacle);

// Once per pass, drawn or not: the phase follows the clock (hundredths of a second).
void PartThreeTick(PartThreeState& state, uint32_t elapsedCentis);
// Once per drawn frame, before drawing: the flower rises in the second song position.
void RiseFlower(PartThreeState& state, uint32_t position, uint32_t row);

// Turns every point and draws one (turned) point; sprites that would touch an edge of the
// frame are left out.
void TurnTentacle(TentacleRecord& tentacle);
void DrawTentaclePoint(uint32_t* frame, const TentacleRecord& tentacle, const TentaclePoint& p);

// Draws the frame; rewrites the turned points.
void PartThreeDraw(PartThreeState& state, uint32_t* frame, uint32_t position, uint32_t row);

}  // namespace veyrun
