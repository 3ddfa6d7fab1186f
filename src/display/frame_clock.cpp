#include <cmath>

#include "display/display.h"
#include "platform/platform.h"

namespace orvik {

uint32_t frameInterval = 0;
double msPerTick = 0.0;
uint32_t clockNow = 0;
uint32_t lastFrameTime = 0;
uint32_t skippedFrames = 0;
uint32_t startCentis = 0;
uint32_t elapsedCentis = 0;
int32_t abortRequested = 0;
uint32_t framePumpCalls = 0;
void (*framePumpObserver)(int32_t drawn) = nullptr;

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
  clockNow = CounterToMs(hostClock->Counter(), msPerTick);
}

void FrameClockStart(uint8_t ticksPerSecond) {
  frameInterval = uint32_t(1000.0 / ticksPerSecond);
  msPerTick = 1000.0 / double(hostClock->Frequency());
  FrameClockReset();
}

void FrameClockReset() {
  ReadClock();
  startCentis = clockNow / 10;
  skippedFrames = 0;
  lastFrameTime = clockNow;
}

int32_t FramePump() {
  ++framePumpCalls;
  const HostMessage message = host->DemoPeek();
  if (message.event != HostEvent::None) DemoWindowProc(message);
  if (abortRequested) AbortDemo();

  ReadClock();
  uint32_t elapsed = clockNow - lastFrameTime;
  int32_t draw = 1;
  if (elapsed <= frameInterval) {
    // Early: hold the tick until one tick length has passed since the last drawn one.
    while (elapsed < frameInterval) {
      IdleFor(frameInterval - elapsed);
      ReadClock();
      elapsed = clockNow - lastFrameTime;
    }
  } else {
    // Late: skip until the ticks since the last drawn one average one tick length.
    ++skippedFrames;
    if (elapsed / skippedFrames > frameInterval) {
      draw = 0;
    } else {
      while (elapsed / skippedFrames < frameInterval) {
        IdleFor(frameInterval * skippedFrames - elapsed);
        ReadClock();
        elapsed = clockNow - lastFrameTime;
      }
    }
  }
  if (draw) {
    ReadClock();
    skippedFrames = 0;
    lastFrameTime = clockNow;
  }
  elapsedCentis = clockNow / 10 - startCentis;
  if (framePumpObserver != nullptr) framePumpObserver(draw);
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
