// The row writers of presentation: one frame row into one screen line, converting each
// pixel on the way, at single or double width.
#pragma once

#include <cstdint>

namespace orvik {

enum class Placement { None, Single, Doubled };
// How a pixel reaches the screen: 16-bit values (from a 16-bit frame, or converted from
// a 32-bit one), three bytes blue, green, red, or the whole 32-bit value.
enum class PixelWriting { None, Copy16, Convert16, Pack24, Copy32 };

// Writes one frame row into one screen line; the doubled writers also write the same
// pixels into the line below when below is not null.
using RowWriter = void (*)(uint8_t* line, uint8_t* below, const void* row, uint32_t width);

// The writer for one pixel writing; 16-bit output is repacked to 555 when is555 is set.
// Null for PixelWriting::None.
RowWriter ChooseRowWriter(PixelWriting writing, bool is555, bool doubled);

}  // namespace orvik
