// The program's own pictures, built into it at build time by veyrun-assets: the
// configuration window's bitmap and the window icon.
#pragma once

#include <cstdint>

namespace orvik {

constexpr int32_t DemoBitmapWidth = 200, DemoBitmapHeight = 64;
constexpr int32_t DemoIconSize = 32;
constexpr int32_t DemoIconLargeSize = 256;  // the same icon, for task bars and desktops

// Pixels 0x00RRGGBB, row by row from the top.
extern const uint32_t DemoBitmap[DemoBitmapWidth * DemoBitmapHeight];
extern const uint32_t DemoIcon[DemoIconSize * DemoIconSize];
extern const uint32_t DemoIconLarge[DemoIconLargeSize * DemoIconLargeSize];

}  // namespace orvik
