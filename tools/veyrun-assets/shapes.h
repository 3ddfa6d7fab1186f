// Signed distances of simple shapes (negative inside, in pixels) and the painting
// helpers the pictures share: figures with rim light and outline, star fields, glows.
#pragma once

#include <functional>
#include <vector>

#include "canvas.h"
#include "detmath.h"

namespace veyrun {

using Sdf = std::function<double(double x, double y)>;

double CircleSdf(double x, double y, double cx, double cy, double r);
double EllipseSdf(double x, double y, double cx, double cy, double rx, double ry);
// A segment from (ax, ay) to (bx, by) whose radius runs from ra to rb.
double CapsuleSdf(double x, double y, double ax, double ay, double bx, double by, double ra,
                  double rb);
double BoxSdf(double x, double y, double cx, double cy, double hw, double hh, double radius);
double SmoothUnion(double a, double b, double k);

// A thick curve through the points, radius from r0 at the first point to r1 at the last.
double PathSdf(double x, double y, const std::vector<double>& xy, double r0, double r1);

struct Shape {
  Sdf sdf;
  Rgb colour;
};

// Paints the shapes in order with flat shading, a rim light from the upper left and a
// dark outline around their union; pixels outside the union are left as they are.
void DrawFigure(Canvas* c, const std::vector<Shape>& shapes, Rgb outline, Rgb rim);

// Adds a star field: count stars of random brightness and colour temperature, a few
// of them bright with a small cross flare. `brightness` scales all of them.
void AddStars(Canvas* c, uint32_t seed, int32_t count, double brightness);

// A 320 x 200 space backdrop: a dark gradient, a domain-warped nebula in the two
// tints (strength nebula) and a star field.
Canvas SpaceBackdrop(Rgb deep, Rgb tintA, Rgb tintB, uint32_t seed, double nebula);

// 1 at the centre falling to exactly 0 at radius: a glow that ends cleanly.
double Glow(double distance, double radius, double sharpness);

// Fades every pixel of an additive sprite to exactly black at its border.
void FadeBorder(Canvas* c, double margin);

}  // namespace veyrun
