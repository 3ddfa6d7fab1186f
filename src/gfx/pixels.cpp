// Single pixels and additive lines, clipped to the frame.
#include <algorithm>

#include "base/base.h"
#include "gfx/gfx.h"
#include "kernels/pixel_math.h"

namespace orvik {
namespace {

constexpr uint32_t LineColour = 0x0F0F0F;

void AddLineColour(uint32_t& p) {
  p = (p & 0xFF000000) | AddSaturate(p, LineColour);
}

// A stepped position across the line truncates to a pixel of the frame exactly when it
// lies above -1 and below the frame's size, so no integer conversion can overflow.
bool Covers(double position, int32_t size) {
  return position > -1.0 && position < size;
}

}  // namespace

void PutPixel(uint32_t* frame, int32_t x, int32_t y, uint32_t colour) {
  if (static_cast<uint32_t>(x) < FrameWidth && static_cast<uint32_t>(y) < FrameHeight) {
    frame[y * FrameWidth + x] = colour;
  }
}

void AddPixel(uint32_t* frame, int32_t x, int32_t y, uint32_t colour) {
  if (static_cast<uint32_t>(x) < FrameWidth && static_cast<uint32_t>(y) < FrameHeight) {
    uint32_t& p = frame[y * FrameWidth + x];
    p = (p & 0xFF000000) | AddSaturate(p, colour);
  }
}

void DrawAddLine(uint32_t* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const auto inRange = [](int32_t x, int32_t y) {
    return x >= 0 && x <= 320 && y >= 0 && y <= 200;
  };
  if (!inRange(x1, y1) && !inRange(x2, y2)) return;

  // Infinite slopes and 0/0 are wanted: they send the line down the other branch.
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  const double sx = dx / dy;
  const double sy = dy / dx;

  // The stepped coordinate moves by one per step, so steps before the frame are skipped
  // and the walk stops once it has left the frame for good: a far end costs nothing.
  const int64_t rows = int64_t{y2} - y1, columns = int64_t{x2} - x1;
  if (sx > -1 && sx < 1) {
    if (y1 < y2) {
      const int64_t end = std::min(rows, int64_t{FrameHeight} - y1);
      for (int64_t i = y1 < 0 ? -int64_t{y1} : 0; i < end; ++i) {
        const double x = i * sx + x1;
        if (Covers(x, FrameWidth)) AddLineColour(frame[(y1 + i) * FrameWidth + int32_t(x)]);
      }
    } else if (y1 > y2) {
      const int64_t end = std::min(-rows, int64_t{y1} + 1);
      for (int64_t j = y1 >= FrameHeight ? y1 - FrameHeight + 1 : 0; j < end; ++j) {
        const double x = x1 - j * sx;
        if (Covers(x, FrameWidth)) AddLineColour(frame[(y1 - j) * FrameWidth + int32_t(x)]);
      }
    }
  } else if (x1 < x2) {
    const int64_t end = std::min(columns, int64_t{FrameWidth} - x1);
    for (int64_t i = x1 < 0 ? -int64_t{x1} : 0; i < end; ++i) {
      const double y = i * sy + y1;
      if (Covers(y, FrameHeight)) AddLineColour(frame[int32_t(y) * FrameWidth + x1 + i]);
    }
  } else if (x1 > x2) {
    const int64_t end = std::min(-columns, int64_t{x1} + 1);
    for (int64_t j = x1 >= FrameWidth ? x1 - FrameWidth + 1 : 0; j < end; ++j) {
      const double y = y1 - j * sy;
      if (Covers(y, FrameHeight)) AddLineColour(frame[int32_t(y) * FrameWidth + x1 - j]);
    }
  }
}

}  // namespace orvik
