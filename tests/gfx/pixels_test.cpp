/*
 * Drawing of single pixels and of additive lines is checked for clipping, saturation and the exact
 * choice of pixels. The pixel tests use hand-picked positions on both sides of each frame edge.
 * Short lines are compared with listed indices, which Brightened collects from the frame. Longer
 * series run DrawAddLine and the step-by-step ReferenceLine on two zeroed frames and compare them
 * whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "gfx_fixtures.h"

namespace {

using namespace gfxtest;

TEST(PutPixel, WritesOnlyInsideTheFrame) {
  struct Case {
    int32_t x, y;
    bool written;
  };
  for (const Case& c : {Case{320, 0, false}, Case{0, 200, false}, Case{-1, 5, false},
                        Case{5, -1, false}, Case{319, 199, true}, Case{0, 0, true}}) {
    // One spare element follows the frame so that a write for (0, 200), index 64000, shows up as a
    // change. (320, 0) would land on index 320, the start of the next row, which is why changes
    // are counted over the whole vector.
    std::vector<uint32_t> frame(kPixels + 1, 7);
    orvik::PutPixel(frame.data(), c.x, c.y, 0x00123456);
    int changed = 0;
    for (uint32_t p : frame) changed += p != 7;
    EXPECT_EQ(changed, c.written ? 1 : 0) << c.x << "," << c.y;
    if (c.written) {
      EXPECT_EQ(frame[c.y * kWidth + c.x], 0x00123456u);
    }
  }
}

TEST(AddPixel, SaturatesEachChannelAndKeepsTheTopByte) {
  std::vector<uint32_t> frame(kPixels, 0x12F8F0E0);
  orvik::AddPixel(frame.data(), 3, 4, 0x000F0F0F);
  EXPECT_EQ(frame[4 * kWidth + 3], 0x12FFFFEFu);
  frame[0] = 0x00FF0010;
  orvik::AddPixel(frame.data(), 0, 0, 0xAA0F0F0F);
  EXPECT_EQ(frame[0], 0x00FF0F1Fu);
  orvik::AddPixel(frame.data(), -1, 0, 0x000F0F0F);
  orvik::AddPixel(frame.data(), 0, 200, 0x000F0F0F);
  EXPECT_EQ(frame[1], 0x12F8F0E0u);
}

// The line walk written the long way: every step of the stepping loops, each pixel clipped.
void ReferenceLine(std::vector<uint32_t>& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The limits 320 and 200 are included, one past the last pixel. One end in this range is enough;
  // with neither, nothing is drawn.
  auto in = [](int32_t x, int32_t y) { return x >= 0 && x <= 320 && y >= 0 && y <= 200; };
  if (!in(x1, y1) && !in(x2, y2)) return;
  auto add = [&](double x, double y) {
    // Truncation goes towards zero, so a position of -0.5 lands in column or row 0 rather than
    // outside.
    const double tx = std::trunc(x), ty = std::trunc(y);
    if (tx >= 0 && tx < kWidth && ty >= 0 && ty < kHeight) {
      uint32_t& p = frame[static_cast<int>(ty) * kWidth + static_cast<int>(tx)];
      p = (p & 0xFF000000) | AddSat(p, 0x0F0F0F);
    }
  };
  // A horizontal line has an infinite sx and takes the second branch below. Equal ends give NaN,
  // which fails the comparison as well, and then neither loop runs. At exactly 45 degrees sx is 1
  // or -1, so the walk steps along x.
  const double dx = double(x2) - x1, dy = double(y2) - y1, sx = dx / dy, sy = dy / dx;
  if (-1 < sx && sx < 1) {
    if (y1 < y2)
      for (double i = 0; i < dy; ++i) add(i * sx + x1, y1 + i);
    if (y1 > y2)
      for (double j = 0; j < -dy; ++j) add(x1 - j * sx, y1 - j);
  } else {
    if (x1 < x2)
      for (double i = 0; i < dx; ++i) add(x1 + i, i * sy + y1);
    if (x1 > x2)
      for (double j = 0; j < -dx; ++j) add(x1 - j, y1 - j * sy);
  }
}

std::vector<int> Brightened(const std::vector<uint32_t>& frame) {
  std::vector<int> at;
  for (int i = 0; i < kPixels; ++i)
    if (frame[i] != 0) at.push_back(i);
  return at;
}

TEST(DrawAddLine, DrawsUpToButNotIncludingTheEnd) {
  struct Case {
    int32_t x1, y1, x2, y2;
    std::vector<int> pixels;  // y x 320 + x, in order
  };
  const std::vector<Case> cases = {
      {10, 10, 14, 10, {3210, 3211, 3212, 3213}},
      {10, 10, 10, 10, {}},
      {-50, -50, 400, 300, {}},  // crosses the frame, but neither end lies in range
      {0, 0, 3, 3, {0, 321, 642}},
      {3, 3, 0, 0, {321, 642, 963}},
      {5, 0, 5, 3, {5, 325, 645}},
      {5, 3, 5, 0, {325, 645, 965}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> frame(kPixels, 0);
    orvik::DrawAddLine(frame.data(), c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Brightened(frame), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  std::vector<uint32_t> frame(kPixels, 0);
  orvik::DrawAddLine(frame.data(), 10, 10, 14, 10);
  orvik::DrawAddLine(frame.data(), 10, 10, 14, 10);
  EXPECT_EQ(frame[3211], 0x1E1E1Eu);
}

TEST(DrawAddLine, MatchesTheFullWalkForAnyEnds) {
  std::mt19937 random(5);
  // Mixes four kinds of value: inside the range with its limit, up to 1000 either way, 100000 out,
  // and within 20 of an edge.
  auto coordinate = [&](int32_t limit) -> int32_t {
    switch (random() % 4) {
      case 0:
        return static_cast<int32_t>(random() % (limit + 1));
      case 1:
        return static_cast<int32_t>(random() % 2000) - 1000;
      case 2:
        return random() % 2 ? 100000 : -100000;
      default:
        return static_cast<int32_t>(random() % 40) - 20 + (random() % 2 ? limit : 0);
    }
  };
  for (int n = 0; n < 3000; ++n) {
    const int32_t x1 = coordinate(320), y1 = coordinate(200), x2 = coordinate(320),
                  y2 = coordinate(200);
    std::vector<uint32_t> expected(kPixels, 0), frame(kPixels, 0);
    ReferenceLine(expected, x1, y1, x2, y2);
    orvik::DrawAddLine(frame.data(), x1, y1, x2, y2);
    ASSERT_EQ(frame, expected) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
  // Every direction and length up to 40 around one point and around a corner, where the
  // steepness decides which way a line steps and the positions across cross zero.
  for (const auto& [x1, y1] : {std::pair{150, 90}, std::pair{2, 1}}) {
    for (int32_t dy = -40; dy <= 40; ++dy) {
      for (int32_t dx = -40; dx <= 40; ++dx) {
        std::vector<uint32_t> expected(kPixels, 0), frame(kPixels, 0);
        ReferenceLine(expected, x1, y1, x1 + dx, y1 + dy);
        orvik::DrawAddLine(frame.data(), x1, y1, x1 + dx, y1 + dy);
        ASSERT_EQ(frame, expected) << x1 << "," << y1 << " by " << dx << "," << dy;
      }
    }
  }
}

TEST(DrawAddLine, FarEndsReturnQuickly) {
  std::vector<uint32_t> frame(kPixels, 0);
  // The y difference does not fit in 32 bits, and a walk over every step would take more than two
  // billion turns for each of these lines.
  orvik::DrawAddLine(frame.data(), 10, 10, INT32_MAX, INT32_MIN);
  orvik::DrawAddLine(frame.data(), INT32_MIN, INT32_MAX, 10, 10);
  orvik::DrawAddLine(frame.data(), 0, 0, INT32_MAX, 1);
  EXPECT_NE(frame[0], 0u);
}

}  // namespace
