#include "parts/part_five.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/core.h"
#include "gfx/gfx.h"
#include "test_images.h"

namespace {

constexpr int32_t W = orvik::WorkWidth;

struct PartFiveFixture : ::testing::Test {
  std::unique_ptr<veyrun::PartFiveState> state = std::make_unique<veyrun::PartFiveState>();
  SolidImage sprite{veyrun::EntryId::Head, 0};
};

TEST_F(PartFiveFixture, TablesHoldTheTellingEntries) {
  veyrun::BuildLensAndTunnelMaps(*state);
  veyrun::BuildMasks(*state);
  struct Case {
    int32_t i, j;
    int32_t u, v;              // lens map, -1: not checked
    int32_t depth, angle;      // tunnel map, -1: not checked
    int32_t spotlight, shade;  // masks, -1: not checked
  };
  const Case cases[] = {
      {0, 0, 48, 48, 10, 151, 15, 240},
      {100, 50, 104, 61, -1, -1, -1, -1},
      {160, 100, 159, 100, 0, 0, 255, 0},
      {161, 100, -1, -1, 208, 0, -1, -1},
      {160, 99, -1, -1, 208, 192, -1, -1},
      {160, 101, -1, -1, 208, 64, -1, -1},
      {165, 103, -1, -1, 86, 22, -1, -1},
      // Angles within one step either side of 0 truncate to 0: the seam is twice as wide.
      {250, 99, -1, -1, -1, 0, -1, -1},
      {250, 101, -1, -1, -1, 0, -1, -1},
      {0, 100, -1, -1, -1, 128, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.i << "," << c.j);
    const int32_t p = c.j * W + c.i;
    if (c.u >= 0) {
      EXPECT_EQ(state->lensMap[p], c.v << 8 | c.u);
    }
    if (c.depth >= 0) {
      EXPECT_EQ(state->tunnelMap[p] & 0xFF, c.depth);
    }
    if (c.angle >= 0) {
      EXPECT_EQ(state->tunnelMap[p] >> 8, c.angle);
    }
    if (c.spotlight >= 0) {
      EXPECT_EQ(state->spotlightMask[p], c.spotlight);
    }
    if (c.shade >= 0) {
      EXPECT_EQ(state->tunnelShadeMask[p], c.shade);
    }
  }
}

TEST_F(PartFiveFixture, SegmentSizesAtTheEndsOfTheBox) {
  // Depth 513 is the farthest a creature gets (500 plus the fastest step of 13).
  EXPECT_EQ(veyrun::SegmentSize(0, 513), 15);
  EXPECT_EQ(veyrun::SegmentSize(1, 513), 3);
  EXPECT_EQ(veyrun::SegmentSize(8, 513), 4);
  EXPECT_EQ(veyrun::SegmentSize(9, 513), 4);
  EXPECT_EQ(veyrun::SegmentSize(0, -513), 45);
  EXPECT_EQ(veyrun::SegmentSize(1, -513), 47);
  EXPECT_EQ(veyrun::SegmentSize(9, -513), 36);
}

TEST_F(PartFiveFixture, CreaturesSwimWithTheirHistoryAndBounce) {
  orvik::ResetRand();
  veyrun::Creature& c = state->creatures[0];
  c = {};
  c.x = 100;
  c.y = -200;
  for (int32_t& d : c.depth) d = 500;
  c.vx = 10;
  c.vy = -10;
  c.vz = 13;
  veyrun::PartFiveTick(*state, 10, 1);
  // The screen point comes from the position before the move (phase 0: no x wobble,
  // no y wobble).
  EXPECT_EQ(c.trailX[0], int32_t((100 + 25.0) * 256 / 1524 + 160));
  EXPECT_EQ(c.trailY[0], int32_t(-200.0 * 256 / 1524 + 10));
  EXPECT_EQ(c.x, 110);
  EXPECT_EQ(c.depth[0], 513);
  EXPECT_EQ(c.depth[1], 500);
  EXPECT_GE(c.vz, -10);
  EXPECT_LE(c.vz, -7);
  EXPECT_EQ(c.vx, 10);  // inside the box: unchanged, no random value drawn
  EXPECT_EQ(c.phase, 1);
  // Until ten ticks have passed, the oldest screen entries are still 0.
  EXPECT_EQ(c.trailX[9], 0);
  const int32_t first = c.trailX[0];
  for (int32_t t = 0; t < 9; ++t) veyrun::PartFiveTick(*state, 10, 1);
  EXPECT_EQ(c.trailX[9], first);
}

TEST_F(PartFiveFixture, DirectionChangesEverySixteenRows) {
  for (veyrun::Creature& c : state->creatures) c = {};  // no bounce draws random values
  auto expectDirection = [&](int32_t u, int32_t v) {
    EXPECT_EQ(state->stepU, u);
    EXPECT_EQ(state->stepV, v);
  };
  orvik::ResetRand();
  veyrun::PartFiveTick(*state, 10, 0);  // row 0 of the first pattern: no new direction
  expectDirection(3, 0);
  EXPECT_EQ(state->lensU, 3);
  veyrun::PartFiveTick(*state, 10, 15);
  expectDirection(3, 0);

  orvik::ResetRand();
  const int32_t pick = orvik::rand() % 8;
  const int32_t table[8][2] = {{3, 0},  {-3, 0}, {0, -3},  {0, 3},
                               {3, -3}, {3, 3},  {-3, -3}, {-3, 3}};
  orvik::ResetRand();
  veyrun::PartFiveTick(*state, 10, 16);
  expectDirection(table[pick][0], table[pick][1]);
  EXPECT_EQ(state->directionRow, 16);
  const int32_t next = orvik::rand();  // the tick drew exactly one value
  orvik::ResetRand();
  orvik::rand();
  EXPECT_EQ(orvik::rand(), next);
  veyrun::PartFiveTick(*state, 10, 16);  // the same row again: no draw
  EXPECT_EQ(state->directionRow, 16);
  EXPECT_EQ(state->tunnelU, 0);
  veyrun::PartFiveTick(*state, 11, 17);
  EXPECT_EQ(state->tunnelU, 1);
  EXPECT_EQ(state->tunnelV, 1);
}

TEST_F(PartFiveFixture, LayersCrossFadeAndFade) {
  for (uint32_t& p : state->lensTexture) p = 0xFFFFFF;
  for (uint32_t& p : state->tunnelTexture) p = 0x808080;
  for (uint8_t& m : state->spotlightMask) m = 255;
  for (uint8_t& m : state->tunnelShadeMask) m = 255;
  state->head = state->body = state->tail = sprite.record;  // black: draws nothing
  veyrun::ResizeSegmentSprites(*state);
  struct Case {
    uint32_t position, row;
    bool first;      // the finished picture is in the first frame
    uint32_t pixel;  // its value anywhere
  };
  const uint32_t lens = 0xFEFEFE, tunnel = 0x7F7F7F;  // masked by 255
  auto grey = [](uint32_t c) { return c << 16 | c << 8 | c; };
  const Case cases[] = {
      {10, 0, true, 0},
      {10, 15, true, grey(0xFE * 240 / 256)},
      {10, 16, true, lens},
      {11, 30, true, grey(0xFE * 8 / 256 + 0x7F * 247 / 256)},
      {11, 31, false, tunnel},
      {12, 47, false, tunnel},
      {12, 48, false, grey(0x7F * 240 / 256)},
      {12, 63, false, 0},
  };
  std::vector<uint32_t> first(orvik::WorkPixels), second(orvik::WorkPixels);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " row " << c.row);
    uint32_t* target = veyrun::PartFiveDraw(*state, first.data(), second.data(), c.position, c.row);
    EXPECT_EQ(target, c.first ? first.data() : second.data());
    EXPECT_EQ(target[12345], c.pixel);
  }
}

