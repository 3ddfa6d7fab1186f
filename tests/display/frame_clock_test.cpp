#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "fixture/fake_host.h"

namespace orvik {
namespace {

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &fakeHost;
    hostClock = &clock;
    frameClock = {};
  }
  void TearDown() override {
    // The host and the clock are members of the fixture, so the global pointers must not outlive
    // it.
    host = nullptr;
    hostClock = nullptr;
  }
  // Sets the clock, runs one pump call, and says whether it drew.
  int32_t PumpAt(uint64_t ms) {
    clock.now = ms;
    return FramePump();
  }
  testing::ScriptedHost fakeHost;
  testing::ManualClock clock;
};

TEST_F(FrameClockTest, TickLengthIsTruncatedMilliseconds) {
  // The fraction is dropped: 1000 / 255 is 3.9 and gives 3, not 4.
  for (const auto& [ticks, interval] : {std::pair{30, 33u}, {1, 1000u}, {255, 3u}}) {
    FrameClockStart(uint8_t(ticks));
    EXPECT_EQ(frameClock.frameInterval, interval) << ticks << " ticks per second";
  }
}

// Drawing takes 50 ms, an undrawn tick 1 ms: every second tick is drawn, each held
// until the ticks since the last drawn one average 33 ms.
TEST_F(FrameClockTest, SlowDrawingAlternatesSkipAndDraw) {
  clock.now = 0;
  FrameClockStart(30);
  // At 50 ms the tick is later than 33 ms and is skipped. At 51 ms two ticks have gone by, 25.5 ms
  // each, so the pump draws and waits the remaining 15 ms.
  for (uint64_t drawnAt = 0; drawnAt < 300; drawnAt += 66) {
    EXPECT_EQ(PumpAt(drawnAt + 50), 0);
    EXPECT_EQ(frameClock.skippedFrames, 1u);
    EXPECT_EQ(PumpAt(drawnAt + 51), 1);
    EXPECT_EQ(clock.now, drawnAt + 66) << "held until 2 ticks of 33 ms have passed";
    EXPECT_EQ(frameClock.lastFrameTime, drawnAt + 66);
    EXPECT_EQ(frameClock.skippedFrames, 0u);
  }
}

TEST_F(FrameClockTest, EarlyTickIsHeldOnTimeTickDrawsAtOnce) {
  clock.now = 1000;
  FrameClockStart(30);
  EXPECT_EQ(PumpAt(1010), 1);
  EXPECT_EQ(clock.now, 1033u);
  const uint64_t idledBefore = clock.idled;
  EXPECT_EQ(PumpAt(1066), 1);
  EXPECT_EQ(clock.idled, idledBefore) << "exactly one tick late: no wait";
  EXPECT_EQ(elapsedCentis, 6u);
}

TEST_F(FrameClockTest, ClockWrapsAt32BitsWithoutHarm) {
  const uint64_t wrap = 1ull << 32;
  clock.now = wrap - 10;
  FrameClockStart(30);
  EXPECT_EQ(frameClock.clockNow, 0xFFFFFFF6u);
  // 33 ms after the start the low 32 bits read 23, and 23 - 0xFFFFFFF6 is 33 in unsigned
  // arithmetic.
  EXPECT_EQ(PumpAt(wrap + 23), 1);
  EXPECT_EQ(frameClock.clockNow, 23u);
  EXPECT_EQ(clock.idled, 0u) << "the unsigned difference across the wrap is one tick";
  // A counter far beyond 2^32 ms still converts, modulo 2^32.
  clock.now = (1ull << 40) + 5;
  ReadClock();
  EXPECT_EQ(frameClock.clockNow, 5u);
}

// The window's messages are handled once per call, after the call is counted, so that
// what they do (a page that holds the demo at a call) sees the call's own number.
TEST_F(FrameClockTest, PumpCountsCallsThenHandlesTheWindowsMessages) {
  FrameClockStart(30);
  static std::vector<uint32_t> seen;
  seen.clear();
  frameClock.windowMessages = [] { seen.push_back(frameClock.framePumpCalls); };
  FramePump();
  FramePump();
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2}));
}

TEST_F(FrameClockTest, WaitMillisecondsWaitsTheWholeTime) {
  clock.now = 500;
  WaitMilliseconds(1000);
  EXPECT_EQ(clock.now, 1500u);
  WaitMilliseconds(0);
  EXPECT_EQ(clock.now, 1500u);
}

}  // namespace
}  // namespace orvik
