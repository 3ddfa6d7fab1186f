// The close: a warm streaked light that the chains' glow reveals, the picture of a
// conception, and the three dark swimmers with bright rims that flicker over the glow.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "shapes.h"

namespace veyrun {

Canvas GlowBackground() {
  Canvas c(FrameWidth, FrameHeight);
  const double cx = 237, cy = 76;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double r = Sqrt(dx * dx + dy * dy);
      const double a = Atan2(dy, dx) / (2 * Pi) + 0.5;  // 0..1 around the centre
      // Streaks that run outward from the centre, like the glow's own streams.
      const double streak = Fbm1(Fract(a), 48, 3, 601);
      const double silk = TileFbm(x / 320.0, y / 320.0, 6, 5, 602);
      const double t = Clamp(r / 260.0 + 0.15 * (streak - 0.5), 0.0, 1.0);
      Rgb colour = Gradient(
          {{0.0, 0xFFF4D0}, {0.12, 0xFFC060}, {0.32, 0xF07040}, {0.58, 0xD03A70}, {1.0, 0x6A1E7A}},
          t);
      colour = colour * (0.75 + 0.45 * streak) * (0.85 + 0.3 * silk);
      colour = colour + Hex(0xFFF0C0) * (Glow(r, 60, 0.002) * 0.6);
      c.At(x, y) = colour;
    }
  }
  return c;
}

namespace {

// A swimmer: an oval head, a short midpiece and a long wavy tail, seen from above.
std::vector<Shape> SwimmerShapes(double cx, double headY, double headRx, double headRy,
                                 double amplitude, double bottom, double wavelength, double phase,
                                 Rgb head, Rgb tail) {
  std::vector<double> path;
  const double start = headY + headRy + 8;
  for (double y = start; y <= bottom; y += 3) {
    const double t = (y - start) / (bottom - start);
    path.push_back(cx + amplitude * Smoothstep(0.0, 0.4, t) *
                            Sin(2 * Pi * (y - start) / wavelength + phase));
    path.push_back(y);
  }
  return {
      {[=](double x, double y) { return PathSdf(x, y, path, 2.6, 0.9); }, tail},
      {[=](double x, double y) {
         return CapsuleSdf(x, y, cx, headY + headRy - 2, cx, start + 1, 3.4, 2.4);
       },
       tail},
      {[=](double x, double y) { return EllipseSdf(x, y, cx, headY, headRx, headRy); }, head},
  };
}

}  // namespace

Canvas SwimmerSprite(EntryId id) {
  static const double amplitudes[3] = {44, 11, 32}, wavelengths[3] = {80, 60, 70};
  const int32_t index = static_cast<int32_t>(id) - static_cast<int32_t>(EntryId::Sprite1) + 1;
  Canvas c = EntryCanvas(id);
  MakeTransparent(&c);
  const double cx = c.width / 2.0;
  const std::vector<Shape> shapes =
      SwimmerShapes(cx, 17, 9.5 - index, 14 - index, amplitudes[index - 1], c.height - 4,
                    wavelengths[index - 1], index * 1.3, Hex(0x2A0E5A), Hex(0x3C1A78));
  // Blended at half strength at most over the bright glow: dark bodies stand out against
  // it, their light outline against the black where there is no glow.
  DrawFigure(&c, shapes, Hex(0xF4FAFF), Hex(0x8AD0FF));
  return c;
}

Canvas ConceptionPicture() {
  Canvas c(FrameWidth, FrameHeight);
  const double ex = 196, ey = 102, er = 62;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const double u = x / 320.0, v = y / 320.0;
      const double dx = x + 0.5 - ex, dy = y + 0.5 - ey;
      const double r = Sqrt(dx * dx + dy * dy);
      Rgb colour = Mix(Hex(0x3A1030), Hex(0x0A0414), Smoothstep(40, 220, r));
      colour = colour + Hex(0x401A30) * TileFbm(u, v, 5, 5, 611);
      // The corona: a ring of small cells around the egg.
      double f1, f2, cell;
      const double a = Atan2(dy, dx) / (2 * Pi) + 0.5;
      TileVoronoi(a, Fract((r - er) / 40.0), 24, 612, &f1, &f2, &cell);
      const double band = Smoothstep(er - 2, er + 4, r) * Smoothstep(er + 26, er + 10, r);
      const double cells = Smoothstep(0.0, 0.25, f2 - f1) * (1 - f1);
      colour = colour + Mix(Hex(0xFF9A50), Hex(0xFF5A80), cell) * (band * cells * 0.7);
      // The egg: warm flesh with a brighter nucleus, a clear rim and light from the left.
      if (r < er + 1) {
        const double cover = Clamp(er + 0.5 - r, 0.0, 1.0);
        const double wx = TileFbm(u, v, 6, 4, 613), wy = TileFbm(u, v, 6, 4, 614);
        const double flesh = TileFbm(u + 0.08 * wx, v + 0.08 * wy, 10, 5, 615);
        const double nz = Sqrt(std::max(0.0, 1 - (r / er) * (r / er)));
        const double light =
            Clamp(0.35 + 0.65 * (-dx * 0.55 - dy * 0.45 + nz * er * 0.6) / er, 0.0, 1.0);
        Rgb egg = Mix(Hex(0xB04060), Hex(0xFFD8A0), light) * (0.75 + 0.4 * flesh);
        const double nr = Sqrt((dx + 14) * (dx + 14) + (dy + 10) * (dy + 10));
        egg = Mix(egg, Hex(0xFFF0D0), Smoothstep(16, 8, nr) * 0.6);
        colour = Mix(colour, egg, cover);
      }
      colour = colour + Hex(0xFFE0C0) * (Glow(std::fabs(r - er), 4, 0.4) * 0.6);
      c.At(x, y) = colour;
    }
  }
  AddStars(&c, 616, 140, 0.6);
  // Swimmers on their way from the left; the first has reached the egg.
  Random random{0x0E66u};
  for (int i = 0; i < 7; ++i) {
    const double sx = i == 0 ? ex - er - 9 : 20 + random.Unit() * 90;
    const double sy = i == 0 ? ey - 8 : 20 + random.Unit() * 160;
    const double angle = Atan2(ey - sy, ex - sx);
    const double ca = Cos(angle), sa = Sin(angle);
    for (int32_t y = 0; y < 200; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        // In the swimmer's own frame: along its heading (f) and across it (s).
        const double px = x + 0.5 - sx, py = y + 0.5 - sy;
        const double f = px * ca + py * sa, s = -px * sa + py * ca;
        if (f > 8 || f < -70 || std::fabs(s) > 14) continue;
        const double head = EllipseSdf(f, s, 0, 0, 6, 4);
        const double wave = 4 * Smoothstep(0, -30, f) * Sin(f * 0.22 + i);
        const double tail =
            f < -4 ? std::fabs(s - wave) - Mix(1.4, 0.5, Clamp(-f / 66, 0.0, 1.0)) : 9.0;
        const double d = std::min(head, tail);
        if (d < 1.0) {
          const double k = Clamp(1.0 - d, 0.0, 1.0) * (f < -4 ? 0.6 : 1.0);
          c.At(x, y) = Mix(c.At(x, y), Hex(0xFFF2F6), k * 0.85);
        }
      }
    }
  }
  return c;
}

}  // namespace veyrun
