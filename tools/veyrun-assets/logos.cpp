// The logos: the group's name in chrome over a nebula, the title in warm flesh over
// drifting cells, and the same look for the configuration window's picture and the icon.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "shapes.h"
#include "text.h"

namespace veyrun {

namespace {

// Chrome: sky blue above the horizon, a bright line, warm ground below.
Rgb Chrome(double t) {
  // At 0.52 the colour jumps from pale blue to white, which is the horizon; at 0.56 both
  // neighbours are the same brown, so the ground starts without a seam. Smoothstep clamps, so a t
  // outside 0..1 gets an end colour.
  if (t < 0.52) return Mix(Hex(0x10266E), Hex(0xD8EEFF), Smoothstep(0.0, 0.52, t));
  if (t < 0.56) return Mix(Hex(0xFFFFFF), Hex(0x4A2A0A), Smoothstep(0.52, 0.56, t));
  return Mix(Hex(0x4A2A0A), Hex(0xFFD493), Smoothstep(0.56, 1.0, t));
}

// Lays a text mask over a picture with an outer glow, a dark outline and a bevelled fill.
void StampLogo(Canvas* c, const Field& mask, Rgb glow, double glowStrength,
               Rgb (*fill)(double t, double x, double y), Rgb outline) {
  // Finds the rows the letters really cover, so the fill's ramp spans their height and not the
  // canvas: with top 60 and bottom 120, row 90 gets t = 0.5. An empty mask leaves top below
  // bottom, and the lower limit of 1 on the divisor below covers that. The mask must have the
  // canvas's shape, because both are read with the same coordinates.
  int32_t top = c->height, bottom = 0;
  for (int32_t y = 0; y < mask.height; ++y) {
    for (int32_t x = 0; x < mask.width; ++x) {
      if (mask.At(x, y) > 0.5) top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // Three box passes reach three times the radius: the halo spreads 21 pixels from the letters,
  // the outline 3. Glow, outline and fill are then laid in that order, each over the one before.
  const Field halo = Blur(mask, 7);
  const Field ring = Blur(mask, 1);
  const Field bevel = Blur(mask, 2);
  for (int32_t y = 0; y < c->height; ++y) {
    for (int32_t x = 0; x < c->width; ++x) {
      Rgb colour = c->At(x, y) + glow * (halo.At(x, y) * glowStrength);
      // The factor 4 makes the outline solid wherever the blurred mask reaches 0.25, which turns a
      // soft blur into a firm rim.
      const double o = Clamp(ring.At(x, y) * 4.0, 0.0, 1.0);
      colour = Mix(colour, outline, o);
      const double t = (y - top) / std::max(1.0, static_cast<double>(bottom - top));
      Rgb f = fill(t, x, y);
      const double gx = bevel.Sample(x + 1, y) - bevel.Sample(x - 1, y);
      const double gy = bevel.Sample(x, y + 1) - bevel.Sample(x, y - 1);
      // The gradient points into the letter, so upper and left edges have positive gx and gy and
      // are lit. With both at 0.2, light is 0.28 * 2.2 = 0.616 and the fill moves 62 percent
      // towards white; the limits 0.8 and 0.6 keep some of the fill's colour at the strongest
      // edges.
      const double light = -(gx * -0.6 + gy * -0.8) * 2.2;  // > 0 on edges facing the light
      f = light > 0 ? Mix(f, Rgb{1, 1, 1}, Clamp(light, 0.0, 0.8))
                    : f * (1.0 - Clamp(-light, 0.0, 0.6));
      colour = Mix(colour, f, mask.At(x, y));
      c->At(x, y) = colour;
    }
  }
}

// A soft four-pointed flare at (x, y).
void AddFlare(Canvas* c, double fx, double fy, double size, Rgb tint) {
  for (int32_t y = 0; y < c->height; ++y) {
    for (int32_t x = 0; x < c->width; ++x) {
      // Distances are measured from the pixel's centre. Each ray multiplies a Glow scaled by size
      // along one axis by a narrow one across it, and the sum is added without a limit, since
      // ToByte clamps later.
      const double dx = std::fabs(x + 0.5 - fx), dy = std::fabs(y + 0.5 - fy);
      const double core = Glow(Sqrt(dx * dx + dy * dy), size * 0.35, 0.5);
      const double rays =
          Glow(dx, size, 0.02) * Glow(dy, 1.6, 1.0) + Glow(dy, size, 0.02) * Glow(dx, 1.6, 1.0);
      c->At(x, y) = c->At(x, y) + tint * (core + rays);
    }
  }
}

Rgb ChromeFill(double t, double, double) {
  return Chrome(t);
}

Rgb FleshFill(double t, double x, double y) {
  // The inner noise shifts x by up to 0.1 before the outer noise is read, which bends the pattern
  // away from the lattice. Both axes are divided by 320 so that it is not stretched.
  const double n =
      TileFbm(x / 320.0 + 0.1 * TileFbm(x / 320.0, y / 320.0, 4, 3, 77), y / 320.0, 8, 4, 78);
  const Rgb warm = Mix(Hex(0xFFE2A0), Hex(0xE0507A), Smoothstep(0.15, 1.0, t));
  // The edges run backwards, so the vein is strongest where n is 0.5 and gone 0.04 away. For n =
  // 0.52 the step gives 0.5, and 0.5 * 0.7 mixes in 35 percent of the dark colour.
  const double vein = Smoothstep(0.04, 0.0, std::fabs(n - 0.5));
  return Mix(warm, Hex(0x7A1838), vein * 0.7);
}

}  // namespace

Canvas GroupLogo() {
  Canvas c = SpaceBackdrop(Hex(0x06081A), Hex(0x3A1E8C), Hex(0x1E5AB4), 101, 0.55);
  const int32_t size = FitTextSize(Face::SerifBold, "Brankel", 276, 90);
  const Field mask = TextField(Face::SerifBold, size, "Brankel", 320, 200, 160, 92);
  StampLogo(&c, mask, Hex(0x4A80FF), 0.9, ChromeFill, Hex(0x02030A));
  const Field sub = TextField(Face::SansBold, 11, "presents", 320, 200, 160, 146, 3);
  // Indexing both arrays with i works only while the text field and the canvas have the same width
  // and height.
  for (size_t i = 0; i < sub.v.size(); ++i) {
    c.pixels[i] = Mix(c.pixels[i], Hex(0x9EB4E8), sub.v[i]);
  }
  // The flares come after both texts so that they shine over the letters.
  AddFlare(&c, 44, 60, 26, Hex(0xB0D0FF));
  AddFlare(&c, 262, 118, 14, Hex(0x8098FF));
  return c;
}

Canvas TitleLogo() {
  // The loops and the text mask below are written for 320 x 200, so the frame constants must agree
  // with those numbers.
  Canvas c(FrameWidth, FrameHeight);
  // A warm deep backdrop with drifting cells.
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const double dx = (x - 160) / 200.0, dy = (y - 100) / 200.0;
      const double r = Sqrt(dx * dx + dy * dy);
      const double n = TileFbm(x / 320.0, y / 320.0, 4, 5, 201);
      c.At(x, y) =
          Mix(Hex(0x3A0E24), Hex(0x05060E), Smoothstep(0.0, 0.7, r)) + Hex(0x2A0A1A) * (n * 0.8);
    }
  }
  // The fixed seed makes the cells fall in the same places on every run. Adding or removing a draw
  // shifts all that follow.
  Random random{0x7E11u};
  for (int i = 0; i < 26; ++i) {
    const double cx = random.Unit() * 320, cy = random.Unit() * 200;
    // The product of two draws favours small cells: the radius runs from 3 to just under 19, and
    // two draws of 0.5 give 7.
    const double cr = 3 + random.Unit() * random.Unit() * 16;
    // Only a box around the cell is visited, with 2 pixels to spare for the part of the membrane
    // outside the circle. It may reach past the frame, and At does not check, hence the test
    // inside.
    for (int32_t y = static_cast<int32_t>(cy - cr - 2); y <= cy + cr + 2; ++y) {
      for (int32_t x = static_cast<int32_t>(cx - cr - 2); x <= cx + cr + 2; ++x) {
        if (x < 0 || y < 0 || x >= 320 || y >= 200) continue;
        const double d = CircleSdf(x + 0.5, y + 0.5, cx, cy, cr);
        const double membrane = Glow(std::fabs(d), 1.8, 1.0) * 0.35;
        const double inside = d < 0 ? 0.06 : 0.0;
        c.At(x, y) = c.At(x, y) + Hex(0xFFA080) * (membrane + inside);
      }
    }
  }
  const int32_t size = FitTextSize(Face::SerifBold, "Veyrun", 280, 100);
  const Field mask = TextField(Face::SerifBold, size, "Veyrun", 320, 200, 160, 96);
  StampLogo(&c, mask, Hex(0xFF7A40), 1.1, FleshFill, Hex(0x120208));
  AddFlare(&c, 268, 58, 22, Hex(0xFFC890));
  return c;
}

Canvas DemoBitmapPicture() {
  Canvas c(200, 64);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      const double n = TileFbm(x / 200.0, y / 200.0, 4, 5, 211);
      // Dividing by 63 lets the last row reach the second colour exactly.
      c.At(x, y) = Mix(Hex(0x2A0A20), Hex(0x060818), y / 63.0) + Hex(0x30102A) * n;
    }
  }
  // The stars go in before the logo is stamped, so the letters cover them.
  AddStars(&c, 212, 60, 0.7);
  const int32_t size = FitTextSize(Face::SerifBold, "Veyrun", 150, 40);
  const Field mask = TextField(Face::SerifBold, size, "Veyrun", 200, 64, 100, 27);
  StampLogo(&c, mask, Hex(0xFF7A40), 0.9, FleshFill, Hex(0x120208));
  const Field by = TextField(Face::SansBold, 9, "by Brankel", 200, 64, 100, 55, 1);
  for (size_t i = 0; i < by.v.size(); ++i) c.pixels[i] = Mix(c.pixels[i], Hex(0xC8B4E8), by.v[i]);
  return c;
}

