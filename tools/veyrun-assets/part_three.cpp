// The deep sea: a dark water backdrop with light from above, the luminous cell that
// makes up the tentacles, and the glowing flower in its two states.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "shapes.h"

namespace veyrun {

// Sums three glows per pixel: a ring peaking 10.5 pixels from the centre, a faint disc that fills
// it and a bright core set 2 pixels up and left. One centre value serves both axes, so the entry
// has to be square.
Canvas TentaclePoint() {
  Canvas c = EntryCanvas(EntryId::TentacleSprite);
  const double centre = c.width / 2.0;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      const double r = Sqrt(dx * dx + dy * dy);
      const double membrane = Glow(std::fabs(r - 10.5), 3.2, 0.6);
      const double body = Glow(r, 14.5, 0.012) * 0.35;
      const double nucleus = Glow(Sqrt((dx + 2) * (dx + 2) + (dy + 2) * (dy + 2)), 5, 0.2);
      c.At(x, y) = Hex(0x30E0B8) * (membrane * 0.75 + body) + Hex(0xD0FFF0) * (nucleus * 0.8);
    }
  }
  FadeBorder(&c, 2);
  return c;
}

Canvas DeepSeaBackground() {
  Canvas c(FrameWidth, FrameHeight);
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      // Both coordinates are divided by 320, so the noise has the same scale across and down; v
      // ends near 0.62.
      const double u = x / 320.0, v = y / 320.0;
      const double depth = y / 199.0;
      Rgb colour = Mix(Hex(0x0E4A58), Hex(0x020A16), Smoothstep(0.0, 1.0, depth));
      // Slanted shafts of light from the surface, fading with depth.
      const double shaft = Fbm1(Fract(u + v * 0.45 + 0.3), 9, 3, 351);
      colour = colour + Hex(0x3AA8A0) * (Smoothstep(0.55, 0.8, shaft) * (1 - depth) * 0.35);
      const double murk = TileFbm(u, v, 4, 5, 352);
      colour = colour * (0.75 + 0.5 * murk);
      c.At(x, y) = colour;
    }
  }
  // A dark seabed with rocks along the bottom.
  for (int32_t x = 0; x < 320; ++x) {
    // For noise between 0 and 1 the edge of the seabed wanders between rows 169 and 183.
    const double top = 176 + 14 * (Fbm1(x / 320.0, 6, 4, 353) - 0.5);
    for (int32_t y = 0; y < 200; ++y) {
      if (y + 0.5 < top) continue;
      const double t = Clamp((y - top) / 24.0, 0.0, 1.0);
      Rgb rock = Mix(Hex(0x0C2A2E), Hex(0x01060A), t);
      if (y < top + 1.5) rock = Mix(rock, Hex(0x2E6E6A), 0.6);
      c.At(x, y) = rock;
    }
  }
  // Distant jellyfish: dim bells with a glowing rim and trailing threads.
  struct Jelly {
    double x, y, r;
    uint32_t tint;
  };
  for (const Jelly& j : {Jelly{160, 42, 13, 0x7A6AD0}, Jelly{262, 78, 9, 0x4AB8C8},
                         Jelly{118, 118, 7, 0x9A70C0}, Jelly{214, 24, 6, 0x50C0B0}}) {
    for (int32_t y = 0; y < 200; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        const double dx = x + 0.5 - j.x, dy = y + 0.5 - j.y;
        // Keeps each jellyfish to a box around its bell: for r = 13, 26 pixels to each side, 19.5
        // up and 65 down.
        if (std::fabs(dx) > j.r * 2 || dy < -j.r * 1.5 || dy > j.r * 5) continue;
        double light = 0;
        if (dy < j.r * 0.3) {
          const double bell = EllipseSdf(x + 0.5, y + 0.5, j.x, j.y, j.r, j.r * 0.8);
          light += Glow(std::fabs(bell), 1.8, 1.0) * 0.5 + (bell < 0 ? 0.12 : 0.0);
        } else {
          for (int k = -2; k <= 2; ++k) {
            // The threads hang 0.35 r apart, 4.55 pixels for r = 13, and k shifts the phase of the
            // sway so that they don't bend in parallel.
            const double tx = j.x + k * j.r * 0.35 + 1.5 * Sin(dy * 0.25 + k);
            light += Glow(std::fabs(x + 0.5 - tx), 1.0, 2.0) * 0.25 * Smoothstep(j.r * 5, j.r, dy);
          }
        }
        c.At(x, y) = c.At(x, y) + Hex(j.tint) * (light * 0.6);
      }
    }
  }
  // Drifting specks of marine snow.
  Random random{0x5E0Fu};
  // Position and brightness come from one random sequence, so an extra draw in this loop would
  // move the specks after it.
  for (int i = 0; i < 240; ++i) {
    const int32_t x = static_cast<int32_t>(random.Unit() * 320);
    const int32_t y = static_cast<int32_t>(random.Unit() * 180);
    c.Add(x, y, Hex(0x8AC8C0) * (0.1 + 0.3 * random.Unit()));
  }
  return c;
}

// Adds stem, leaves, petals and centre as light on one canvas, so where they overlap they brighten
// each other instead of covering. The open state turns the petals and makes them longer and
// brighter, with a wider centre.
Canvas Flower(bool open) {
  Canvas c = EntryCanvas(open ? EntryId::Flower2 : EntryId::Flower1);
  const double bx = c.width / 2.0, by = 31;
  const int32_t petals = 7;
  // Half the spacing of 2 Pi / 7, so the open petals point where the closed flower has its gaps.
  const double turn = open ? Pi / petals : 0.0;
  const double length = open ? 27.0 : 23.0;
  std::vector<double> stem;
  for (int i = 0; i <= 10; ++i) {
    const double t = i / 10.0;
    stem.push_back(bx + 5 * Sin(t * 3.0));
    stem.push_back(by + t * (c.height - by));
  }
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double ds = PathSdf(px, py, stem, 1.6, 2.4);
      double leaf =
          std::min(EllipseSdf(px, py, bx - 14, 58, 12, 4), EllipseSdf(px, py, bx + 17, 50, 12, 4));
      // Glow squares its distance, so the negative values inside the stem would dim its middle;
      // clamped to 0 they give full brightness.
      Rgb colour = Hex(0x40E090) * (Glow(std::max(ds, 0.0), 5, 0.4) * 0.8);
      colour = colour + Hex(0x30C080) * (Glow(std::max(leaf, 0.0), 4, 0.5) * 0.6);
      const double dx = px - bx, dy = py - by;
      const double r = Sqrt(dx * dx + dy * dy);
      const double a = Atan2(dy, dx) - turn;
      // Petals: a rose curve whose lobes reach out to the given length.
      const double lobe = std::fabs(Cos(a * petals * 0.5));
      const double edge = length * (0.3 + 0.7 * Sqrt(lobe));
      const double petal = Glow(std::max(0.0, r - edge), 5, 0.35);
      const double veins = 0.75 + 0.25 * Cos(a * petals * 3.0);
      // The edge is at least 0.3 of the length, 6.9 pixels when closed, so it stays beyond the
      // inner limit of 4.
      const Rgb petalColour = Mix(Hex(0xFF70B0), Hex(0xFFB060), Smoothstep(4, edge, r));
      colour = colour + petalColour * (petal * veins * (open ? 0.95 : 0.75));
      colour = colour + Hex(0xFFF4C0) * Glow(r, open ? 9.0 : 6.0, 0.15);
      c.At(x, y) = colour;
    }
  }
  FadeBorder(&c, 3);
  return c;
}

}  // namespace veyrun
