// Pictures in the making: colour in floating point, a transparency flag per pixel for
// keyed images, and the conversion to the 3-bytes-per-pixel raw form the demo reads.
#pragma once

#include <cstdint>
#include <vector>

namespace veyrun {

struct Rgb {
  double r, g, b;
};

Rgb operator+(Rgb a, Rgb b);
Rgb operator-(Rgb a, Rgb b);
Rgb operator*(Rgb a, double k);
Rgb operator*(Rgb a, Rgb b);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Hex(uint32_t rgb);  // 0xRRGGBB
// a + b cos(2 pi (c t + d)), per channel: smooth ramps from one parameter.
Rgb CosinePalette(double t, Rgb a, Rgb b, Rgb c, Rgb d);

struct ColourStop {
  double t;
  uint32_t rgb;
};
// A ramp through the stops (t increasing), linear between them, held at the ends.
Rgb Gradient(const std::vector<ColourStop>& stops, double t);

struct Canvas {
  int32_t width = 0, height = 0;
  std::vector<Rgb> pixels;
  std::vector<uint8_t> clear;  // 1: transparent (written as the key 0x00FF00FF)

  Canvas() = default;
  Canvas(int32_t w, int32_t h, Rgb fill = {0, 0, 0});
  Rgb& At(int32_t x, int32_t y) { return pixels[y * width + x]; }
  const Rgb& At(int32_t x, int32_t y) const { return pixels[y * width + x]; }
  // Paints colour over pixel (x, y) with coverage alpha (0..1), making it opaque when
  // alpha > 0; outside the canvas nothing happens.
  void Paint(int32_t x, int32_t y, Rgb colour, double alpha);
  void Add(int32_t x, int32_t y, Rgb colour);
};

// A scalar field of the same shape, for masks, coverage and heights.
struct Field {
  int32_t width = 0, height = 0;
  std::vector<double> v;

  Field() = default;
  Field(int32_t w, int32_t h, double fill = 0) : width(w), height(h), v(w * h, fill) {}
  double& At(int32_t x, int32_t y) { return v[y * width + x]; }
  double At(int32_t x, int32_t y) const { return v[y * width + x]; }
  double Sample(int32_t x, int32_t y) const;  // clamped to the edges
};

// Three passes of a box blur of the given radius: close to a Gaussian.
Field Blur(const Field& f, int32_t radius);

// Marks every pixel as transparent, for keyed images drawn with Paint.
void MakeTransparent(Canvas* c);

// 8-bit channel value of a colour component, rounded to nearest, clamped.
uint8_t ToByte(double v);
// The raw bytes: red, green, blue per pixel, transparent pixels as FF 00 FF, and an
// opaque pixel that would come out as exactly FF 00 FF nudged off the key.
std::vector<uint8_t> ToRaw(const Canvas& c);
// 0x00RRGGBB pixels of the same picture.
std::vector<uint32_t> ToXrgb(const Canvas& c);

}  // namespace veyrun
