/*
 * Builds elementary functions and noise from plain arithmetic and a few exact library calls such
 * as floor, frexp and ldexp. Sin, Exp, Log and Atan fold their argument into a short range,
 * evaluate a series of fixed length there and undo the fold. The noise functions hash lattice
 * points through Hash2, with indices wrapped to the period so that opposite edges meet. Random
 * stands apart: its state lives in the caller's object and advances with each draw.
 */
#include "detmath.h"

#include <cmath>

namespace veyrun {

namespace {

// 2 pi split in two so that k x 2 pi is subtracted without losing the low bits.
constexpr double TwoPiHigh = 6.28318530717958623200;
constexpr double TwoPiLow = 2.44929359829470635445e-16;
constexpr double Ln2High = 6.93147180369123816490e-01;
constexpr double Ln2Low = 1.90821492927058770002e-10;

// Taylor series of sin on |r| <= pi/2, Horner form; error below 1e-16.
double SinKernel(double r) {
  const double r2 = r * r;
  double p = 1.0 / 51090942171709440000.0;  // 1/21!
  p = p * r2 - 1.0 / 121645100408832000.0;  // 1/19!
  p = p * r2 + 1.0 / 355687428096000.0;     // 1/17!
  p = p * r2 - 1.0 / 1307674368000.0;       // 1/15!
  p = p * r2 + 1.0 / 6227020800.0;          // 1/13!
  p = p * r2 - 1.0 / 39916800.0;            // 1/11!
  p = p * r2 + 1.0 / 362880.0;              // 1/9!
  p = p * r2 - 1.0 / 5040.0;                // 1/7!
  p = p * r2 + 1.0 / 120.0;                 // 1/5!
  p = p * r2 - 1.0 / 6.0;                   // 1/3!
  // r is added last so that the small correction is rounded against it once. Regrouping sums like
  // this one can change the last bits, and with them the generated files.
  return r + r * r2 * p;
}

// atan on |x| <= tan(pi/12), odd series.
double AtanKernel(double x) {
  const double x2 = x * x;
  double p = 0.0;
  // The integer division picks the sign: 21 / 2 = 10 is even and gives +1/21, 3 / 2 = 1 is odd and
  // gives -1/3.
  for (int n = 21; n >= 3; n -= 2) p = p * x2 + ((n / 2) % 2 ? -1.0 : 1.0) / n;
  return x + x * x2 * p;
}

// Folds by sign, by atan(x) = pi/2 - atan(1/x) above 1, and by a shift of pi/6 above tan(pi/12).
// For x = 2 the inverse is 0.5, the shift gives (0.866 - 1) / (0.5 + 1.732) = -0.060, so the angle
// is pi/6 - 0.060 = 0.464 and the result pi/2 - 0.464 = 1.107.
double Atan(double x) {
  const bool negative = x < 0;
  if (negative) x = -x;
  bool inverted = false;
  if (x > 1.0) {
    x = 1.0 / x;
    inverted = true;
  }
  double result;
  constexpr double Tan15 = 0.26794919243112270;
  constexpr double Root3 = 1.73205080756887729;
  if (x > Tan15) {
    result = Pi / 6 + AtanKernel((x * Root3 - 1.0) / (x + Root3));
  } else {
    result = AtanKernel(x);
  }
  if (inverted) result = Pi / 2 - result;
  return negative ? -result : result;
}

// Every step can be undone, so two different inputs never give the same output. Zero maps to zero.
uint32_t Mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// The remainder takes the sign of i: -1 % 8 is -1, and adding the period gives 7. The period must
// be positive.
int32_t Wrap(int32_t i, int32_t period) {
  const int32_t m = i % period;
  return m < 0 ? m + period : m;
}

// Slope and curvature are zero at 0 and 1, so neighbouring lattice cells join without a visible
// crease.
double Fade(double t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

}  // namespace

double Sin(double x) {
  // k is the nearest number of whole turns, which leaves r in about -pi..pi. The two folds use
  // sin(pi - r) = sin(r) to reach the kernel's range: r = 2 becomes 1.142.
  const double k = std::nearbyint(x / TwoPiHigh);
  double r = (x - k * TwoPiHigh) - k * TwoPiLow;
  if (r > Pi / 2) r = Pi - r;
  if (r < -Pi / 2) r = -Pi - r;
  return SinKernel(r);
}

double Cos(double x) {
  return Sin(x + Pi / 2);
}

double Exp(double x) {
  // The limit keeps 2^k a normal finite double: at x = 700, k is 1010.
  x = Clamp(x, -700.0, 700.0);
  // Writes x as k ln 2 + r with |r| at most about 0.35, so that e^x = 2^k e^r. For x = 1, k is 1
  // and r is 0.307; e^0.307 = 1.359, doubled, is 2.718.
  const double k = std::nearbyint(x / Ln2High);
  const double r = (x - k * Ln2High) - k * Ln2Low;
  double p = 1.0;
  for (int n = 14; n >= 1; --n) p = 1.0 + p * r / n;
  return std::ldexp(p, static_cast<int>(k));
}

double Log(double x) {
  if (x <= 0) return -745.0;
  int e = 0;
  double m = std::frexp(x, &e);  // exact: x = m 2^e, 0.5 <= m < 1
  // Moves m to about 0.707..1.414, around 1, where |s| stays below 0.172 and the series is short.
  // For x = 8, frexp gives m = 0.5 and e = 4; they become 1 and 3, and the result is 3 ln 2.
  if (m < 0.70710678118654752) {
    m *= 2;
    --e;
  }
  const double s = (m - 1) / (m + 1), s2 = s * s;
  double p = 0;
  for (int n = 21; n >= 3; n -= 2) p = p * s2 + 1.0 / n;
  return 2 * (s + s * s2 * p) + e * 0.69314718055994530942;
}

double Tanh(double x) {
  // Working on |x| keeps the exponent at or below zero, so e stays in 0..1 and a large x settles
  // at 1 or -1.
  const double e = Exp(-2 * std::fabs(x));
  const double t = (1 - e) / (1 + e);
  return x < 0 ? -t : t;
}

double Exp2(double x) {
  return Exp(x * 0.69314718055994530942);
}

double Atan2(double y, double x) {
  if (x == 0.0) return y > 0 ? Pi / 2 : (y < 0 ? -Pi / 2 : 0.0);
  const double a = Atan(y / x);
  if (x > 0) return a;
  return y >= 0 ? a + Pi : a - Pi;
}

double Sqrt(double x) {
  return x > 0 ? std::sqrt(x) : 0.0;
}

double Clamp(double x, double lo, double hi) {
  return x < lo ? lo : (x > hi ? hi : x);
}
double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}
double Smoothstep(double edge0, double edge1, double x) {
  // The edges may come in falling order, which turns the ramp round, but they must differ because
  // of the division.
  const double t = Clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
double Fract(double x) {
  return x - std::floor(x);
}

double Hash2(int32_t x, int32_t y, uint32_t seed) {
  const uint32_t h = Mix32(static_cast<uint32_t>(x) * 0x9E3779B1u ^
                           Mix32(static_cast<uint32_t>(y) * 0x85EBCA77u ^ Mix32(seed)));
  return (h >> 8) * (1.0 / 16777216.0);
}

double Hash1(int32_t x, uint32_t seed) {
  return Hash2(x, 0x51ED27, seed);
}

double TileNoise(double x, double y, int32_t period, uint32_t seed) {
  const double fx = x * period, fy = y * period;
  const double x0 = std::floor(fx), y0 = std::floor(fy);
  const double tx = Fade(fx - x0), ty = Fade(fy - y0);
  const int32_t ix = Wrap(static_cast<int32_t>(x0), period);
  const int32_t iy = Wrap(static_cast<int32_t>(y0), period);
  const int32_t jx = Wrap(ix + 1, period), jy = Wrap(iy + 1, period);
  const double a = Mix(Hash2(ix, iy, seed), Hash2(jx, iy, seed), tx);
  const double b = Mix(Hash2(ix, jy, seed), Hash2(jx, jy, seed), tx);
  return Mix(a, b, ty);
}

double TileFbm(double x, double y, int32_t period, int32_t octaves, uint32_t seed) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int32_t o = 0; o < octaves; ++o) {
    // Doubling the period keeps a whole number of cells across 0..1, so each octave still tiles.
    // The shifted seed gives each its own pattern, and dividing by total brings the sum back to
    // 0..1; octaves must be at least 1.
    sum += amplitude * TileNoise(x, y, period << o, seed + 977u * o);
    total += amplitude;
    amplitude *= 0.5;
  }
  return sum / total;
}

