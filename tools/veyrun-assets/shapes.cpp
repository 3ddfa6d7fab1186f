/*
 * Measures how far a pixel lies from a shape and turns such distances into painted figures and
 * light. DrawFigure calls the distance function of each shape to find the one on top, then calls
 * that one again around the pixel to learn which way its surface faces. Glow maps a distance to a
 * brightness for additive sprites, whose rims FadeBorder then darkens. SpaceBackdrop fills a whole
 * frame with noise before AddStars puts light on top. The random and noise seeds are passed in, so
 * nothing is kept between calls.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

#include "parts/library_entries.h"

namespace veyrun {

double CircleSdf(double x, double y, double cx, double cy, double r) {
  return Sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
}

// An approximation, exact along the shorter axis but too small along the longer one. With radii 12
// and 4, a point 6 pixels past the long end gives (18 / 12 - 1) * 4 = 2. Both radii must be
// nonzero.
double EllipseSdf(double x, double y, double cx, double cy, double rx, double ry) {
  const double nx = (x - cx) / rx, ny = (y - cy) / ry;
  return (Sqrt(nx * nx + ny * ny) - 1.0) * std::min(rx, ry);
}

double CapsuleSdf(double x, double y, double ax, double ay, double bx, double by, double ra,
                  double rb) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // The nearest point of the segment, held between its ends. If both ends coincide, t is 0 and the
  // shape is a circle of radius ra.
  const double t = len2 > 0 ? Clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
  const double px = ax + t * dx - x, py = ay + t * dy - y;
  return Sqrt(px * px + py * py) - Mix(ra, rb, t);
}

double BoxSdf(double x, double y, double cx, double cy, double hw, double hh, double radius) {
  // Measures from a box shrunk by radius, which is taken off again at the end to round the
  // corners. With hw = 10 and radius 2, a point on the middle of the right side has qx = 2 and
  // gets 0.
  const double qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return Sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Equals the plain minimum once a and b differ by k or more. Where they are equal the result is k
// / 4 lower, which fills the joint; k must not be 0.
double SmoothUnion(double a, double b, double k) {
  const double h = Clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
  return Mix(b, a, h) - k * h * (1.0 - h);
}

// Takes x and y in turn from the list. Fewer than two points give 1e9, which is far from
// everything.
double PathSdf(double x, double y, const std::vector<double>& xy, double r0, double r1) {
  const size_t n = xy.size() / 2;
  double best = 1e9;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double ra = Mix(r0, r1, static_cast<double>(i) / (n - 1));
    const double rb = Mix(r0, r1, static_cast<double>(i + 1) / (n - 1));
    best = std::min(
        best, CapsuleSdf(x, y, xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3], ra, rb));
  }
  return best;
}

void DrawFigure(Canvas* c, const std::vector<Shape>& shapes, Rgb outline, Rgb rim) {
  const double lx = -0.6, ly = -0.8;  // towards the light, upper left
  for (int32_t y = 0; y < c->height; ++y) {
    for (int32_t x = 0; x < c->width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      int top = -1;
      double topD = 0, unionD = 1e9;
      for (size_t i = 0; i < shapes.size(); ++i) {
        const double d = shapes[i].sdf(px, py);
        unionD = std::min(unionD, d);
        // A later shape replaces an earlier one here, so the list runs from back to front.
        if (d < 0) {
          top = static_cast<int>(i);
          topD = d;
        }
      }
      if (top < 0) {
        if (unionD < 1.4) c->Paint(x, y, outline, 1.0);
        continue;
      }
      const Sdf& f = shapes[top].sdf;
      // The slope of the distance across one pixel points out of the shape, and so serves as the
      // surface direction.
      double gx = f(px + 0.5, py) - f(px - 0.5, py), gy = f(px, py + 0.5) - f(px, py - 0.5);
      const double gl = Sqrt(gx * gx + gy * gy);
      if (gl > 0) gx /= gl, gy /= gl;
      const double facing = gx * lx + gy * ly;
      const double edge = Smoothstep(-4.0, -0.5, topD);
      Rgb colour = shapes[top].colour;
      colour = Mix(colour, rim, std::max(0.0, facing) * edge * 0.65);
      colour = colour * (1.0 - std::max(0.0, -facing) * Smoothstep(-6.0, 0.0, topD) * 0.35);
      // A shape drawn over another gets a thin contour where it ends inside the other.
      bool contour = false;
      if (topD > -1.1) {
        // Only a pixel more than 1 deep in a lower shape counts; nearer that shape's own edge the
        // outer outline already separates them.
        for (int i = 0; i < top; ++i) {
          if (shapes[i].sdf(px, py) < -1.0) contour = true;
        }
      }
      c->Paint(x, y, contour ? Mix(colour, outline, 0.8) : colour, 1.0);
    }
  }
}

void AddStars(Canvas* c, uint32_t seed, int32_t count, double brightness) {
  Random random{seed};
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = static_cast<int32_t>(random.Unit() * c->width);
    const int32_t y = static_cast<int32_t>(random.Unit() * c->height);
    const double u = random.Unit();
    // The cube keeps most stars dim: u = 0.5 gives about 0.26 before scaling.
    const double level = (0.15 + 0.85 * u * u * u) * brightness;
    const double temperature = random.Unit();
    const Rgb tint = Mix(Rgb{0.70, 0.80, 1.0}, Rgb{1.0, 0.88, 0.72}, temperature);
    c->Add(x, y, tint * level);
    if (random.Unit() < 0.06) {
      // A bright star with a small cross flare.
      c->Add(x, y, tint * (0.6 * brightness));
      const int32_t arm = 2 + static_cast<int32_t>(random.Unit() * 4);
      for (int32_t k = 1; k <= arm; ++k) {
        // Dividing by arm + 1 leaves the last pixel of the arm lit: an arm of 2 gets 2/3 and 1/3.
        const double f = 0.55 * brightness * (1.0 - static_cast<double>(k) / (arm + 1));
        c->Add(x + k, y, tint * f);
        c->Add(x - k, y, tint * f);
        c->Add(x, y + k, tint * f);
        c->Add(x, y - k, tint * f);
      }
    }
  }
}

double Glow(double distance, double radius, double sharpness) {
  if (distance >= radius) return 0.0;
  // The curve alone would still be above 0 at radius, so its value there is subtracted and the
  // rest stretched back to reach 1. Sharpness must be above 0, or this divides 0 by 0.
  const double edge = 1.0 / (1.0 + sharpness * radius * radius);
  const double g = 1.0 / (1.0 + sharpness * distance * distance);
  return (g - edge) / (1.0 - edge);
}

void FadeBorder(Canvas* c, double margin) {
  for (int32_t y = 0; y < c->height; ++y) {
    for (int32_t x = 0; x < c->width; ++x) {
      const double dx = std::min(x, c->width - 1 - x), dy = std::min(y, c->height - 1 - y);
      c->At(x, y) = c->At(x, y) * (Smoothstep(0.0, margin, dx) * Smoothstep(0.0, margin, dy));
    }
  }
}

// A space backdrop: a dark gradient, a domain-warped nebula in the given tints and stars.
Canvas SpaceBackdrop(Rgb deep, Rgb tintA, Rgb tintB, uint32_t seed, double nebula) {
  Canvas c(FrameWidth, FrameHeight);
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const double u = x / 320.0, v = y / 320.0;
      const double wx = TileFbm(u, v, 3, 4, seed + 1) - 0.5;
      const double wy = TileFbm(u, v, 3, 4, seed + 2) - 0.5;
      // The two offset noises bend the lookup, which pulls round clouds into wisps.
      const double n = TileFbm(u + 0.35 * wx, v + 0.35 * wy, 4, 6, seed);
      const double cloud = Smoothstep(0.42, 0.8, n);
      const double m = TileFbm(u + 0.2, v + 0.1, 5, 5, seed + 3);
      Rgb colour = deep * (1.0 - 0.5 * y / 200.0);
      colour = colour + Mix(tintA, tintB, m) * (cloud * cloud * nebula);
      c.At(x, y) = colour;
    }
  }
  // The stars come last because the loop above assigns pixels and would wipe them out.
  AddStars(&c, seed * 7 + 5, 420, 0.9);
  return c;
}

}  // namespace veyrun
