// The first part: stars fly at the viewer while the title turns in out of the distance.
// It fades in from black, flashes where the drums come in and flashes white into the next.
#include <orvik/core/core.h>
#include <orvik/display/display.h>
#include <orvik/gfx/gfx.h>

#include <algorithm>
#include <cmath>

#include "hello.h"
#include "parts.h"

namespace hello {

namespace {

// x and y across the view (-1..1 at depth 1), z the depth: 1 far away, 0 at the viewer.
struct Star {
  double x, y, z;
};
constexpr int32_t StarCount = 300;
constexpr double StarSpeed = 0.012;  // depth a tick

struct StarsState {
  Star stars[StarCount];
  uint32_t ticks = 0;  // since the part began
};

StarsState stars, starsLoaded;  // as the part plays, and as the loader left it
uint32_t sky[orvik::WorkPixels];
orvik::ImageRecord logo{};

// A star somewhere far off, from the framework's generator, so every run is the same.
Star NewStar(double z) {
  const double x = orvik::rand() / 16383.5 - 1.0, y = orvik::rand() / 16383.5 - 1.0;
  return {x, y, z};
}

// The star's place on the screen at depth z; false where it lies outside.
bool Project(const Star& star, double z, int32_t* x, int32_t* y) {
  *x = orvik::TruncToInt32(160 + star.x / z * 160);
  *y = orvik::TruncToInt32(100 + star.y / z * 100);
  return *x >= 0 && *x < orvik::WorkWidth && *y >= 0 && *y < orvik::WorkHeight;
}

}  // namespace

void StarsLoad() {
  LoadEntryImage(LogoEntry, LogoWidth, LogoHeight, &logo);
  for (int32_t i = 0; i < StarCount; ++i) stars.stars[i] = NewStar(0.05 + 0.95 * i / StarCount);
  // A night sky: black above, a deep blue towards the foot of the frame.
  for (int32_t y = 0; y < orvik::WorkHeight; ++y) {
    const uint32_t blue = uint32_t(std::max(0, y - 80) * 60 / 120);
    std::fill_n(sky + y * orvik::WorkWidth, orvik::WorkWidth, blue | (blue / 3) << 8);
  }
  starsLoaded = stars;
}

void StarsBegin() {
  stars = starsLoaded;
}

void StarsTick(uint32_t, uint32_t) {
  ++stars.ticks;
  for (Star& star : stars.stars) {
    star.z -= StarSpeed;
    if (star.z < 0.05) star = NewStar(1.0);
  }
}

uint32_t* StarsDraw(uint32_t position, uint32_t row) {
  uint32_t* frame = orvik::workFrame;
  orvik::BlockCopy(frame, sky, orvik::WorkFrameBytes);
  for (const Star& star : stars.stars) {
    int32_t x, y, fromX, fromY;
    if (!Project(star, star.z, &x, &y)) continue;
    // Near stars streak: a line from where they stood a few ticks ago.
    if (star.z < 0.3 && Project(star, star.z + 4 * StarSpeed, &fromX, &fromY)) {
      orvik::DrawAddLine(frame, fromX, fromY, x, y);
    }
    const uint32_t light = uint32_t(96 + 159 * (1.0 - star.z));  // nearer, brighter
    orvik::AddPixel(frame, x, y, light << 16 | light << 8 | light);
  }

  // The title: far and turned at the song's start, facing the viewer by the end of the
  // first position, then swaying.
  const double t = position == 0 ? row / 63.0 : 1.0;
  const float zoom = float(1.0 + 7.0 * (1.0 - t) * (1.0 - t));
  const double sway = position == 0 ? 0.0 : 10.0 * std::sin(stars.ticks * 0.05);
  const uint8_t angle = uint8_t(orvik::TruncToInt32(160.0 * (1.0 - t) + 256.0 + sway));
  orvik::AddSpriteRotated(frame, logo, 160, 100, angle, zoom);

  if (position == 0 && row < 16) orvik::ScaleFrame(frame, int32_t(row) * 16);
  if (position == 1 && row < 4) orvik::BrightenFrame(frame, uint8_t(255 - row * 64));
  if (position == 1 && row >= 56) orvik::BrightenFrame(frame, uint8_t((row - 56) * 36));
  return frame;
}

}  // namespace hello
