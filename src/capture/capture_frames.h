// The pictures of a capture: how large a captured screen is, its enlargement into the
// video's RGB picture, and the hash of each frame that proves two captures alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace orvik {

// The video's picture of a regionW x regionH part (the whole, or where the frame lands)
// of a width x height screen, enlarged scale times, as the mode's 4:3 picture shows it:
// pixels 5:6 in 320 x 200 and 640 x 400, square elsewhere.
void CapturePictureSize(uint32_t width, uint32_t height, uint32_t regionW, uint32_t regionH,
                        uint32_t scale, uint32_t* pictureW, uint32_t* pictureH);
// The largest scale whose picture of that part is at most maxLines high, at least 1.
uint32_t DefaultCaptureScale(uint32_t width, uint32_t height, uint32_t regionH, uint32_t maxLines);
// The video frames that begin before the end of the first `ticks` ticks of tickMs each:
// one a tick when fps is 0, else those of a grid of fps a second, each showing the tick
// under its start.
uint64_t VideoFramesBefore(uint64_t ticks, uint32_t tickMs, uint32_t fps);

// Copies the visible lines of the screen into bytes, packed, and gives the same screen
// over them (base into bytes, pitch a line's bytes), which the caller keeps as long as it.
SurfaceDesc PackScreen(const SurfaceDesc& screen, std::vector<uint8_t>* bytes);

// Samples the screen into an RGB picture of pictureW x pictureH (3 bytes a pixel) by
// nearest neighbour: each picture pixel shows the screen pixel under its top left corner.
void ScaleScreenToRgb(const SurfaceDesc& screen, uint32_t pictureW, uint32_t pictureH,
                      std::vector<uint8_t>* picture);

// 64-bit hash of a run of bytes: four interleaved FNV-1a lanes over 64-bit words, each
// step rotated, so a whole screen hashes at memory speed. A change of any one word always
// changes the hash. Words are read in the host's byte order.
uint64_t HashBytes(const void* bytes, size_t count);

}  // namespace orvik
