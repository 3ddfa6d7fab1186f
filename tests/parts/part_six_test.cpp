#include "parts/part_six.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "core/core.h"
#include "test_images.h"

namespace {

constexpr int32_t W = orvik::WorkWidth;
constexpr int32_t H = orvik::WorkHeight;

struct PartSixFixture : ::testing::Test {
  std::unique_ptr<veyrun::PartSixState> state = std::make_unique<veyrun::PartSixState>();
  std::vector<uint32_t> frame = std::vector<uint32_t>(orvik::WorkPixels);
  void SetUp() override {
    orvik::InitTables();
    veyrun::BuildPartSixTables(*state);
  }
  veyrun::ChainPoint& Point(int32_t chain, int32_t n) {
    return state->points[chain * veyrun::ChainLength + n];
  }
};

// The tables map a screen column or row to the one it is read from. Sources are pulled towards
// column 237 and row 76, which enlarges the picture about that point: column 0 reads 11, and
// column 319 reads 314.
TEST_F(PartSixFixture, ZoomTablesHoldTheTellingRows) {
  const std::pair<int32_t, int32_t> columns[] = {{0, 11},    {1, 12},    {100, 106}, {236, 236},
                                                 {237, 237}, {238, 237}, {319, 314}};
  for (auto [n, x] : columns) EXPECT_EQ(state->zoomX[n], x) << n;
  const std::pair<int32_t, int32_t> rows[] = {{0, 3},   {1, 4},   {75, 75},
                                              {76, 76}, {77, 76}, {199, 192}};
  for (auto [n, y] : rows) EXPECT_EQ(state->zoomY[n], y) << n;
}

TEST_F(PartSixFixture, ChainsStartStraightFromTheOrigin) {
  // Chain 1 points at 60 degrees with z -0.5; point 24 is the outer end, 50 units out.
  EXPECT_FLOAT_EQ(Point(1, 24).baseX, 25.0f);
  // cos 60 x 50 = 25 and sin 60 x 50 = 43.30127; the sine is irrational, hence the wider
  // tolerance.
  EXPECT_NEAR(Point(1, 24).baseY, 43.30127f, 1e-4);
  EXPECT_FLOAT_EQ(Point(1, 24).baseZ, -25.0f);
  // The innermost point already has depth 2, so a chain does not begin exactly at the origin.
  EXPECT_FLOAT_EQ(Point(0, 0).baseZ, 2.0f);
  // The rotated coordinates start as a copy of the base ones, before any rotation has run.
  EXPECT_EQ(Point(3, 0).rotX, Point(3, 0).baseX);
}

TEST_F(PartSixFixture, OuterAnglesEnterAtTheEndAndTravelInward) {
  struct Case {
    uint8_t t, angle0, angle1;
  };
  const Case cases[] = {{1, 193, 195}, {0, 192, 192}, {32, 173, 237}, {100, 181, 15}};
  // Point 24 is refilled for each case because the call overwrites it. Its old values, 7 and 255,
  // must turn up unchanged at point 23, which shows that the shift inward happens before the new
  // angles are stored.
  for (const Case& c : cases) {
    Point(2, 24).angle0 = 7;
    Point(2, 24).angle2 = 255;
    state->frameCount = c.t;
    veyrun::WaveChainAngles(*state);
    EXPECT_EQ(Point(2, 24).angle0, c.angle0) << int(c.t);
    EXPECT_EQ(Point(2, 24).angle1, c.angle1) << int(c.t);
    EXPECT_EQ(Point(2, 24).angle2, 0);
    EXPECT_EQ(Point(2, 23).angle0, 7);
    EXPECT_EQ(Point(2, 23).angle2, 255);
  }
  // The first drawn frame counts t = 1.
  auto fresh = std::make_unique<veyrun::PartSixState>();
  veyrun::BuildPartSixTables(*fresh);
  veyrun::PartSixDraw(*fresh, frame.data(), 13, 0);
  EXPECT_EQ(fresh->frameCount, 1);
  // Index 24 is the outer end of chain 0. It holds the angles of the first case above, so a draw
  // raises the count before it makes the angles.
  EXPECT_EQ(fresh->points[24].angle0, 193);
  EXPECT_EQ(fresh->points[24].angle1, 195);
}

TEST_F(PartSixFixture, BlurAveragesTheNeighboursAndDims) {
  state->trail[100 * W + 100] = 255;  // isolated: 255 >> 3 = 31 around it, itself 0
  state->trail[50 * W + 50] = 47;     // 47 >> 3 = 5: nothing survives
  state->trail[0] = 255;              // on the border
  veyrun::BlurGlow(*state);
  EXPECT_EQ(state->glow[100 * W + 100], 0);
  // The sum of the eight neighbours is divided by 8 and then lowered by 5: 31 - 5 = 26, while 5 -
  // 5 = 0 for the weaker spot.
  EXPECT_EQ(state->glow[99 * W + 99], 26);
  EXPECT_EQ(state->glow[101 * W + 100], 26);
  EXPECT_EQ(state->glow[102 * W + 100], 0);
  EXPECT_EQ(state->glow[51 * W + 51], 0);
  // Border pixels still give light to their inner neighbours.
  EXPECT_EQ(state->glow[1 * W + 1], 26);
  EXPECT_EQ(state->glow[0], 0);  // border rows and columns are never written
}

TEST_F(PartSixFixture, GlowLinesAreChainsOfFourByFourBlocks) {
  veyrun::GlowLine(state->trail, 10, 10, 12, 12, 100);
  EXPECT_EQ(state->trail[10 * W + 10], 100);  // only the first block
  EXPECT_EQ(state->trail[11 * W + 11], 200);
  EXPECT_EQ(state->trail[12 * W + 12], 255);  // three blocks, saturated
  EXPECT_EQ(state->trail[15 * W + 15], 100);
  EXPECT_EQ(state->trail[16 * W + 16], 0);
  EXPECT_EQ(state->trail[13 * W + 10], 100);
  // One block, adding to bytes on both sides of each bit that carries, saturating alike.
  const uint8_t before[4] = {0, 127, 128, 254};
  for (uint8_t b : {1, 127, 128, 255}) {
    for (int32_t k = 0; k < 16; ++k) state->trail[(40 + k / 4) * W + 40 + k % 4] = before[k % 4];
    veyrun::GlowLine(state->trail, 40, 40, 40, 40, b);
    for (int32_t k = 0; k < 16; ++k) {
      EXPECT_EQ(state->trail[(40 + k / 4) * W + 40 + k % 4], std::min(before[k % 4] + b, 255))
          << int(b) << " on " << int(before[k % 4]);
    }
  }
  // Blocks at the frame's edges are clipped.
  veyrun::GlowLine(state->trail, 318, 198, 318, 199, 1);
  EXPECT_EQ(state->trail[199 * W + 319], 2);
}

TEST_F(PartSixFixture, LinesMayStartOnRowTwoHundredButNotEndThere) {
  // With all angles 0 a point stays where its base is; z = 0 maps y' to 76 + y'.
  for (veyrun::ChainPoint& p : state->points) p.baseX = 5000;  // far off: no lines
  auto place = [&](int32_t n, float y) {
    Point(0, n).baseX = 0;
    Point(0, n).baseY = y;
    Point(0, n).baseZ = 0;
  };
  place(0, 124);  // (237, 200)
  place(1, 114);  // (237, 190): drawn, from row 200
  place(2, 124);  // (237, 200): not drawn, it would end on row 200
  // The lines are drawn from the rotated coordinates, so the bases moved above must pass through
  // the rotation first.
  veyrun::RotateChains(*state);
  veyrun::DrawChains(*state);
  const uint8_t b = 1240 / 12;
  // A line from point 1 to point 2 would cover the same forty pixels and leave the count below
  // unchanged. It would add a second block here, though, so a single b shows that it was not
  // drawn.
  EXPECT_EQ(state->trail[190 * W + 237], b);  // the end block of the line from row 200
  EXPECT_EQ(state->trail[191 * W + 240], 2 * b);
  EXPECT_EQ(state->trail[199 * W + 237], 255);  // four blocks overlap there
  int32_t lit = 0;
  for (uint8_t v : state->trail) lit += v != 0;
  EXPECT_EQ(lit, 10 * 4);  // rows 190 to 199, four columns: one line only
}

TEST_F(PartSixFixture, FirstFrameIsBlackBeyondTheFirstLines) {
  for (uint32_t& p : state->background) p = 0xFFFFFF;
  veyrun::PartSixDraw(*state, frame.data(), 13, 0);
  int32_t lit = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      if (frame[y * W + x] == 0) continue;
      ++lit;
      bool nearLine = false;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          nearLine |= state->trail[(y + dy) * W + x + dx] != 0 && (dx || dy);
      ASSERT_TRUE(nearLine) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(frame[0], 0u);
}

// The sprites are wholly transparent, since only the use of random numbers matters. The value that
// follows a draw is compared with the one that follows a known number of discarded values, which
// reveals how many the draw took.
TEST_F(PartSixFixture, SpritesFlickerOnlyInTheSecondPattern) {
  const SolidImage sprites[3] = {{veyrun::EntryId::Sprite1, orvik::KeyColour},
                                 {veyrun::EntryId::Sprite2, orvik::KeyColour},
                                 {veyrun::EntryId::Sprite3, orvik::KeyColour}};
  for (int32_t i = 0; i < 3; ++i) state->sprites[i] = sprites[i].record;
  struct Case {
    uint32_t position;
    int32_t draws;
  };
  for (const Case c : {Case{13, 0}, Case{14, 3}}) {
    orvik::ResetRand();
    veyrun::PartSixDraw(*state, frame.data(), c.position, 0);
    const int32_t next = orvik::rand();
    orvik::ResetRand();
    for (int32_t i = 0; i < c.draws; ++i) orvik::rand();
    EXPECT_EQ(orvik::rand(), next) << c.position;
  }
}

TEST_F(PartSixFixture, SpritePiecesDrawWhatTheWholeSpritesDraw) {
  // Keyed but for a wandering stroke, a band keyed throughout and lone pixels in the first
  // and last columns.
  std::mt19937 random(6);
  const veyrun::EntryId ids[3] = {veyrun::EntryId::Sprite1, veyrun::EntryId::Sprite2,
                                  veyrun::EntryId::Sprite3};
  std::vector<uint32_t> pixels[3];
  for (int32_t i = 0; i < 3; ++i) {
    const veyrun::DemoEntry& e = veyrun::EntryOf(ids[i]);
    pixels[i].resize(veyrun::EntryPixels(ids[i]));
    for (int32_t y = 0; y < e.height; ++y) {
      for (int32_t x = 0; x < e.width; ++x) {
        const bool stroke = std::abs(x - (y * 7 + i * 13) % e.width) < 5 && (y < 40 || y >= 48);
        pixels[i][y * e.width + x] = stroke ? random() & 0xFFFFFF : orvik::KeyColour;
      }
    }
    pixels[i][100 * e.width] = 0x123456;
    pixels[i][101 * e.width + e.width - 1] = 0xFEDCBA;
    state->sprites[i] = {pixels[i].data(), e.width, e.height};
  }
  for (uint32_t& p : state->background) p = random() & 0xFFFFFF;
  veyrun::CutSprites(*state);
  // Every band of eight rows but the one keyed throughout is a piece.
  const int32_t bands = (state->sprites[0].height + veyrun::PieceRows - 1) / veyrun::PieceRows;
  EXPECT_EQ(state->spritePieces[0].count, bands - 1);
  // The same frame from each sprite drawn whole.
  auto whole = std::make_unique<veyrun::PartSixState>(*state);
  for (int32_t i = 0; i < 3; ++i) whole->spritePieces[i] = {{{state->sprites[i], 0, 0}}, 1};
  std::vector<uint32_t> expected(orvik::WorkPixels);
  orvik::ResetRand();
  veyrun::PartSixDraw(*whole, expected.data(), 14, 0);
  orvik::ResetRand();
  veyrun::PartSixDraw(*state, frame.data(), 14, 0);
  EXPECT_EQ(frame, expected);
  // A sprite taller than its entry's bands stays whole.
  const SolidImage tall(10, veyrun::MaxPieces * veyrun::PieceRows + 1, 0x404040);
  state->sprites[1] = tall.record;
  veyrun::CutSprites(*state);
  ASSERT_EQ(state->spritePieces[1].count, 1);
  EXPECT_EQ(state->spritePieces[1].pieces[0].image.pixels, tall.record.pixels);
}

// At row 30 the flash adds 8 to 0x40, and at row 0 it saturates. The fade's level is (63 - row) x
// 8: row 32 gives 64 x 248 / 256 = 62, or 0x3E, and row 62 gives 2.
TEST_F(PartSixFixture, ClosingPictureFlashesAndFades) {
  for (uint32_t& p : state->closing) p = 0x404040;
  struct Case {
    uint32_t position, row, pixel;
  };
  const Case cases[] = {
      {15, 0, 0xFFFFFF},  {15, 30, 0x484848}, {15, 31, 0x404040}, {16, 31, 0x404040},
      {16, 32, 0x3E3E3E}, {16, 62, 0x020202}, {16, 63, 0},
  };
  for (const Case& c : cases) {
    veyrun::PartSixDraw(*state, frame.data(), c.position, c.row);
    EXPECT_EQ(frame[777], c.pixel) << c.position << " " << c.row;
  }
  EXPECT_EQ(state->frameCount, 0);  // the glow stands still under the closing picture
}

}  // namespace
