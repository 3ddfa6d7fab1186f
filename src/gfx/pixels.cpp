// Single pixels, additive lines and flat rows, clipped to the frame.
#include <algorithm>

#include "base/base.h"
#include "gfx/gfx.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

namespace orvik {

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

  // Steeper than 45 degrees, where dx / dy lies strictly between -1 and 1, the line steps
  // along y and moves across by sx = dx / dy; otherwise along x by sy = dy / dx: one
  // division, and never by zero, as a line of no length draws nothing. Walking backwards,
  // x1 - j * sx is x1 + j * -sx to the last bit, so one walk serves all four directions:
  // step k puts the line at trunc(minor0 + k * slope) across.
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  if (dx == 0 && dy == 0) return;
  const bool steep = (dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy);
  const int64_t along = steep ? dy : dx, steps = along < 0 ? -along : along;
  const int64_t direction = along < 0 ? -1 : 1;
  const int64_t major0 = steep ? y1 : x1, majorSize = steep ? FrameHeight : FrameWidth;
  const double slope = static_cast<double>(steep ? dx : dy) / static_cast<double>(along) *
                       static_cast<double>(direction);

  // The stepped coordinate moves by one per step, so steps before the frame are skipped
  // and the walk stops once it has left the frame for good: a far end costs nothing.
  const int64_t first =
      direction > 0 ? std::max<int64_t>(0, -major0) : std::max<int64_t>(0, major0 - majorSize + 1);
  const int64_t end = std::min(steps, direction > 0 ? majorSize - major0 : major0 + 1);
  if (first >= end) return;

  const int64_t majorStride = steep ? FrameWidth : 1;
  const LineSteps line = {frame,
                          first,
                          end,
                          (major0 + direction * first) * majorStride,
                          direction * majorStride,
                          slope,
                          steep ? x1 : y1,
                          steep ? FrameWidth : FrameHeight,
                          steep ? 1 : FrameWidth};
  if (const VectorKernels* vector = Vector()) {
    vector->addLineSteps(line);
  } else {
    AddLineStepsPlain(line);
  }
}

void FillFlatRows(uint32_t* frame, int32_t firstRow, int32_t lastRow, int32_t direction, float left,
                  float right, float stepLeft, float stepRight, uint32_t colour) {
  const FlatRows rows = {frame, firstRow, lastRow,   direction, left,
                         right, stepLeft, stepRight, colour};
  if (const VectorKernels* vector = Vector()) {
    vector->fillFlatRows(rows);
  } else {
    FillFlatRowsPlain(rows);
  }
}

}  // namespace orvik
