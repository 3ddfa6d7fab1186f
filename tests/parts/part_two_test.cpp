#include "parts/part_two.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/core.h"
#include "test_images.h"

namespace {

using veyrun::Particle;
using veyrun::PartTwoState;

constexpr double RandUnit = 3.0518509447574615e-05;

TEST(PartTwoParticles, NewParticlesTakeTwoRandomNumbersInOrder) {
  orvik::ResetRand();
  const Particle p = veyrun::NewParticle();  // rand() gives 16838, then 5758
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_EQ(p.vx, 16838 * RandUnit * 3.0 + 1.0);
  EXPECT_EQ(p.vy, -(5758 * RandUnit * 1.5 + 1.0));
  EXPECT_EQ(orvik::rand(), 10113);
}

TEST(PartTwoTick, ImageAndEmitterTravelInAndStopAtColumn50) {
  const auto record = std::make_unique<PartTwoState>();
  PartTwoState& state = *record;
  veyrun::PartTwoTick(state);
  EXPECT_EQ(state.px, 362);
  EXPECT_EQ(state.ox, 377);
  EXPECT_EQ(state.angle, 2);
  for (int32_t pass = 2; pass <= 400; ++pass) {
    veyrun::PartTwoTick(state);
    if (pass == 313) {
      EXPECT_EQ(state.px, 50);
    }
  }
  EXPECT_EQ(state.px, 50);
  EXPECT_EQ(state.ox, 65);
  EXPECT_EQ(state.oy, 191);
  EXPECT_EQ(state.angle, 800 % 256);
}

TEST(PartTwoTick, ParticlesFallBackAndAreRenewedNoLowerThan10BelowTheEmitter) {
  orvik::ResetRand();
  const auto record = std::make_unique<PartTwoState>();
  Particle* particles = record->particles;
  for (Particle& p : record->particles) p = veyrun::NewParticle();
  int32_t renewed = 0;
  for (int32_t pass = 0; pass < 1000; ++pass) {
    const Particle before = particles[0];
    veyrun::PartTwoTick(*record);
    for (const Particle& p : record->particles) {
      ASSERT_LE(p.y, 10.0);
      ASSERT_GE(p.vx, 1.0);
      ASSERT_LE(p.vx, 4.0);
    }
    if (particles[0].x == 0.0) {
      ++renewed;
    } else {
      // y moves with the speed from before the gravity step.
      ASSERT_EQ(particles[0].y, before.y + 0.5 * before.vy);
      ASSERT_EQ(particles[0].vy, before.vy + 0.075);
    }
  }
  EXPECT_GT(renewed, 10);
}

struct PartTwoFixture : testing::Test {
  std::unique_ptr<PartTwoState> state = std::make_unique<PartTwoState>();
  SolidImage spinner{veyrun::EntryId::Spinner, 0x00202020};
  SolidImage particle{veyrun::EntryId::Particle, 0x00400000};
  GuardedFrame frame{0};

  void SetUp() override {
    orvik::InitTables();  // the rotated sprite steps through the angle tables
    std::fill_n(state->background, orvik::WorkPixels, 0x00102030);
    state->spinner = spinner.record;
    state->particle = particle.record;
    // Parked far off the frame unless a test places them.
    for (Particle& p : state->particles) p = {1000.0, 0.0, 1.0, -1.0};
  }
  void Draw(uint32_t position, uint32_t row) {
    veyrun::PartTwoDraw(*state, frame.data(), position, row);
  }
};

TEST_F(PartTwoFixture, FirstFrameShowsOnlyTheLeftEdgeOfTheImageAtTheRightBorder) {
  orvik::ResetRand();
  for (Particle& p : state->particles) p = veyrun::NewParticle();
  veyrun::PartTwoTick(*state);
  Draw(6, 20);
  int32_t firstChanged = 320;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      if (frame.at(x, y) != 0x00102030) firstChanged = std::min(firstChanged, x);
    }
  }
  EXPECT_GE(firstChanged, 316);
  EXPECT_LT(firstChanged, 320) << "the edge of the image shows";
  EXPECT_EQ(frame.at(319, 150), 0x00304050u);
  EXPECT_TRUE(frame.guardIntact());
}

TEST_F(PartTwoFixture, ParticlesAreDrawnOnlyWhereTheyLieInsideTheFrame) {
  struct Case {
    double x, y;          // from the emitter at (65, 191)
    int32_t visibleRows;  // rows drawn at the particle's column
    bool drawn;
  };
  const Case cases[] = {
      {100.0, -20.0, 3, true},
      {0.0, 7.9, 2, true},     // row 198: its third row would lie below the frame
      {0.0, 8.0, 0, false},    // row 199 is not drawn
      {251.9, 0.0, 3, true},   // column 316: its four columns end at 319
      {252.0, 0.0, 0, false},  // column 317 is not drawn
  };
  state->px = -500;  // the spinning image out of the way
  state->ox = 65;
  for (const Case& c : cases) {
    SetUp();
    frame = GuardedFrame{0};
    state->particles[0] = {c.x, c.y, 1.0, -1.0};
    Draw(0, 30);
    const int32_t sx = static_cast<int32_t>(65 + c.x), sy = static_cast<int32_t>(191 + c.y);
    int32_t rows = 0;
    for (int32_t y = std::max(sy, 0); y < 200; ++y) {
      if (frame.at(std::min(sx, 319), y) == 0x00502030) ++rows;
    }
    EXPECT_EQ(rows, c.visibleRows) << c.x << ", " << c.y;
    EXPECT_TRUE(frame.guardIntact()) << c.x << ", " << c.y;
  }
}

TEST_F(PartTwoFixture, FadesInAndFlashesOutUnderTheParticles) {
  struct Case {
    uint32_t position, row, background;
  };
  const Case cases[] = {
      {6, 0, 0},                                 // fade in from black ...
      {6, 8, 0x00081018},                        // ... level 128
      {6, 15, 0x00102030},                       // rows 15 to 56 untouched
      {6, 56, 0x00102030}, {6, 57, 0x002F3F4F},  // flash, 31 added
      {6, 63, 0x00EFFFFF},                       // 223 added
      {7, 63, 0x00102030},                       // only in position 6
  };
  state->px = -500;
  state->ox = 65;
  state->particles[0] = {100.0, 0.0, 1.0, -1.0};
  for (const Case& c : cases) {
    Draw(c.position, c.row);
    EXPECT_EQ(frame.at(300, 10), c.background) << "row " << c.row;
    // The particle is drawn after the fade, at its full colour over the faded picture.
    const uint32_t red = std::min<uint32_t>(255, (c.background >> 16) + 0x40);
    EXPECT_EQ(frame.at(165, 191), (red << 16) | (c.background & 0xFFFF)) << "row " << c.row;
  }
}

}  // namespace
