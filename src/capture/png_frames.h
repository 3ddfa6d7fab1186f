// The frames of a capture as PNG files, encoded and synced to the disk on worker threads
// while the demo draws the next ones. Each file holds the same bytes as when written one
// after another, and of several failures the one of the earliest frame is reported.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace orvik {

// Starts that many worker threads; with none, each frame is written as it is put.
void PngFramesStart(uint32_t workers);
// Copies the screen to be written to path as a PNG and synced; waits while the workers
// have a few frames each in hand. False, with the reason, once a frame has failed.
bool PngFramesPut(const std::string& path, const SurfaceDesc& screen, std::string* error);
// Waits until every frame put is on the disk and ends the workers. False, with the reason,
// when a frame failed.
bool PngFramesFinish(std::string* error);
// Drops the frames not yet begun and waits for those being written, so that nothing writes
// into their folder any more; for a capture that fails or is interrupted.
void PngFramesStop();

}  // namespace orvik
