// Part two: a spinning image travels in over a picture of the sky, trailing a fountain of
// glowing particles.
#include "parts/part_two.h"

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "music/music.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

PartTwoData partTwoData;

namespace {

constexpr uint32_t EndPosition = 7;
constexpr double RandUnit = 3.0518509447574615e-05;  // about 1 / 32767

}  // namespace

Particle NewParticle() {
  const double r1 = orvik::rand();
  const double r2 = orvik::rand();
  return {0.0, 0.0, r1 * RandUnit * 3.0 + 1.0, -(r2 * RandUnit * 1.5 + 1.0)};
}

void PartTwoTick(PartTwoState& state, Particle* particles, uint32_t position, uint32_t row) {
  state.position = position;
  state.row = row;
  state.angle += 2;
  if (state.px > 50) {
    --state.px;
    --state.ox;
  }
  for (int32_t i = 0; i < ParticleCount; ++i) {
    Particle& p = particles[i];
    p.x += 0.5 * p.vx;
    p.y += 0.5 * p.vy;
    p.vy += 0.075;
    if (p.y > 10.0) p = NewParticle();
  }
}

void PartTwoDraw(const PartTwoData& data, const PartTwoState& state, uint32_t* frame) {
  orvik::BlockCopy(frame, data.background, orvik::WorkFrameBytes);
  orvik::AddSpriteRotated(frame, data.spinner, state.px, 150, state.angle, 1.0f);

  // The fades act on the picture and the spinning image; the particles glow on top.
  const int32_t row = static_cast<int32_t>(state.row);
  if (state.position == 6) {
    if (row > 56) {
      orvik::BrightenFrame(frame, static_cast<uint8_t>(32 * (row - 56) - 1));
    } else if (row < 15) {
      orvik::ScaleFrame(frame, 16 * row);
    }
  }

  for (const Particle& p : data.particles) {
    const int32_t sx = static_cast<int32_t>(state.ox + p.x);
    const int32_t sy = static_cast<int32_t>(state.oy + p.y);
    // A particle low in the frame may reach below its last row; only its rows inside are
    // drawn.
    if (sx < 317 && sy < 199) orvik::AddSpriteClipped(frame, data.particle, sx, sy);
  }
}

void PartTwoLoad() {
  PartTwoData& d = partTwoData;
  LoadEntryPixels(EntryId::PartTwoBackground, d.background);
  LoadEntryImage(EntryId::Spinner, &d.spinner);
  LoadEntryImage(EntryId::Particle, &d.particle);
  for (Particle& p : d.particles) p = NewParticle();
}

void PartTwoRun() {
  orvik::FrameClockReset();
  PartTwoState state;
  for (;;) {
    if (orvik::MusicPosition() >= EndPosition) return;
    const uint32_t position = orvik::MusicPosition();
    const uint32_t row = orvik::MusicRow();
    PartTwoTick(state, partTwoData.particles, position, row);
    if (!orvik::FramePump()) continue;
    PartTwoDraw(partTwoData, state, orvik::workFrame);
    orvik::PresentFrame(orvik::workFrame);
  }
}

}  // namespace veyrun
