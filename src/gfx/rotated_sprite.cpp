// The additive sprite turned about its centre and zoomed, drawn by inverse mapping: the
// frame walks the sprite's bounding box while two 16.16 vectors step through the image.
#include <algorithm>
#include <cmath>

#include "base/base.h"
#include "gfx/gfx.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

namespace orvik {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

// Narrows the steps t of [*first, *end) to those with 0 <= base + t x step < limit.
void KeepInside(int64_t base, int64_t step, int64_t limit, int64_t* first, int64_t* end) {
  int64_t low, high;  // t in [low, high)
  if (step > 0) {
    low = -FloorDiv(base, step);  // ceil(-base / step)
    high = -FloorDiv(base - limit, step);
  } else if (step < 0) {
    low = FloorDiv(base - limit, -step) + 1;
    high = FloorDiv(base, -step) + 1;
  } else {
    low = base >= 0 && base < limit ? INT64_MIN : INT64_MAX;
    high = INT64_MAX;
  }
  *first = std::max(*first, low);
  *end = std::max(*first, std::min(*end, high));
}

bool FitsInt32(int64_t value) {
  return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

void AddSpriteRotated(uint32_t* frame, const ImageRecord& sprite, int32_t cx, int32_t cy,
                      uint8_t angle, float k) {
  const uint8_t quarter = static_cast<uint8_t>(angle + 64);
  // u, v and the steps are 16.16 values; all their sums wrap as 32-bit integers do.
  const auto pu =
      static_cast<uint32_t>(TruncToInt32(static_cast<double>(CosineTable.fixed[angle]) * k));
  const auto pv =
      static_cast<uint32_t>(TruncToInt32(static_cast<double>(SineTable.fixed[angle]) * k));
  const auto qu =
      static_cast<uint32_t>(TruncToInt32(static_cast<double>(CosineTable.fixed[quarter]) * k));
  const auto qv =
      static_cast<uint32_t>(TruncToInt32(static_cast<double>(SineTable.fixed[quarter]) * k));

  const double c = std::fabs(CosineTable.real[angle]);
  const double s = std::fabs(SineTable.real[angle]);
  const uint32_t w = sprite.width;
  const uint32_t h = sprite.height;
  const double inverse = 1.0 / k;
  const int64_t boxWidth = int64_t{TruncToInt32((w * c + h * s) * inverse)} + 2;
  const int64_t boxHeight = int64_t{TruncToInt32((w * s + h * c) * inverse)} + 2;
  const int64_t halfWidth = boxWidth / 2;
  const int64_t halfHeight = boxHeight / 2;
  const uint32_t uStart =
      w * 32768 - (pu * static_cast<uint32_t>(halfWidth) + qu * static_cast<uint32_t>(halfHeight));
  const uint32_t vStart =
      h * 32768 - (pv * static_cast<uint32_t>(halfWidth) + qv * static_cast<uint32_t>(halfHeight));

  // Only the part of the box inside the frame can be drawn; u and v at its first column
  // are what the full walk would have reached there.
  const int64_t left = int64_t{cx} - halfWidth;
  const int64_t top = int64_t{cy} - halfHeight;
  const int64_t firstColumn = std::clamp<int64_t>(-left, 0, boxWidth);
  const int64_t endColumn = std::clamp<int64_t>(FrameWidth - left, firstColumn, boxWidth);
  const int64_t firstRow = std::clamp<int64_t>(-top, 0, boxHeight);
  const int64_t endRow = std::clamp<int64_t>(FrameHeight - top, firstRow, boxHeight);

  const VectorKernels* vector = Vector();
  // Samples inside the sprite are those with 0 <= u < W x 65536 (and below 2^31, where u
  // turns negative) and likewise for v.
  const int64_t uLimit = std::min<int64_t>(int64_t{w} << 16, int64_t{1} << 31);
  const int64_t vLimit = std::min<int64_t>(int64_t{h} << 16, int64_t{1} << 31);
  for (int64_t j = firstRow; j < endRow; ++j) {
    const auto jj = static_cast<uint32_t>(j);
    const auto skip = static_cast<uint32_t>(firstColumn);
    // u and v before the first column's step.
    uint32_t u = uStart + jj * qu + skip * pu;
    uint32_t v = vStart + jj * qv + skip * pv;
    uint32_t* line = frame + (top + j) * FrameWidth;  // frame column x is line[left + i]
    const int64_t steps = endColumn - firstColumn;
    const int64_t u0 = static_cast<int32_t>(u), v0 = static_cast<int32_t>(v);
    const int64_t du = static_cast<int32_t>(pu), dv = static_cast<int32_t>(pv);
    if (FitsInt32(u0 + steps * du) && FitsInt32(v0 + steps * dv)) {
      // No sum wraps along this row, so the samples inside the sprite form one run.
      int64_t first = 1, end = steps + 1;
      KeepInside(u0, du, uLimit, &first, &end);
      KeepInside(v0, dv, vLimit, &first, &end);
      if (first == end) continue;
      const auto before = static_cast<uint32_t>(first - 1);
      uint32_t* d = line + (left + firstColumn + before);
      const uint32_t runU = u + before * pu, runV = v + before * pv;
      const auto count = static_cast<int32_t>(end - first);
      if (vector != nullptr) {
        vector->addRotatedRun(d, sprite.pixels, sprite.width, runU, runV, pu, pv, count);
        continue;
      }
      u = runU;
      v = runV;
      for (int32_t i = 0; i < count; ++i) {
        u += pu;
        v += pv;
        const uint32_t p =
            sprite.pixels[(static_cast<int32_t>(v) >> 16) * w + (static_cast<int32_t>(u) >> 16)];
        d[i] = AddOne(d[i], p);
      }
      continue;
    }
    for (int64_t i = firstColumn; i < endColumn; ++i) {
      // The first pixel of a row already samples one column step in.
      u += pu;
      v += pv;
      const auto su = static_cast<uint32_t>(static_cast<int32_t>(u) >> 16);
      const auto sv = static_cast<uint32_t>(static_cast<int32_t>(v) >> 16);
      if (su >= w || sv >= h) continue;
      line[left + i] = AddOne(line[left + i], sprite.pixels[sv * w + su]);
    }
  }
}

}  // namespace orvik
