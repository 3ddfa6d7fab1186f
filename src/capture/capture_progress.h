// The progress bar of a capture on standard error: where the song is, how much is done,
// how fast against real time and how long is left.
#pragma once

#include <cstdint>
#include <string>

namespace orvik {

struct CaptureProgress {
  uint32_t position = 0, row = 0;  // the song now
  double songDone = 0;             // seconds of the demo captured
  double songTotal = 0;            // seconds from the start position to the end; 0: unknown
  double wallSeconds = 0;          // seconds the capture has taken so far
};

// One line, e.g. "position 15 row 32 [########------------]  40%  x61.2  0:04 left".
std::string ProgressText(const CaptureProgress& progress);

}  // namespace orvik
