// Maths that gives the same bits on every host: our own sine, exponent and arc
// tangent (the host's libm may differ in the last bit), hashed lattice noise and a
// small seeded generator. The generated files depend on nothing else.
#pragma once

#include <cstdint>

namespace veyrun {

constexpr double Pi = 3.14159265358979323846;

double Sin(double x);
double Cos(double x);
double Exp(double x);
double Exp2(double x);
double Log(double x);              // natural logarithm, x > 0
double Tanh(double x);             // hyperbolic tangent, -1..1
double Atan2(double y, double x);  // -pi..pi
double Sqrt(double x);             // IEEE square root, exact on every host

double Clamp(double x, double lo, double hi);
double Mix(double a, double b, double t);
double Smoothstep(double edge0, double edge1, double x);
double Fract(double x);

// A hash of lattice coordinates and a seed, 0 <= result < 1.
double Hash2(int32_t x, int32_t y, uint32_t seed);
double Hash1(int32_t x, uint32_t seed);

// Value noise in 0..1 with a lattice of `period` cells per unit; it repeats every unit
// in x and y, so an image that samples 0..1 across its width tiles seamlessly.
double TileNoise(double x, double y, int32_t period, uint32_t seed);
// Sum of octaves, each twice the frequency and half the amplitude; 0..1, repeats every unit.
double TileFbm(double x, double y, int32_t period, int32_t octaves, uint32_t seed);
// One-dimensional value noise of period `period` lattice cells over 0..1, and its sum of octaves.
double Noise1(double x, int32_t period, uint32_t seed);
double Fbm1(double x, int32_t period, int32_t octaves, uint32_t seed);

// Cellular noise over 0..1 with period x period jittered cells, repeating every unit:
// the distances to the nearest and second-nearest cell centres (in cell units) and a
// hash of the nearest cell.
void TileVoronoi(double x, double y, int32_t period, uint32_t seed, double* f1, double* f2,
                 double* cell);

// A small generator (xorshift) for placements: stars, bubbles, noise bursts.
struct Random {
  uint32_t state;
  uint32_t Next();
  double Unit();  // 0 <= result < 1
};

}  // namespace veyrun