double Noise1(double x, int32_t period, uint32_t seed) {
  const double fx = x * period;
  const double x0 = std::floor(fx);
  const int32_t ix = Wrap(static_cast<int32_t>(x0), period);
  return Mix(Hash1(ix, seed), Hash1(Wrap(ix + 1, period), seed), Fade(fx - x0));
}

double Fbm1(double x, int32_t period, int32_t octaves, uint32_t seed) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int32_t o = 0; o < octaves; ++o) {
    sum += amplitude * Noise1(x, period << o, seed + 977u * o);
    total += amplitude;
    amplitude *= 0.5;
  }
  return sum / total;
}

void TileVoronoi(double x, double y, int32_t period, uint32_t seed, double* f1, double* f2,
                 double* cell) {
  const double fx = x * period, fy = y * period;
  const int32_t ix = static_cast<int32_t>(std::floor(fx)),
                iy = static_cast<int32_t>(std::floor(fy));
  *f1 = *f2 = 1e9;
  *cell = 0;
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      // The hash takes the wrapped cell, the position the unwrapped one. With ix = 0, dx = -1 and
      // period 8, cell 7 supplies the jitter but its centre lies between -0.9 and -0.1, right
      // beside the sample.
      const int32_t cx = Wrap(ix + dx, period), cy = Wrap(iy + dy, period);
      const double px = ix + dx + 0.1 + 0.8 * Hash2(cx, cy, seed);
      const double py = iy + dy + 0.1 + 0.8 * Hash2(cx, cy, seed + 1);
      const double d = Sqrt((px - fx) * (px - fx) + (py - fy) * (py - fy));
      if (d < *f1) {
        *f2 = *f1;
        *f1 = d;
        *cell = Hash2(cx, cy, seed + 2);
      } else if (d < *f2) {
        *f2 = d;
      }
    }
  }
}

// A state of zero would stay zero for good, so the seed must not be zero.
uint32_t Random::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

double Random::Unit() {
  return (Next() >> 8) * (1.0 / 16777216.0);
}

}  // namespace veyrun
