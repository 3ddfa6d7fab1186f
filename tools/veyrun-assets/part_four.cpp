// The spore: a plum backdrop of faint cell membranes with a dark rail for the
// scrolling strips, and the five strips of glowing beads.
#include <cmath>

#include "assets.h"
#include "shapes.h"

namespace veyrun {

Canvas SporeBackground() {
  Canvas c(FrameWidth, FrameHeight);
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const double u = x / 320.0, v = y / 320.0;
      double f1, f2, cell;
      TileVoronoi(u + 0.05 * TileFbm(u, v, 4, 3, 401), v, 5, 402, &f1, &f2, &cell);
      const double membrane = Smoothstep(0.12, 0.0, f2 - f1);
      const double inner = Smoothstep(0.9, 0.0, f1) * 0.25;
      Rgb colour = Mix(Hex(0x24104A), Hex(0x08051A), y / 199.0);
      colour = colour + Mix(Hex(0x6A3AA8), Hex(0xA03A78), cell) * (membrane * 0.45 + inner * 0.4);
      colour = colour * (0.8 + 0.4 * TileFbm(u, v, 8, 4, 403));
      // The rail the strips run on, rows 114 to 145, with lit edges.
      const double rail = Smoothstep(110, 116, y) * Smoothstep(149, 143, y);
      colour = Mix(colour, Hex(0x070312), rail * 0.8);
      if (y == 115 || y == 144) colour = colour + Hex(0x5A4A9A) * 0.8;
      c.At(x, y) = colour;
    }
  }
  AddStars(&c, 404, 90, 0.5);
  return c;
}

Canvas Bar(EntryId id) {
  struct BarLook {
    int32_t period, half;  // beads every period pixels, half a bead's length
    uint32_t colour;
  };
  static const BarLook looks[5] = {
      {40, 9, 0xFFB040}, {16, 5, 0x40E0FF},  {64, 22, 0xFF5A9A},
      {20, 4, 0x40FFC0}, {32, 10, 0xFFE070},
  };
  const BarLook& look = looks[static_cast<int32_t>(id) - static_cast<int32_t>(EntryId::Bar1)];
  Canvas c = EntryCanvas(id);
  MakeTransparent(&c);
  for (int32_t x = 0; x < c.width; ++x) {
    const double t = (x % look.period) + 0.5 - look.period / 2.0;
    if (std::fabs(t) >= look.half) continue;
    const double k = 0.5 + 0.5 * Cos(Pi * t / look.half);
    c.Paint(x, 0, Mix(Hex(look.colour) * 0.35, Mix(Hex(look.colour), Rgb{1, 1, 1}, 0.5), k), 1.0);
  }
  return c;
}

}  // namespace veyrun