TEST_F(PartFiveFixture, SegmentsAreDrawnCentredOnTheirTrail) {
  for (uint32_t& p : sprite.pixels) p = 0x010101;
  state->head = state->body = state->tail = sprite.record;
  veyrun::ResizeSegmentSprites(*state);
  for (uint8_t& m : state->spotlightMask) m = 0;
  for (veyrun::Creature& c : state->creatures) {
    c = {};
    for (int32_t k = 0; k < veyrun::SegmentCount; ++k) {
      c.trailX[k] = -1000;
      c.depth[k] = 513;
    }
  }
  // One head of size 15 at (100, 60): columns and rows 93 to 107.
  state->creatures[0].trailX[0] = 100;
  state->creatures[0].trailY[0] = 60;
  std::vector<uint32_t> first(orvik::WorkPixels), second(orvik::WorkPixels);
  uint32_t* f = veyrun::PartFiveDraw(*state, first.data(), second.data(), 10, 20);
  EXPECT_EQ(f[60 * W + 93], 0x010101u);
  EXPECT_EQ(f[60 * W + 107], 0x010101u);
  EXPECT_EQ(f[60 * W + 108], 0u);
  EXPECT_EQ(f[(60 + 7) * W + 100 + 7], 0x010101u);
  EXPECT_EQ(f[(60 + 8) * W + 100], 0u);
  EXPECT_EQ(f[(60 - 7) * W + 100 - 7], 0x010101u);
  EXPECT_EQ(f[(60 - 8) * W + 100], 0u);
}

}  // namespace
