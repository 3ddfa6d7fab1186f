// Display: the work frame formats and output modes with the presentation geometry,
// per-frame presentation, the demo window and display set-up, the frame clock and pump.
#pragma once

#include <cstdint>

namespace orvik {

struct HostMessage;

// The demo's work frame: 320 x 200 pixels of 32-bit XRGB. 0x00FF00FF in images is transparent.
constexpr int32_t WorkWidth = 320;
constexpr int32_t WorkHeight = 200;
constexpr int32_t WorkPixels = WorkWidth * WorkHeight;
constexpr uint32_t WorkFrameBytes = WorkPixels * 4;  // 256000
constexpr uint32_t KeyColour = 0x00FF00FF;

// Work frame geometry from DemoSettings::workFormat, set by FrameworkInit.
extern uint32_t frameWidth, frameHeight, frameBits;
// The row of the output mode table for the current outputMode.
extern uint32_t outputWidth, outputHeight, outputBits;

// One block of four equal frames, zeroed, from DisplayOpen to Shutdown.
extern uint8_t* frameBlock;
extern uint32_t* workFrame;     // most parts draw and present this one
extern uint32_t* secondFrame;   // parts one and five draw here too
extern uint32_t* thirdFrame;    // allocated, unused
extern uint16_t* scratchFrame;  // presentation's conversion buffer

// Presentation geometry, fixed at display set-up. Offsets and lengths in bytes.
extern uint32_t frameBytesPerPixel, outputBytesPerPixel;
extern uint32_t surfacePitch, rowSkip, centreOffset, doubledCentreOffset, columnOffset;
extern uint32_t is555;      // 16-bit output in 555 layout
extern uint32_t interlace;  // 1: doubled modes write only every other line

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
// Converts and writes one frame into surface memory at base, with the chosen writer.
void WriteFrame(uint8_t* base, const void* frame);
// Once per drawn tick, after the part has drawn: wait for the vertical blank, lock
// the primary surface, write the frame, unlock. A failed lock drops the frame.
void PresentFrame(const uint32_t* frame);
// Pixel conversions: 0x00RRGGBB to RGB 565 (low bits dropped), and 565 to 555 (green
// loses its lowest bit, bit 15 is 0).
uint16_t To565(uint32_t pixel);
uint16_t To555(uint16_t pixel);
// Copies byteCount bytes (a multiple of 8); the vector path when useMmx is 1.
void BlockCopy(void* destination, const void* source, uint32_t byteCount);

// Display set-up and release, called once each by the driver.
void DisplayOpen();
void DisplayRelease();
// Frees frameBlock and clears the four frame pointers (Shutdown and the abort path).
void ReleaseFrames();
// Handles one message of the demo window: Escape requests the abort, a close ends the
// process at once with status 0, everything else is ignored.
void DemoWindowProc(const HostMessage& message);

// The frame clock: milliseconds from the high-resolution counter, wrapping at 2^32.
extern uint32_t frameInterval;  // tick length in ms: trunc(1000 / ticks per second)
extern double msPerTick;        // ms per counter tick
extern uint32_t clockNow;       // latest clock reading
extern uint32_t lastFrameTime;  // clock at the last drawn tick, start or reset
extern uint32_t skippedFrames;  // undrawn ticks since the last drawn one
extern uint32_t startCentis;    // clockNow / 10 at start or reset
extern uint32_t elapsedCentis;  // hundredths of a second since start or reset
extern int32_t abortRequested;  // set by Escape in the demo window

extern uint32_t framePumpCalls;  // FramePump calls since the run began; the current call's number
// Called at the end of every FramePump call that returns, with its result (the sync log).
extern void (*framePumpObserver)(int32_t drawn);

void ReadClock();
void FrameClockStart(uint8_t ticksPerSecond);  // once, right after the music starts
void FrameClockReset();                        // by every runner before its first tick
// Once per tick by every runner: 1 = draw this tick, 0 = skip. Runs the abort on Escape.
int32_t FramePump();
void WaitMilliseconds(uint32_t n);
// Escape: fades the music out, restores the desktop, releases everything, shows
// "Demonstration aborted, darn it..." and ends the process with status 0.
[[noreturn]] void AbortDemo();

}  // namespace orvik
