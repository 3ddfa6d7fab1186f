// Screens of the emulated display turned into files and figures: PNG images and a
// running hash, both of the visible pixels only (never the padding past a line).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace orvik {

// One visible line of the screen as 8-bit R, G, B bytes (width x 3 of them).
void ScreenLineToRgb(const SurfaceDesc& screen, const uint8_t* line, uint8_t* rgb);

// Writes the screen (16-bit 565 or 555, 24-bit BGR or 32-bit XRGB) as an 8-bit RGB PNG.
// False, with the file and the reason in error, when it cannot be written.
bool WriteScreenPng(const std::string& path, const SurfaceDesc& screen, std::string* error);

// 64-bit FNV-1a over the visible bytes of every screen added, in order.
struct ScreenHash {
  uint64_t value = 0xcbf29ce484222325ull;
  uint32_t screens = 0;
  void Add(const SurfaceDesc& screen);
};

}  // namespace orvik
