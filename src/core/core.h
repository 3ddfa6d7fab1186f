// Framework core: the settings record, the shared start-up state and tables, the
// driver's sequence, the configuration window model and the loading log.
#pragma once

#include <cstdint>

namespace orvik {

struct DataLibrary;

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

// The driver's values: format 1, mode 7, not interlaced, "vey.xm", "vey.dat", looping.
DemoSettings DriverSettings();

// 256 steps per turn: entry i stands for i x 2 pi / 256.
struct AngleTable {
  float real[256];    // sin or cos as a 32-bit float
  int32_t fixed[256]; // 16.16, truncated toward zero: -65536..65536
};

extern char DemoTitle[256];   // caption of the configuration window
extern AngleTable SineTable;
extern AngleTable CosineTable;
extern int32_t hasMmx;        // 1 when the processor reports MMX (CPUID)
extern int32_t useMmx;        // 1 when the vector paths are chosen ("Use MMX")
extern int32_t shuttingDown;  // 1 once Shutdown or the abort path releases resources

extern DemoSettings settings;      // the framework's copy, from FrameworkInit on
extern DataLibrary* demoLibrary;   // the demo's open data library, read by the part loaders

// Builds the angle tables, detects MMX, clears shuttingDown and the frame clock.
// Called once by the driver before FrameworkInit.
void InitTables();

// The shared pseudo-random generator of the demo: state x 1103515245 + 12345,
// result (state >> 16) & 0x7FFF, never seeded, the same on every host.
int32_t rand();
// Puts the generator back to its start state (tests and repeated runs only).
void ResetRand();

}  // namespace orvik
