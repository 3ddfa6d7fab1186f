// The swimming life: the creatures' luminous head, body and tail, the field of cells
// seen through the lens and the ribbed flesh of the tunnel; both textures tile.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "shapes.h"

namespace veyrun {

Canvas CreatureHead() {
  Canvas c = EntryCanvas(EntryId::Head);
  // The width alone gives the centre for both axes, so the entry has to be square; the body and
  // the tail rely on the same.
  const double centre = c.width / 2.0;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      const double r = Sqrt(dx * dx + dy * dy);
      double light = Glow(r, 15, 0.02) * 0.55 + Glow(std::fabs(r - 10), 2.5, 0.8) * 0.5;
      // Two eyes: dark spots with a bright glint.
      for (double ex : {-4.5, 4.5}) {
        const double er = Sqrt((dx - ex) * (dx - ex) + (dy + 2) * (dy + 2));
        // The edges run from high to low, so the darkening is full within 2 pixels of the eye's
        // centre and gone at 3.2.
        light *= 1.0 - 0.9 * Smoothstep(3.2, 2.0, er);
        // Added after the darkening, or it would be dimmed too: the glint's centre lies 1.4 pixels
        // from the eye's centre, where the light has just dropped to a tenth.
        light += Glow(Sqrt((dx - ex + 1) * (dx - ex + 1) + (dy + 3) * (dy + 3)), 1.6, 1.0) * 0.9;
      }
      c.At(x, y) = Mix(Hex(0x40FFD8), Hex(0xE0FFF8), Glow(r, 8, 0.05)) * light;
    }
  }
  FadeBorder(&c, 2);
  return c;
}

Canvas CreatureBody() {
  Canvas c = EntryCanvas(EntryId::Body);
  const double centre = c.width / 2.0;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      const double r = Sqrt(dx * dx + dy * dy);
      const double ring = Glow(std::fabs(r - 11), 3.0, 0.6) * 0.6;
      const double fill = Glow(r, 14, 0.01) * 0.3;
      c.At(x, y) = Hex(0x30D89A) * (ring + fill) + Hex(0xA0FFD0) * (Glow(r, 4, 0.3) * 0.4);
    }
  }
  FadeBorder(&c, 2);
  return c;
}

Canvas CreatureTail() {
  Canvas c = EntryCanvas(EntryId::Tail);
  const double centre = c.width / 2.0;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      const double r = Sqrt(dx * dx + dy * dy);
      const double a = Atan2(dy, dx);
      // Five lobes to a turn: the value peaks at 0, 72 and 144 degrees either side and is 0 at 36,
      // 108 and 180. The absolute value makes it repeat every 72 degrees, so no seam shows where
      // Atan2 jumps from pi to -pi.
      const double lobe = std::fabs(Cos(a * 2.5));
      // Distance past the lobe's edge, which is 13 pixels out at a peak and at the centre between
      // lobes; inside a lobe it is held at 0.
      const double fin = Glow(std::max(0.0, r - 13 * lobe), 3, 0.5);
      c.At(x, y) = Mix(Hex(0xB0FFD0), Hex(0x30C0A0), Smoothstep(1, 8, r)) * (fin * 0.6);
    }
  }
  FadeBorder(&c, 2);
  return c;
}

Canvas CellTexture() {
  // The loops and divisors below are written for 256, so TextureSide has to equal it.
  Canvas c(TextureSide, TextureSide);
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      const double u = x / 256.0, v = y / 256.0;
      // The offsets repeat every unit like the cells, which keeps the warped texture tiling. They
      // stay within 0.015, about 4 pixels, and may leave 0..1: at u = 0 a noise of 0.3 gives
      // -0.006, which Fract turns into 0.994.
      const double wu = u + 0.03 * (TileFbm(u, v, 4, 3, 501) - 0.5);
      const double wv = v + 0.03 * (TileFbm(u, v, 4, 3, 502) - 0.5);
      double f1, f2, cell;
      TileVoronoi(Fract(wu), Fract(wv), 8, 503, &f1, &f2, &cell);
      // On the border between two cells both centres are equally far, so f2 - f1 is 0 and the dark
      // wall colour shows.
      const double membrane = Smoothstep(0.0, 0.1, f2 - f1);
      const double nucleus = Smoothstep(0.28, 0.12, f1);
      const double grain = TileFbm(u, v, 16, 4, 504);
      Rgb plasma = CosinePalette(cell * 0.35 + 0.4 * grain, {0.2, 0.5, 0.45}, {0.15, 0.3, 0.25},
                                 {1.0, 1.0, 1.0}, {0.0, 0.15, 0.2});
      Rgb colour = Mix(Hex(0x032018), plasma * (0.6 + 0.6 * (1 - f1)), membrane);
      colour = Mix(colour, Hex(0xE0FFB0), nucleus * 0.8);
      c.At(x, y) = colour;
    }
  }
  return c;
}

Canvas TunnelTexture() {
  Canvas c(TextureSide, TextureSide);
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      const double u = x / 256.0, v = y / 256.0;
      const double warp = TileFbm(u, v, 4, 4, 511), twist = TileFbm(u, v, 4, 3, 514);
      // Columns run along the tunnel's depth: ribs across them become rings, rows run
      // around it: ridges along them turn with the tunnel. Whole numbers of cycles keep
      // every pattern seamless; the fine scales and grain give the near walls detail.
      const double rib = 0.5 + 0.5 * Cos(2 * Pi * (32 * u + 1.2 * warp));
      const double ridge = 0.5 + 0.5 * Cos(2 * Pi * (16 * v + 0.8 * twist));
      double f1, f2, cell;
      TileVoronoi(u, v, 32, 515, &f1, &f2, &cell);
      const double scale = Smoothstep(0.0, 0.12, f2 - f1) * (0.7 + 0.3 * cell);
      const double grain = TileFbm(u, v, 64, 2, 513);
      // The power of 1.5 narrows the bright crests: a rib of 0.25 drops to 0.125. Ridge and scale
      // only dim a rib, down to 0.45 and 0.55 of its light.
      const double shape = rib * Sqrt(rib) * (0.45 + 0.55 * ridge) * (0.55 + 0.45 * scale);
      Rgb colour = Gradient({{0.0, 0x041C1A}, {0.35, 0x127A62}, {0.7, 0x3CD09A}, {1.0, 0xD0FFE0}},
                            shape * (0.75 + 0.5 * grain));
      colour = colour + Hex(0xFFA040) * (Smoothstep(0.75, 1.0, ridge * rib) * 0.3);
      // Veins follow the contour where the noise crosses 0.5 and fade out 0.03 to either side,
      // which makes thin winding lines.
      const double vein = Smoothstep(0.03, 0.0, std::fabs(TileFbm(u, v, 4, 3, 512) - 0.5));
      colour = Mix(colour, Hex(0x9AE070), vein * 0.3);
      c.At(x, y) = colour;
    }
  }
  return c;
}

}  // namespace veyrun
