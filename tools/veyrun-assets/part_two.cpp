// The cosmos: a nebula with a ringed planet behind the spinning spiral emblem, and
// the small glowing particle of the fountain.
#include <cmath>

#include "assets.h"
#include "shapes.h"

namespace veyrun {

Canvas CosmosBackground() {
  Canvas c = SpaceBackdrop(Hex(0x070A22), Hex(0x4A2AA8), Hex(0x2A8AD8), 303, 0.75);
  // A planet in the upper right with a thin atmosphere and a tilted ring.
  const double px = 248, py = 52, pr = 34;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const double dx = x + 0.5 - px, dy = y + 0.5 - py;
      const double r = Sqrt(dx * dx + dy * dy);
      // The ring, an ellipse tilted by about 20 degrees; its far half goes behind the planet.
      const double rx = dx * 0.94 + dy * 0.34, ry = -dx * 0.34 + dy * 0.94;
      const double e = Sqrt(rx * rx + (ry * 4.2) * (ry * 4.2));
      const double ring =
          Smoothstep(44, 47, e) * Smoothstep(62, 56, e) * (0.7 + 0.3 * Sin(e * 1.3));
      const bool ringInFront = ry > 0;
      Rgb colour = c.At(x, y);
      if (!ringInFront) colour = colour + Hex(0x9A8AC8) * (ring * 0.55);
      if (r < pr + 0.5) {
        const double cover = Clamp(pr + 0.5 - r, 0.0, 1.0);
        const double nz = Sqrt(std::max(0.0, 1 - (r / pr) * (r / pr)));
        const double light = Clamp((-dx * 0.7 - dy * 0.5 + nz * pr * 0.5) / pr, 0.0, 1.0);
        const double band = TileFbm(0.3, (dy + 4 * Sin(dx * 0.08)) / 90.0, 6, 4, 305);
        const Rgb surface = Mix(Hex(0x2A3A7A), Hex(0xB8A0E0), band);
        colour = Mix(colour, surface * (0.08 + 0.92 * light), cover);
      }
      colour = colour + Hex(0x5A80FF) * (Glow(std::fabs(r - pr), 5, 0.3) * 0.5);
      if (ringInFront) colour = colour + Hex(0x9A8AC8) * (ring * 0.55);
      c.At(x, y) = colour;
    }
  }
  // The lower band stays dark so the additive emblem and particles read over it.
  for (int32_t y = 120; y < 200; ++y) {
    const double k = 1.0 - 0.45 * Smoothstep(120, 200, y);
    for (int32_t x = 0; x < 320; ++x) c.At(x, y) = c.At(x, y) * k;
  }
  return c;
}

Canvas SpiralEmblem() {
  Canvas c = EntryCanvas(EntryId::Spinner);
  const double centre = c.width / 2.0;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      const double r = Sqrt(dx * dx + dy * dy);
      const double a = Atan2(dy, dx);
      // Two logarithmic arms, broken up a little by dust.
      const double wind = a - 2.2 * Log(1 + r / 5.0);
      double arms = 0.5 + 0.5 * Cos(2 * wind);
      arms = arms * arms;
      const double dust = TileFbm(x / double(c.width), y / double(c.height), 6, 4, 331);
      const double fall = Smoothstep(41.0, 6.0, r);
      Rgb colour = Mix(Hex(0x90B0FF), Hex(0x9050F0), Smoothstep(8, 36, r)) *
                   (arms * fall * (0.6 + 0.7 * dust) * 1.1);
      colour = colour + Hex(0x3040A0) * (fall * 0.18);
      colour = colour + Hex(0xFFF2D0) * Glow(r, 15, 0.04);
      c.At(x, y) = colour;
    }
  }
  // Young stars along the arms.
  Random random{0xD5A7u};
  for (int i = 0; i < 60; ++i) {
    const double r = 6 + 32 * random.Unit(), arm = random.Unit() < 0.5 ? 0.0 : Pi;
    const double a = 2.2 * Log(1 + r / 5.0) + arm + (random.Unit() - 0.5) * 0.5;
    c.Add(static_cast<int32_t>(centre + r * Cos(a)), static_cast<int32_t>(centre + r * Sin(a)),
          Hex(0xFFD0F0) * (0.5 * Smoothstep(40, 20, r)));
  }
  FadeBorder(&c, 4);
  return c;
}

Canvas Particle() {
  Canvas c = EntryCanvas(EntryId::Particle);
  const Rgb dim = Hex(0x4060B0), mid = Hex(0x90B0FF), core = Hex(0xF0F6FF);
  c.At(1, 0) = c.At(2, 0) = c.At(1, 2) = c.At(2, 2) = dim;
  c.At(0, 1) = c.At(3, 1) = mid;
  c.At(1, 1) = c.At(2, 1) = core;
  return c;
}

}  // namespace veyrun