Canvas DemoIconPicture(int32_t size) {
  // Drawn on a 32-unit grid whatever the size; the disc's edge stays one pixel soft.
  const double unit = 32.0 / size;
  Canvas c(size, size);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const double dx = (x + 0.5) * unit - 16, dy = (y + 0.5) * unit - 16;
      const double r = Sqrt(dx * dx + dy * dy);
      Rgb colour = Mix(Hex(0x301030), Hex(0x08040C), Clamp(r / 22, 0.0, 1.0));
      // Falls from 1 to 0 over the last pixel before radius 12.5. At size 256, r = 12.4375 is half
      // a pixel inside and gives 0.5.
      const double cover = Clamp((12.5 - r) / unit, 0.0, 1.0);
      // The highlight is centred at (-4, -4) from the middle, towards the upper left, and fades to
      // nothing 16 units away.
      const double light =
          Clamp(1.0 - Sqrt((dx + 4) * (dx + 4) + (dy + 4) * (dy + 4)) / 16, 0.0, 1.0);
      colour = Mix(colour, Mix(Hex(0xB0304A), Hex(0xFFE0A0), light), cover);
      colour = colour + Hex(0xFFB070) * (Glow(std::fabs(r - 13), 2.5, 0.8) * 0.7);
      colour =
          colour + Hex(0xFFF0D0) * Glow(Sqrt((dx - 3) * (dx - 3) + (dy - 2) * (dy - 2)), 4, 0.4);
      c.At(x, y) = colour;
    }
  }
  return c;
}

}  // namespace veyrun
