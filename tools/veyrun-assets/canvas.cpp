/*
 * Holds pictures as floating-point colour and turns them into 8-bit pixels at the end. Drawing
 * code blends with Paint, adds light with Add or writes pixels directly, and colours may pass 1 on
 * the way because clamping is left to ToByte. Keyed pictures start with MakeTransparent, after
 * which Paint makes the pixels it covers opaque. ToRaw turns the clear flags into the key colour,
 * and ToXrgb packs its bytes, so both outputs agree.
 */
#include "canvas.h"

#include <cmath>

#include "detmath.h"

namespace veyrun {

Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator-(Rgb a, Rgb b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b};
}
Rgb operator*(Rgb a, double k) {
  return {a.r * k, a.g * k, a.b * k};
}
Rgb operator*(Rgb a, Rgb b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b};
}
Rgb Mix(Rgb a, Rgb b, double t) {
  return a + (b - a) * t;
}
Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

Rgb CosinePalette(double t, Rgb a, Rgb b, Rgb c, Rgb d) {
  return {a.r + b.r * Cos(2 * Pi * (c.r * t + d.r)), a.g + b.g * Cos(2 * Pi * (c.g * t + d.g)),
          a.b + b.b * Cos(2 * Pi * (c.b * t + d.b))};
}

Rgb Gradient(const std::vector<ColourStop>& stops, double t) {
  if (t <= stops.front().t) return Hex(stops.front().rgb);
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].t) {
      const double k = (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t);
      return Mix(Hex(stops[i - 1].rgb), Hex(stops[i].rgb), k);
    }
  }
  return Hex(stops.back().rgb);
}

Canvas::Canvas(int32_t w, int32_t h, Rgb fill)
    : width(w), height(h), pixels(w * h, fill), clear(w * h, 0) {}

void Canvas::Paint(int32_t x, int32_t y, Rgb colour, double alpha) {
  // Zero coverage returns before the clear flag is touched, so a transparent pixel stays
  // transparent.
  if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
  const int32_t i = y * width + x;
  if (clear[i]) {
    // A transparent pixel has no colour of its own to blend with.
    pixels[i] = colour;
    clear[i] = 0;
  } else {
    pixels[i] = Mix(pixels[i], colour, alpha > 1 ? 1 : alpha);
  }
}

// The clear flag is left alone: light added to a transparent pixel does not show, because ToRaw
// writes the key there whatever its colour.
void Canvas::Add(int32_t x, int32_t y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[y * width + x] = pixels[y * width + x] + colour;
}

double Field::Sample(int32_t x, int32_t y) const {
  x = x < 0 ? 0 : (x >= width ? width - 1 : x);
  y = y < 0 ? 0 : (y >= height ? height - 1 : y);
  return v[y * width + x];
}

namespace {

Field BoxPass(const Field& f, int32_t radius, bool horizontal) {
  Field out(f.width, f.height);
  // The window holds 2 * radius + 1 samples even at the border, where Sample repeats the edge
  // value, so one scale fits everywhere and edges do not darken.
  const double scale = 1.0 / (2 * radius + 1);
  for (int32_t y = 0; y < f.height; ++y) {
    for (int32_t x = 0; x < f.width; ++x) {
      double sum = 0;
      for (int32_t k = -radius; k <= radius; ++k) {
        sum += horizontal ? f.Sample(x + k, y) : f.Sample(x, y + k);
      }
      out.At(x, y) = sum * scale;
    }
  }
  return out;
}

}  // namespace

Field Blur(const Field& f, int32_t radius) {
  Field out = f;
  if (radius <= 0) return out;
  for (int pass = 0; pass < 3; ++pass) out = BoxPass(BoxPass(out, radius, true), radius, false);
  return out;
}

void MakeTransparent(Canvas* c) {
  for (auto& k : c->clear) k = 1;
}

uint8_t ToByte(double v) {
  // Halves round up: 0.5 gives 127.5 and then 128. Clamping first keeps an over-bright sum at 255
  // where the cast could not hold it.
  const double s = std::floor(Clamp(v, 0.0, 1.0) * 255.0 + 0.5);
  return static_cast<uint8_t>(s);
}

std::vector<uint8_t> ToRaw(const Canvas& c) {
  std::vector<uint8_t> raw;
  raw.reserve(c.pixels.size() * 3);
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    uint8_t r = 255, g = 0, b = 255;
    if (!c.clear[i]) {
      r = ToByte(c.pixels[i].r);
      g = ToByte(c.pixels[i].g);
      b = ToByte(c.pixels[i].b);
      if (r == 255 && g == 0 && b == 255) g = 1;
    }
    raw.push_back(r);
    raw.push_back(g);
    raw.push_back(b);
  }
  return raw;
}

std::vector<uint32_t> ToXrgb(const Canvas& c) {
  const std::vector<uint8_t> raw = ToRaw(c);
  std::vector<uint32_t> out(c.pixels.size());
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = (uint32_t{raw[3 * i]} << 16) | (uint32_t{raw[3 * i + 1]} << 8) | raw[3 * i + 2];
  }
  return out;
}

}  // namespace veyrun
