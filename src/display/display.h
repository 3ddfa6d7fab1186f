// Display: the work frame formats and output modes with the presentation geometry,
// per-frame presentation, display set-up, the frame clock and pump.
#pragma once

#include <cstdint>

#include "base/base.h"

namespace orvik {

// The work frame's size from DemoSettings::workFormat (SetWorkFormat, from FrameworkInit)
// and the current output mode's row of the mode table (LookUpOutputMode).
struct DisplayFormats {
  uint32_t frameWidth = 0, frameHeight = 0, frameBits = 0;
  uint32_t outputWidth = 0, outputHeight = 0, outputBits = 0;
};
extern DisplayFormats displayFormats;

// One block of four equal frames, zeroed, from DisplayOpen to Shutdown: these two, then
// two that nothing draws into (see display_setup.cpp).
extern uint32_t* workFrame;    // most parts draw and present this one
extern uint32_t* secondFrame;  // parts one and five draw here too

// Presentation geometry, fixed by ChoosePresentation at display set-up and read by every
// presented frame. Offsets and lengths in bytes.
struct PresentationGeometry {
  uint32_t frameBytesPerPixel = 0, outputBytesPerPixel = 0;
  uint32_t surfacePitch = 0, rowSkip = 0, centreOffset = 0, doubledCentreOffset = 0;
  uint32_t columnOffset = 0;
  uint32_t is555 = 0;      // 16-bit output in 555 layout
  uint32_t interlace = 0;  // 1: doubled modes write only every other line
};
extern PresentationGeometry presentation;

// Text of output mode index (2..16), "640x480x16" style; null outside the table.
const char* OutputModeText(uint32_t mode);
// Fills outputWidth/Height/Bits; an index outside 2..16 writes nothing.
void LookUpOutputMode(uint32_t mode);
// The chosen list entry's text -> settings.outputMode and settings.interlaced.
void ModeFromText(const char* text);
// Sets frameWidth, frameHeight and frameBits from a work format; above 3 sets nothing.
void SetWorkFormat(uint32_t workFormat);

// Derives the presentation geometry and chooses the writer for (workFormat, outputMode)
// from the primary surface's pitch and green mask. Called once by DisplayOpen.
void ChoosePresentation(uint32_t workFormat, uint32_t outputMode, uint32_t pitch,
                        uint32_t greenMask, int32_t interlaced);
// Where ChoosePresentation puts the frames on the screen, in pixels: the frame centred,
// or doubled across the width; the whole screen where no writer was chosen.
struct ScreenRect {
  uint32_t x, y, width, height;
};
ScreenRect PresentedFrameRect();
// Converts and writes one frame into surface memory at base, with the chosen writer.
void WriteFrame(uint8_t* base, const void* frame);
// Once per drawn tick, after the part has drawn: wait for the vertical blank, lock
// the primary surface, write the frame, unlock. A failed lock drops the frame.
void PresentFrame(const uint32_t* frame);
// Copies byteCount bytes (a multiple of 8); the vector path when useMmx is 1.
void BlockCopy(void* destination, const void* source, uint32_t byteCount);

// Display set-up and release, called once each by the driver.
void DisplayOpen();
void DisplayRelease();
// Frees the frame block and clears the frame pointers (Shutdown and the abort path).
void ReleaseFrames();

// The frame clock and pump: milliseconds from the high-resolution counter, wrapping at 2^32.
struct FrameClock {
  uint32_t frameInterval = 0;   // tick length in ms: trunc(1000 / ticks per second)
  double msPerTick = 0.0;       // ms per counter tick
  uint32_t clockNow = 0;        // latest clock reading
  uint32_t lastFrameTime = 0;   // clock at the last drawn tick, start or reset
  uint32_t skippedFrames = 0;   // undrawn ticks since the last drawn one
  uint32_t startCentis = 0;     // clockNow / 10 at start or reset
  int32_t abortRequested = 0;   // set by Escape in the demo window
  uint32_t framePumpCalls = 0;  // FramePump calls since the run began; the current call's number
  // Called at the start of every FramePump call, once it is counted: the driver's handling
  // of the demo window's messages, which may end the process (Escape, the close box).
  void (*windowMessages)() = nullptr;
  // Called at the end of every FramePump call that returns, with its result (the sync log).
  void (*framePumpObserver)(int32_t drawn) = nullptr;
  // Pauses: the counter when the latest hold began, and the counts of every hold so far,
  // which the readings leave out.
  uint64_t heldSince = 0, heldCounts = 0;
};
extern FrameClock frameClock;
// Hundredths of a second since start or reset, set by every pump call; part three reads it.
extern uint32_t elapsedCentis;

void ReadClock();
void FrameClockStart(uint8_t ticksPerSecond);  // once, right after the music starts
void FrameClockReset();                        // by every runner before its first tick
// A pause: from the hold to the release the clock stands still, so that the tick after it
// is neither late nor early and the time the parts follow goes on where it stopped.
void FrameClockHold();
void FrameClockRelease();
// Once per tick by every runner: 1 = draw this tick, 0 = skip. Handles the demo window's
// messages first (windowMessages).
int32_t FramePump();
void WaitMilliseconds(uint32_t n);

}  // namespace orvik
