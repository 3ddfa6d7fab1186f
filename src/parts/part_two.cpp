// Part two: a spinning image travels in over a picture of the sky, trailing a fountain of
// glowing particles.
#include "parts/part_two.h"

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "parts/parts.h"

namespace veyrun {

namespace {

constexpr double RandUnit = 3.0518509447574615e-05;  // about 1 / 32767

}  // namespace

Particle NewParticle() {
  const double r1 = orvik::rand();
  const double r2 = orvik::rand();
  return {0.0, 0.0, r1 * RandUnit * 3.0 + 1.0, -(r2 * RandUnit * 1.5 + 1.0)};
}

void PartTwoTick(PartTwoState& state) {
  state.angle += 2;
  if (state.px > 50) {
    --state.px;
    --state.ox;
  }
  for (int32_t i = 0; i < ParticleCount; ++i) {
    Particle& p = state.particles[i];
    p.x += 0.5 * p.vx;
    p.y += 0.5 * p.vy;
    p.vy += 0.075;
    if (p.y > 10.0) p = NewParticle();
  }
}

void PartTwoDraw(const PartTwoState& state, uint32_t* frame, uint32_t position, uint32_t songRow) {
  orvik::BlockCopy(frame, state.background, orvik::WorkFrameBytes);
  orvik::AddSpriteRotated(frame, state.spinner, state.px, 150, state.angle, 1.0f);

  // The fades act on the picture and the spinning image; the particles glow on top.
  const int32_t row = static_cast<int32_t>(songRow);
  if (position == 6) {
    if (row > 56) {
      orvik::BrightenFrame(frame, static_cast<uint8_t>(32 * (row - 56) - 1));
    } else if (row < 15) {
      orvik::ScaleFrame(frame, 16 * row);
    }
  }

  for (const Particle& p : state.particles) {
    const int32_t sx = static_cast<int32_t>(state.ox + p.x);
    const int32_t sy = static_cast<int32_t>(state.oy + p.y);
    // A particle low in the frame may reach below its last row; only its rows inside are
    // drawn.
    if (sx < 317 && sy < 199) orvik::AddSpriteClipped(frame, state.particle, sx, sy);
  }
}

void PartTwoLoad(PartTwoState& state) {
  LoadEntryPixels(EntryId::PartTwoBackground, state.background);
  LoadEntryImage(EntryId::Spinner, &state.spinner);
  LoadEntryImage(EntryId::Particle, &state.particle);
  for (Particle& p : state.particles) p = NewParticle();
}

namespace {

PartRecord<PartTwoState> partTwo;

void Tick(PartTwoState& state, uint32_t, uint32_t) {
  PartTwoTick(state);
}

uint32_t* Draw(PartTwoState& state, uint32_t position, uint32_t row) {
  PartTwoDraw(state, orvik::workFrame, position, row);
  return orvik::workFrame;
}

}  // namespace

constinit const orvik::PartSlot partTwoSlot = PartSlotOf<partTwo, PartTwoLoad, Tick, Draw>(7);

}  // namespace veyrun
