/*
 * Checks the drawing of sprites into a frame: blended with a key colour, and added plain, clipped,
 * scaled or rotated. The main comparisons draw random sprites over random backgrounds and set the
 * result against a plain walk that handles one pixel at a time. Additive drawing takes the top
 * byte from the sprite, so backgrounds with random top bytes also reveal which pixels were
 * written. The rotated tests need orvik::InitTables first, because the reference walk reads the
 * same sine and cosine tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/core.h"
#include "gfx/gfx.h"
#include "gfx_fixtures.h"

namespace {

using namespace gfxtest;

// Scales the three colour channels and keeps the top byte. At level 100, 0x00804020 becomes
// 0x0032190C: 128, 64 and 32 turn into 50, 25 and 12.
uint32_t ScaleBy(uint32_t p, int32_t level) {
  return (p & 0xFF000000) | LevelEntry(Channel(p, 16), level) << 16 |
         LevelEntry(Channel(p, 8), level) << 8 | LevelEntry(Channel(p, 0), level);
}

// The additive sprite walk written the long way, each pixel clipped; level -1 for none.
void ReferenceAdd(std::vector<uint32_t>& frame, const Sprite& s, int32_t x, int32_t y,
                  int32_t level) {
  for (int r = 0; r < s.record.height; ++r) {
    for (int c = 0; c < s.record.width; ++c) {
      // Added in 64 bits, so a position near the ends of the 32-bit range cannot wrap back into
      // the frame.
      const int64_t fx = int64_t{x} + c, fy = int64_t{y} + r;
      if (fx < 0 || fx >= kWidth || fy < 0 || fy >= kHeight) continue;
      const uint32_t p = level < 0 ? s.At(c, r) : ScaleBy(s.At(c, r), level);
      // Tested after scaling, so a dark pixel that a low level turns to 0 is skipped and the frame
      // keeps its top byte. ReferenceScaled does it the other way round.
      if (p == 0) continue;
      uint32_t& d = frame[fy * kWidth + fx];
      d = (p & 0xFF000000) | AddSat(d, p);
    }
  }
}

TEST(BlendSprite, MixesByOpacityAndSkipsOnlyTheKey) {
  std::mt19937 random(6);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels, 0x00FFFFFF);
  for (int width : {1, 4, 7, 32}) {
    Sprite s = RandomSprite(random, width, 9);
    // One off the key in red, so it must be blended. The record points into the same vector, so
    // BlendSprite sees the change.
    s.pixels[0] = 0x00FE00FF;  // not the key
    for (int32_t level : {0, 1, 128, 255}) {
      std::vector<uint32_t> frame = background;
      orvik::BlendSprite(frame.data(), s.record, 100, 50, level);
      for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < width; ++c) {
          const uint32_t p = s.At(c, r), d = background[(50 + r) * kWidth + 100 + c];
          uint32_t expected = d;
          if (p != 0x00FF00FF) {
            expected = 0;
            for (int shift = 0; shift < 24; shift += 8) {
              // The weights sum to 255 and each product is rounded down: 200 over 100 at level 128
              // gives 100 + 49 = 149. Even at level 0 the background is not kept exactly, as 255
              // becomes 254.
              expected |= (LevelEntry(Channel(p, shift), level) +
                           LevelEntry(Channel(d, shift), 255 - level))
                          << shift;
            }
          }
          ASSERT_EQ(frame[(50 + r) * kWidth + 100 + c], expected)
              << width << " " << level << " " << c << "," << r;
        }
      }
      EXPECT_EQ(frame[49 * kWidth + 100], background[49 * kWidth + 100]);
    }
  }
}

TEST(AddSprite, AddsWithSaturationAndSkipsBlack) {
  std::mt19937 random(7);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels);
  for (int width : {1, 3, 4, 32, 87, 120}) {
    const Sprite s = RandomSprite(random, width, 5);
    for (int32_t level : {-1, 0, 1, 100, 255}) {
      std::vector<uint32_t> frame = background, expected = background;
      if (level < 0) {
        // Places the five rows flush with the bottom right corner, the furthest position where the
        // whole sprite still fits.
        orvik::AddSprite(frame.data(), s.record, 320 - width, 195);
      } else {
        orvik::AddSpriteLevel(frame.data(), s.record, 320 - width, 195,
                              static_cast<uint8_t>(level));
      }
      ReferenceAdd(expected, s, 320 - width, 195, level);
      ASSERT_EQ(frame, expected) << width << " " << level;
    }
  }
  Sprite white(2, 2, std::vector<uint32_t>(4, 0x00FFFFFF));
  std::vector<uint32_t> frame(kPixels, 0x00102030);
  orvik::AddSprite(frame.data(), white.record, 0, 0);
  EXPECT_EQ(frame[321], 0x00FFFFFFu);
}

TEST(AddSpriteClipped, DrawsOnlyWhatLiesInsideTheFrame) {
  std::mt19937 random(8);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels);
  for (int n = 0; n < 400; ++n) {
    const int width = 1 + random() % 90, height = 1 + random() % 90;
    const Sprite s = RandomSprite(random, width, height);
    const int32_t x = static_cast<int32_t>(random() % 500) - 150;
    // One round uses the lowest 32-bit value, where careless clipping arithmetic would overflow.
    // The other positions put sprites across each edge and wholly outside.
    const int32_t y = n == 0 ? INT32_MIN : static_cast<int32_t>(random() % 400) - 100;
    const int32_t level = n % 2 ? -1 : static_cast<int32_t>(random() % 256);
    std::vector<uint32_t> frame = background, expected = background;
    if (level < 0) {
      orvik::AddSpriteClipped(frame.data(), s.record, x, y);
    } else {
      orvik::AddSpriteLevelClipped(frame.data(), s.record, x, y, static_cast<uint8_t>(level));
    }
    ReferenceAdd(expected, s, x, y, level);
    ASSERT_EQ(frame, expected) << width << "x" << height << " at " << x << "," << y;
  }
}

// The plain scaled walk: 8.8 steps from one division, every pixel tested.
void ReferenceScaled(std::vector<uint32_t>& frame, const Sprite& s, int32_t x, int32_t y, int32_t w,
                     int32_t h, int32_t level) {
  // Whole 8.8 steps, rounded down: 32 columns drawn 50 wide give 163, and the last column reads 49
  // x 163 >> 8 = 31. Rounding down keeps the last sample inside the sprite.
  const int32_t stepX = static_cast<int32_t>(double(s.record.width) / w * 256.0);
  const int32_t stepY = static_cast<int32_t>(double(s.record.height) / h * 256.0);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Rows are tested only without a level; with one, the box must already lie within rows 0 to
      // 199. The cast turns negative values into huge ones, so a single comparison covers both
      // sides.
      const bool rowOk = level >= 0 || static_cast<uint32_t>(y + j) <= 199;
      if (!rowOk || static_cast<uint32_t>(x + i) > 319) continue;
      uint32_t p = s.At((i * stepX) >> 8, (j * stepY) >> 8);
      // Tested before scaling, so a coloured pixel that scales to 0 still writes its top byte to
      // the frame.
      if (p == 0) continue;
      if (level >= 0) p = ScaleBy(p, level);
      uint32_t& d = frame[(y + j) * kWidth + x + i];
      d = (p & 0xFF000000) | AddSat(d, p);
    }
  }
}

TEST(AddSpriteScaled, SamplesWithEightEightSteps) {
  std::vector<uint32_t> pixels(32 * 32);
  // Red holds the column and blue the row plus one, so each pixel is unique and none is black,
  // which would be skipped.
  for (int i = 0; i < 32 * 32; ++i) pixels[i] = 0x00010000u * (i % 32) + (i / 32) + 1;
  const Sprite s(32, 32, pixels);
  std::vector<uint32_t> frame(kPixels, 0);
  orvik::AddSpriteScaled(frame.data(), s.record, 0, 0, 16, 16);
  EXPECT_EQ(frame[3 * kWidth + 5], s.At(10, 6));  // every second source pixel
  EXPECT_EQ(frame[16], 0u);
  frame.assign(kPixels, 0);
  orvik::AddSpriteScaled(frame.data(), s.record, 0, 0, 64, 64);
  EXPECT_EQ(frame[7 * kWidth + 9], s.At(4, 3));  // each source pixel twice
  EXPECT_EQ(frame[7 * kWidth + 8], s.At(4, 3));

  std::mt19937 random(9);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels);
  // Sprite size, then the box's corner and size. The cases cut the box at the frame's edges,
  // shrink, enlarge, reduce to one pixel and miss the frame altogether.
  struct Case {
    int w, h, x, y, width, height;
  };
  for (const Case& c :
       {Case{32, 32, 310, 190, 32, 32}, Case{32, 32, -20, -7, 50, 13},
        Case{87, 87, 100, 50, 29, 87}, Case{4, 3, 300, 100, 57, 99}, Case{120, 79, 0, 0, 320, 200},
        Case{5, 5, 0, 0, 1, 1}, Case{3, 7, -100, 300, 40, 40}}) {
    const Sprite sprite = RandomSprite(random, c.w, c.h);
    std::vector<uint32_t> got = background, expected = background;
    orvik::AddSpriteScaled(got.data(), sprite.record, c.x, c.y, c.width, c.height);
    ReferenceScaled(expected, sprite, c.x, c.y, c.width, c.height, -1);
    ASSERT_EQ(got, expected) << c.w << "x" << c.h << " -> " << c.width << "x" << c.height;
  }
}

TEST(AddSpriteScaledLevel, ClipsColumnsAndScalesAfterTheBlackTest) {
  std::mt19937 random(10);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels);
  struct Case {
    int w, h, x, y, width, height, level;
  };
  // Each box stays within the frame's rows, as ReferenceScaled requires with a level; the second
  // ends exactly at row 200. Columns may stick out on either side.
  for (const Case& c : {Case{32, 32, 310, 10, 32, 32, 200}, Case{32, 32, -20, 150, 50, 50, 1},
                        Case{16, 16, 100, 0, 200, 200, 255}, Case{4, 3, 0, 10, 7, 3, 0}}) {
    const Sprite sprite = RandomSprite(random, c.w, c.h);
    std::vector<uint32_t> got = background, expected = background;
    orvik::AddSpriteScaledLevel(got.data(), sprite.record, c.x, c.y, c.width, c.height,
                                static_cast<uint8_t>(c.level));
    ReferenceScaled(expected, sprite, c.x, c.y, c.width, c.height, c.level);
    ASSERT_EQ(got, expected) << c.w << "x" << c.h << " level " << c.level;
  }
}

// The plain rotated walk, every box pixel visited.
void ReferenceRotated(std::vector<uint32_t>& frame, const Sprite& s, int32_t cx, int32_t cy,
                      uint8_t a, float k) {
  // Angles count 256 to a full turn, so 64 is a quarter, and the byte wraps: 200 + 64 becomes 8.
  const uint8_t b = static_cast<uint8_t>(a + 64);
  // pu and pv are the 16.16 sprite steps for one frame column, qu and qv those for one frame row.
  // k counts sprite pixels per frame pixel, so 2 halves the picture.
  const int32_t pu = static_cast<int32_t>(orvik::CosineTable.fixed[a] * double(k));
  const int32_t pv = static_cast<int32_t>(orvik::SineTable.fixed[a] * double(k));
  const int32_t qu = static_cast<int32_t>(orvik::CosineTable.fixed[b] * double(k));
  const int32_t qv = static_cast<int32_t>(orvik::SineTable.fixed[b] * double(k));
  const double c = std::fabs(orvik::CosineTable.real[a]), sn = std::fabs(orvik::SineTable.real[a]);
  const int32_t W = s.record.width, H = s.record.height;
  // Size of the box around the turned sprite, with 2 added for rounding. An unturned sprite 32
  // wide at k = 1 gets 34.
  const int32_t bw = static_cast<int32_t>((W * c + H * sn) * (1.0 / k)) + 2;
  const int32_t bh = static_cast<int32_t>((W * sn + H * c) * (1.0 / k)) + 2;
  const int32_t hw = bw / 2, hh = bh / 2;
  // Ties the box's centre to the sprite's centre: W x 32768 is W / 2 in 16.16. The half sizes are
  // rounded down here just as in the frame position below, which keeps the two in step.
  const int32_t uStart = W * 32768 - (pu * hw + qu * hh), vStart = H * 32768 - (pv * hw + qv * hh);
  for (int32_t j = 0; j < bh; ++j) {
    int32_t u = uStart + j * qu, v = vStart + j * qv;
    for (int32_t i = 0; i < bw; ++i) {
      // Stepping comes before sampling, so the first column already reads one step past uStart;
      // the rows have no such shift.
      u += pu;
      v += pv;
      // A negative position becomes a huge unsigned number, so one comparison rejects samples on
      // either side of the sprite.
      const uint32_t su = static_cast<uint32_t>(u >> 16), sv = static_cast<uint32_t>(v >> 16);
      const uint32_t x = static_cast<uint32_t>(cx - hw + i), y = static_cast<uint32_t>(cy - hh + j);
      if (su < uint32_t(W) && sv < uint32_t(H) && x < 320 && y < 200) {
        const uint32_t p = s.At(su, sv);
        if (p != 0) frame[y * kWidth + x] = (p & 0xFF000000) | AddSat(frame[y * kWidth + x], p);
      }
    }
  }
}

class AddSpriteRotatedTest : public ::testing::Test {
 protected:
  void SetUp() override { orvik::InitTables(); }
};

TEST_F(AddSpriteRotatedTest, UnturnedSpriteSitsInItsBox) {
  std::vector<uint32_t> pixels(32 * 32);
  for (int i = 0; i < 32 * 32; ++i) pixels[i] = 0x00010101u * (1 + i % 200);
  const Sprite s(32, 32, pixels);
  std::vector<uint32_t> frame(kPixels, 0);
  orvik::AddSpriteRotated(frame.data(), s.record, 100, 100, 0, 1.0f);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The box is 34 wide and high, so it starts at 100 - 17 = 83 both ways. Columns are stepped
      // before reading and rows are not, so the picture begins in column 83 but in row 84.
      const bool inside = x >= 83 && x <= 114 && y >= 84 && y <= 115;
      ASSERT_EQ(frame[y * kWidth + x], inside ? s.At(x - 83, y - 84) : 0u) << x << "," << y;
    }
  }
}

TEST_F(AddSpriteRotatedTest, MatchesTheFullBoxWalk) {
  std::mt19937 random(11);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels);
  struct Case {
    int w, h, cx, cy, angle;
    float k;
  };
  // Includes quarter and half turns, strong enlargement, where k = 0.01 makes a box far larger
  // than the frame, and a centre far outside it.
  std::vector<Case> cases = {{32, 32, 160, 100, 64, 1.0f},   {32, 32, 160, 100, 128, 1.0f},
                             {87, 87, 160, 100, 37, 0.5f},   {120, 79, 0, 0, 200, 2.0f},
                             {120, 79, 319, 199, 13, 0.7f},  {4, 3, 10, 10, 255, 0.1f},
                             {32, 32, 5000, -3000, 9, 1.0f}, {16, 16, 160, 100, 100, 0.01f}};
  for (int n = 0; n < 40; ++n) {
    cases.push_back({1 + int(random() % 130), 1 + int(random() % 130), int(random() % 600) - 140,
                     int(random() % 400) - 100, int(random() % 256),
                     0.2f + (random() % 1000) / 300.0f});
  }
  for (const Case& c : cases) {
    const Sprite s = RandomSprite(random, c.w, c.h);
    std::vector<uint32_t> got = background, expected = background;
    orvik::AddSpriteRotated(got.data(), s.record, c.cx, c.cy, static_cast<uint8_t>(c.angle), c.k);
    ReferenceRotated(expected, s, c.cx, c.cy, static_cast<uint8_t>(c.angle), c.k);
    ASSERT_EQ(got, expected) << c.w << "x" << c.h << " at " << c.cx << "," << c.cy << " angle "
                             << c.angle << " k " << c.k;
  }
}

// Box position (i, j) samples (W/2 + k(i + 1 - hw), H/2 + k(j - hh)) unturned, so a half
// turn about (100, 100) mirrors frame pixel (x, y) to (198 - x, 200 - y).
TEST_F(AddSpriteRotatedTest, HalfTurnMirrorsThePicture) {
  std::mt19937 random(12);
  const Sprite s = RandomSprite(random, 20, 12);
  std::vector<uint32_t> upright(kPixels, 0), over(kPixels, 0);
  orvik::AddSpriteRotated(upright.data(), s.record, 100, 100, 0, 1.0f);
  orvik::AddSpriteRotated(over.data(), s.record, 100, 100, 128, 1.0f);
  int drawn = 0;
  for (int y = 80; y < 120; ++y) {
    for (int x = 80; x < 120; ++x) {
      // Black in the upright picture means background or a skipped sprite pixel, so there is
      // nothing to compare.
      if (upright[y * kWidth + x] == 0) continue;
      ++drawn;
      ASSERT_EQ(over[(200 - y) * kWidth + (198 - x)], upright[y * kWidth + x]) << x << "," << y;
    }
  }
  // About one in eight of the 240 sprite pixels is black, which leaves some 210. The limit makes
  // sure that the loop really compared a picture.
  EXPECT_GT(drawn, 150);
}

}  // namespace
