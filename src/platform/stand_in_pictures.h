// Plain pictures that stand in for the program's own icon and configuration bitmap
// where none are given (BackendOptions::demoIcon, demoBitmap).
#pragma once

#include <cstdint>
#include <vector>

namespace orvik {

constexpr int IconSize = 32;                         // the icon is square
constexpr int BitmapWidth = 200, BitmapHeight = 64;  // the configuration window's picture

std::vector<uint32_t> StandInIcon();    // 0xAARRGGBB, a glowing disc on transparency
std::vector<uint32_t> StandInBitmap();  // 0x00RRGGBB, a dusk gradient

}  // namespace orvik
