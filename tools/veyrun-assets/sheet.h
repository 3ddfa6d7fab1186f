// The contact sheet: every image on a grey checkerboard, keyed pixels shown as the
// board, small images enlarged, each with its entry name above it.
#pragma once

#include <string>
#include <vector>

#include "assets.h"

namespace veyrun {

bool WriteSheet(const std::vector<Asset>& assets, const std::string& path, std::string* error);
// Writes 0x00RRGGBB pixels as an RGB PNG file.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width,
              int32_t height, std::string* error);

}  // namespace veyrun
