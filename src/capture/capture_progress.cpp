/*
 * Formats one line of progress text from the figures it is given, leaving out the time left when
 * speed or total is unknown.
 */
#include "capture/capture_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvik {

std::string ProgressText(const CaptureProgress& progress) {
  constexpr int barWidth = 20;
  // Clamping keeps the fill within the bar's 20 characters even when the song overruns its total.
  const double fraction =
      progress.songTotal > 0 ? std::clamp(progress.songDone / progress.songTotal, 0.0, 1.0) : 0;
  const double speed = progress.wallSeconds > 0 ? progress.songDone / progress.wallSeconds : 0;
  std::string bar(barWidth, '-');
  std::fill_n(bar.begin(), int(fraction * barWidth), '#');
  char line[160];
  int used =
      std::snprintf(line, sizeof line, "position %u row %u [%s] %3d%%  x%.1f", progress.position,
                    progress.row, bar.c_str(), int(fraction * 100), speed);
  if (speed > 0 && progress.songTotal > 0) {
    // With 240 of 600 seconds done in 4, speed is 60 and 360 / 60 gives 0:06.
    const long left = std::lround(std::max(0.0, progress.songTotal - progress.songDone) / speed);
    std::snprintf(line + used, sizeof line - size_t(used), "  %ld:%02ld left", left / 60,
                  left % 60);
  }
  return line;
}

}  // namespace orvik
