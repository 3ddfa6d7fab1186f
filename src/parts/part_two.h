// Part two's record, its images, particles and per-tick state, and its steps on any such
// record, so that a frame can be drawn from any given state.
#pragma once

#include <cstdint>

#include "data/data.h"
#include "display/display.h"

namespace veyrun {

// x, y: offset from the emitter in pixels, y downward; vx, vy: pixels per step.
struct Particle {
  double x, y, vx, vy;
};
constexpr int32_t ParticleCount = 15;

struct PartTwoState {
  uint32_t background[orvik::WorkPixels]{};
  orvik::ImageRecord spinner{};   // additive, turns over the background
  orvik::ImageRecord particle{};  // additive
  Particle particles[ParticleCount]{};
  int32_t px = 363;  // centre column of the spinning image
  int32_t ox = 378;  // emitter column and row
  int32_t oy = 191;
  uint8_t angle = 0;  // 256 steps per turn
};

// Reads the images from the demo's library and makes every particle a new one.
void PartTwoLoad(PartTwoState& state);

// A particle thrown up and to the right from the emitter; draws two values of rand().
Particle NewParticle();

// One pass, drawn or not: turns, travels and steps the particles.
void PartTwoTick(PartTwoState& state);

void PartTwoDraw(const PartTwoState& state, uint32_t* frame, uint32_t position, uint32_t row);

}  // namespace veyrun
