// The demo's module: a song in A minor whose sections follow the pictures, one
// 64-row pattern per song position 0 to 16 and a short silent ending at 17.
#pragma once

#include "xm/xm_writer.h"

namespace veyrun {

constexpr uint32_t SongTempo = 125;  // with speed 6: 7.68 seconds per 64-row position
constexpr uint32_t EndingRows = 16;

orvik::XmModule MakeSong();

}  // namespace veyrun
