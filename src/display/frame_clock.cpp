#include <cmath>

#include "display/display.h"
#include "platform/platform.h"

namespace orvik {

FrameClock frameClock{};
uint32_t elapsedCentis = 0;

namespace {

// Milliseconds of a counter value, wrapping at 2^32. fmod keeps the conversion in
// range however large the product grows.
uint32_t CounterToMs(uint64_t counter, double msPerCount) {
  return uint32_t(std::fmod(std::trunc(double(counter) * msPerCount), 4294967296.0));
}

// Lets the clock idle for the milliseconds that remain before a wait can end.
void IdleFor(uint32_t ms) {
  hostClock->Idle(uint64_t(ms) * hostClock->Frequency() / 1000);
}

}  // namespace

void ReadClock() {
  frameClock.clockNow =
      CounterToMs(hostClock->Counter() - frameClock.heldCounts, frameClock.msPerTick);
}

void FrameClockHold() {
  frameClock.heldSince = hostClock->Counter();
}

void FrameClockRelease() {
  frameClock.heldCounts += hostClock->Counter() - frameClock.heldSince;
}

void FrameClockStart(uint8_t ticksPerSecond) {
  frameClock.frameInterval = uint32_t(1000.0 / ticksPerSecond);
  frameClock.msPerTick = 1000.0 / double(hostClock->Frequency());
  FrameClockReset();
}

void FrameClockReset() {
  ReadClock();
  frameClock.startCentis = frameClock.clockNow / 10;
  frameClock.skippedFrames = 0;
  frameClock.lastFrameTime = frameClock.clockNow;
}

int32_t FramePump() {
  ++frameClock.framePumpCalls;
  if (frameClock.windowMessages != nullptr) frameClock.windowMessages();

  ReadClock();
  uint32_t elapsed = frameClock.clockNow - frameClock.lastFrameTime;
  int32_t draw = 1;
  if (elapsed <= frameClock.frameInterval) {
    // Early: hold the tick until one tick length has passed since the last drawn one.
    while (elapsed < frameClock.frameInterval) {
      IdleFor(frameClock.frameInterval - elapsed);
      ReadClock();
      elapsed = frameClock.clockNow - frameClock.lastFrameTime;
    }
  } else {
    // Late: skip until the ticks since the last drawn one average one tick length.
    ++frameClock.skippedFrames;
    if (elapsed / frameClock.skippedFrames > frameClock.frameInterval) {
      draw = 0;
    } else {
      while (elapsed / frameClock.skippedFrames < frameClock.frameInterval) {
        IdleFor(frameClock.frameInterval * frameClock.skippedFrames - elapsed);
        ReadClock();
        elapsed = frameClock.clockNow - frameClock.lastFrameTime;
      }
    }
  }
  if (draw) {
    ReadClock();
    frameClock.skippedFrames = 0;
    frameClock.lastFrameTime = frameClock.clockNow;
  }
  elapsedCentis = frameClock.clockNow / 10 - frameClock.startCentis;
  if (frameClock.framePumpObserver != nullptr) frameClock.framePumpObserver(draw);
  return draw;
}

void WaitMilliseconds(uint32_t n) {
  const double msPerCount = 1000.0 / double(hostClock->Frequency());
  const uint32_t start = CounterToMs(hostClock->Counter(), msPerCount);
  uint32_t waited = 0;
  while (waited < n) {
    IdleFor(n - waited);
    waited = CounterToMs(hostClock->Counter(), msPerCount) - start;
  }
}

}  // namespace orvik
