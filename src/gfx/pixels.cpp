// Single pixels and additive lines, clipped to the frame.
#include "core/core.h"
#include "gfx/gfx.h"
#include "gfx/pixel_math.h"

namespace orvik {
namespace {

constexpr uint32_t LineColour = 0x0F0F0F;

bool Inside(int64_t x, int64_t y) {
  return x >= 0 && x < FrameWidth && y >= 0 && y < FrameHeight;
}

void AddAt(uint32_t* frame, int64_t x, int64_t y) {
  if (!Inside(x, y)) return;
  uint32_t& p = frame[y * FrameWidth + x];
  p = (p & 0xFF000000) | AddSaturate(p, LineColour);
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
  if (sx > -1 && sx < 1) {
    if (y1 < y2) {
      for (int64_t i = y1 < 0 ? -int64_t{y1} : 0; i < dy && y1 + i < FrameHeight; ++i) {
        AddAt(frame, TruncToInt32(i * sx + x1), y1 + i);
      }
    } else if (y1 > y2) {
      for (int64_t j = y1 >= FrameHeight ? y1 - FrameHeight + 1 : 0; j < -dy && y1 - j >= 0; ++j) {
        AddAt(frame, TruncToInt32(x1 - j * sx), y1 - j);
      }
    }
  } else if (x1 < x2) {
    for (int64_t i = x1 < 0 ? -int64_t{x1} : 0; i < dx && x1 + i < FrameWidth; ++i) {
      AddAt(frame, x1 + i, TruncToInt32(i * sy + y1));
    }
  } else if (x1 > x2) {
    for (int64_t j = x1 >= FrameWidth ? x1 - FrameWidth + 1 : 0; j < -dx && x1 - j >= 0; ++j) {
      AddAt(frame, x1 - j, TruncToInt32(y1 - j * sy));
    }
  }
}

}  // namespace orvik
