// What every layer of the framework needs: the constants of the emulated hardware, the
// settings record, the angle tables and the small maths helpers, the shared flags, the
// demo's random numbers, and the message box and the end of the process. Nothing here
// sees the host.
#pragma once

#include <cstdint>
#include <string>

namespace orvik {

// The demo's work frame: 320 x 200 pixels of 32-bit XRGB. 0x00FF00FF in images is transparent.
constexpr int32_t WorkWidth = 320;
constexpr int32_t WorkHeight = 200;
constexpr int32_t WorkPixels = WorkWidth * WorkHeight;
constexpr uint32_t WorkFrameBytes = WorkPixels * 4;  // 256000
constexpr uint32_t KeyColour = 0x00FF00FF;

// The framework's settings record. The driver fills one and hands a copy to
// FrameworkInit, which keeps it as `settings` for the rest of the run.
struct DemoSettings {
  uint8_t workFormat;    // work frame format 0..3; 1 is 320 x 200 x 32
  uint8_t outputMode;    // output mode index 2..16; 7 is 320x240x32
  int32_t interlaced;    // non-zero: doubled 640-wide modes write every other line
  int32_t reserved1;     // read by nothing
  char moduleFile[80];   // music module, relative to the working directory
  char libraryFile[80];  // data library, relative to the working directory
  int32_t reserved2;     // read by nothing
  uint8_t loopSong;      // the sound kit's loop flag for the song
};
extern DemoSettings settings;  // the framework's copy, from FrameworkInit on

// The value of pi the angle tables and the parts' own formulas are built with: a few units
// in the last place below the nearest double, which the truncated fixed forms depend on.
constexpr double Pi = 3.14159265358979;

// 256 steps per turn: entry i stands for i x 2 pi / 256.
struct AngleTable {
  float real[256];     // sin or cos as a 32-bit float
  int32_t fixed[256];  // 16.16, truncated toward zero: -65536..65536
};
extern AngleTable SineTable;
extern AngleTable CosineTable;

// Turns the point (x, y, z) about the y axis by angleY, then about x by angleX, then
// about z by angleZ, with the tables' sines and cosines (256 steps per turn). Real is the
// arithmetic the caller's figures are worked out in.
template <typename Real>
void TurnPoint(Real x, Real y, Real z, uint8_t angleX, uint8_t angleY, uint8_t angleZ,
               Real* turnedX, Real* turnedY, Real* turnedZ) {
  const Real sa = SineTable.real[angleX], ca = CosineTable.real[angleX];
  const Real sb = SineTable.real[angleY], cb = CosineTable.real[angleY];
  const Real sc = SineTable.real[angleZ], cc = CosineTable.real[angleZ];
  const Real x1 = x * cb - z * sb;
  const Real z1 = z * cb + x * sb;
  const Real y1 = y * ca - z1 * sa;
  *turnedX = x1 * cc - y1 * sc;
  *turnedY = x1 * sc + y1 * cc;
  *turnedZ = y * sa + z1 * ca;
}

// Truncation toward zero of a value that may lie outside the int32 range: such a value
// (and a NaN, to the low end) is held to the range first, as the conversion alone is undefined.
inline int32_t TruncToInt32(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

extern int32_t hasMmx;        // 1 when the processor reports MMX (CPUID)
extern int32_t useMmx;        // 1 when the vector paths are chosen ("Use MMX")
extern int32_t shuttingDown;  // 1 once Shutdown or the abort path releases resources

// Builds the angle tables, detects MMX and clears shuttingDown. Called once by the driver
// before FrameworkInit.
void InitTables();

// The shared pseudo-random generator of the demo: state x 1103515245 + 12345,
// result (state >> 16) & 0x7FFF, never seeded, the same on every host.
int32_t rand();
// Puts the generator back to its start state (tests and repeated runs only).
void ResetRand();

// A message box of the system's own text, with the detail (which file, which folder,
// why) under it; both also go to standard error. A null caption: the host's default.
void ShowMessage(const char* text, const char* caption, const std::string& detail = {});
// Ends the process at once with this exit status, output streams flushed.
[[noreturn]] void EndProcess(int32_t status);
// Null, or called by EndProcess first with the status; what it returns is the status the
// process ends with. A capture uses it to remove what it has not finished.
extern int32_t (*processEndHook)(int32_t status);

}  // namespace orvik
