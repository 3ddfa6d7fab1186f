/*
 * Checks the tentacle and the flower of one demo part by exact numbers: the phase from elapsed
 * time, point angles and sizes, sprite clipping, and the final pixel colours. A fixture gives each
 * test a fresh state whose images and background are single flat colours, so each expected pixel
 * can be worked out by hand. Tests set phase, centre or flowerTop directly, call one step of the
 * part, then read back the state or a frame that was cleared beforehand.
 */
#include "parts/part_three.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core.h"
#include "test_images.h"

namespace {

using veyrun::PartThreeState;
using veyrun::TentaclePoint;

struct PartThreeFixture : testing::Test {
  // Declared ahead of the reference below, since members are initialised in declaration order and
  // state binds to this object.
  std::unique_ptr<PartThreeState> record = std::make_unique<PartThreeState>();
  PartThreeState& state = *record;
  SolidImage sprite{veyrun::EntryId::TentacleSprite, 0x00101010};
  // Red only, while the second flower is green only, so the channel that rises above the grey
  // background tells which image was drawn.
  SolidImage flower1{veyrun::EntryId::Flower1, 0x00200000};
  SolidImage flower2{veyrun::EntryId::Flower2, 0x00002000};
  GuardedFrame frame{0};

  void SetUp() override {
    orvik::InitTables();
    veyrun::InitTentacle(state.tentacle);
    state.tentacle.sprite = sprite.record;
    // Takes nothing but the tentacle, so the sprite has to be assigned before this call.
    veyrun::ResizePointSprites(state.tentacle);
    std::fill_n(state.background, orvik::WorkPixels, 0x00080808);
    state.flower1 = flower1.record;
    state.flower2 = flower2.record;
  }
};

TEST_F(PartThreeFixture, PhaseFallsWithTheElapsedHundredths) {
  const uint32_t elapsed[] = {0, 3, 4, 1020, 1024, 4000000000u};
  // The phase drops by one every 4 hundredths and wraps at 256: 1020 / 4 = 255 gives 0, and 1024 /
  // 4 = 256 gives -1 & 255 = 255.
  const int32_t phase[] = {255, 255, 254, 0, 255, (255 - 1000000000) & 255};
  for (int32_t i = 0; i < 6; ++i) {
    veyrun::PartThreeTick(state, elapsed[i]);
    EXPECT_EQ(state.tentacle.phase, phase[i]) << elapsed[i];
  }
}

TEST_F(PartThreeFixture, AnglesAlongAChain) {
  state.tentacle.phase = 0;
  const veyrun::PointAngles centre = veyrun::AnglesOf(state.tentacle, 0);
  EXPECT_EQ(centre.phi, 0);
  EXPECT_EQ(centre.a, 192);
  EXPECT_EQ(centre.b, 192);
  // phi lags the phase by 2 for each point, modulo 256: 0 - 2 x 29 = -58, which wraps to 198.
  EXPECT_EQ(veyrun::AnglesOf(state.tentacle, 29).phi, 198);
  state.tentacle.phase = 100;
  EXPECT_EQ(veyrun::AnglesOf(state.tentacle, 1).phi, 98);
}

TEST_F(PartThreeFixture, TurningTheCentrePointAtPhaseZero) {
  // Chain 0, point 0 is (1, 0, 0); A = B = 192 and phi = 0 turn it onto (0, -1, 0).
  state.tentacle.phase = 0;
  veyrun::TurnTentacle(state.tentacle);
  const TentaclePoint& p = state.tentacle.points[0][0];
  EXPECT_NEAR(p.turnedX, 0.0, 1e-6);
  EXPECT_NEAR(p.turnedY, -1.0, 1e-6);
  EXPECT_NEAR(p.turnedZ, 0.0, 1e-6);
  // Turning keeps every point's distance from the centre.
  for (const auto& chain : state.tentacle.points) {
    for (const TentaclePoint& q : chain) {
      EXPECT_NEAR(std::hypot(q.turnedX, q.turnedY, q.turnedZ), std::hypot(q.x, q.y, q.z), 1e-3);
    }
  }
}

TEST(PartThreeSize, NearerPointsAreLargerUpTo32) {
  const double z[] = {211.0, 211.5, 300.0, 0.0, -211.0, -400.0};
  // Depth 211.0 still gives the full 32 but 211.5 gives 0; depth 0 gives 16, and the size is 32 at
  // both -211 and -400.
  const double size[] = {32.0, 0.0, 0.0, 16.0, 32.0, 32.0};
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(veyrun::PointSize(z[i]), size[i], 1e-9) << z[i];
}

TEST_F(PartThreeFixture, PointSpritesAreDrawnWholeAndClearOfTheEdges) {
  struct Case {
    int32_t cx, cy;  // screen position of a point at depth 0: a 16 x 16 sprite from (cx-8, cy-8)
    bool drawn;
  };
  // A sprite touching the outermost row or column is dropped whole, not clipped: cx 8 would start
  // at column 0, cx 9 covers 1 to 16, cx 311 ends at 318 and cx 312 would reach 319.
  const Case cases[] = {
      {100, 100, true}, {8, 100, false}, {9, 100, true},   {311, 100, true},  {312, 100, false},
      {100, 8, false},  {100, 9, true},  {100, 191, true}, {100, 192, false}, {-5000, 100, false},
  };
  for (const Case& c : cases) {
    frame = GuardedFrame{0};
    state.tentacle.centreX = c.cx;
    state.tentacle.centreY = c.cy;
    veyrun::DrawTentaclePoint(frame.data(), state.tentacle, TentaclePoint{});
    int32_t lit = 0;
    for (int32_t y = 0; y < 200; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        if (frame.at(x, y) == 0) continue;
        ++lit;
        ASSERT_TRUE(x > 0 && y > 0 && x < 319 && y < 199) << x << ", " << y;
      }
    }
    // 16 x 16 pixels at level 4 x 16 + 127 = 191: 16 x 191 / 256 = 11.
    EXPECT_EQ(lit, c.drawn ? 256 : 0) << c.cx << ", " << c.cy;
    if (c.drawn) {
      EXPECT_EQ(frame.at(c.cx, c.cy), 0x000B0B0Bu);
    }
  }
  // A point nearer than the size rule's limit is drawn at 32 x 32, a farther one not at all.
  frame = GuardedFrame{0};
  state.tentacle.centreX = 100;
  state.tentacle.centreY = 100;
  veyrun::DrawTentaclePoint(frame.data(), state.tentacle, TentaclePoint{0, 0, 0, 0, 0, 211.0});
  EXPECT_EQ(frame.at(100, 100), 0x00101010u - 0x00010101u) << "level 255";
  // At 32 x 32 the sprite starts at 100 - 16 = 84, so (85, 85) is lit; a 16 x 16 one would start
  // only at 92.
  EXPECT_NE(frame.at(100 - 16 + 1, 100 - 16 + 1), 0u);
}

TEST_F(PartThreeFixture, FlowerRisesInTheSecondPositionFromRow4) {
  const auto pass = [&](uint32_t position, uint32_t row) {
    veyrun::RiseFlower(state, position, row);
  };
  pass(7, 30);
  EXPECT_EQ(state.flowerTop, 202);
  pass(8, 3);
  EXPECT_EQ(state.flowerTop, 202);
  pass(8, 4);
  EXPECT_EQ(state.flowerTop, 199);
  // Each pass lifts the flower 3 rows, so 26 of these 40 take it from 199 to 121 and the rest must
  // leave it there.
  for (int32_t i = 0; i < 40; ++i) pass(8, 10);
  EXPECT_EQ(state.flowerTop, 121) << "stands on the bottom edge";
}

TEST_F(PartThreeFixture, FlowerImagesFlashesAndFade) {
  // A creature out of sight, so that only the background and the flower show.
  state.tentacle.centreX = -5000;
  const uint32_t background = 0x00080808;
  struct Case {
    uint32_t position, row;
    int32_t flowerTop;
    uint32_t inFlower;  // at (260, 199)
    uint32_t above;     // at (260, flowerTop - 1) or (10, 10)
  };
  // Levels scale a colour by level / 256 before it is added: green 32 at level 64 adds 8 to the
  // background's 8, giving 0x10. The fade scales the finished sum, so red 40 at level 240 becomes
  // 37, or 0x25.
  const Case cases[] = {
      {8, 3, 202, background, background},   // the second image, wholly below the frame
      {8, 20, 190, 0x00081008, background},  // second image at level 64 (rows 19 and 20)
      {8, 21, 190, 0x00120808, background},  // first image at level 80
      {8, 0, 121, 0x00280808, background},   // landed: full colour, no level
      {8, 5, 121, 0x00280808, background},
      {7, 0, 202, 0x00E8E8E8, 0x00E8E8E8},  // flash, 224 added
      {7, 6, 202, 0x00282828, 0x00282828},
      {7, 7, 202, background, background},
      {8, 48, 121, 0x00250707, 0x00070707},  // fade, level 240
      {8, 63, 121, 0, 0},
  };
  for (const Case& c : cases) {
    frame = GuardedFrame{0};
    state.flowerTop = c.flowerTop;
    veyrun::PartThreeDraw(state, frame.data(), c.position, c.row);
    EXPECT_EQ(frame.at(260, 199), c.inFlower) << c.position << ", row " << c.row;
    // The min keeps the row inside the frame: a top of 202 reads row 199, while 190 reads row 189,
    // just above the flower.
    EXPECT_EQ(frame.at(260, std::min(c.flowerTop, 200) - 1), c.above)
        << c.position << ", row " << c.row;
    EXPECT_EQ(frame.at(199, 199), frame.at(10, 10)) << "the flower starts at column 200";
    EXPECT_TRUE(frame.guardIntact());
  }
}

}  // namespace
