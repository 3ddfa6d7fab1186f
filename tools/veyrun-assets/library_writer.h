// Packs the pictures and the spore mesh into the demo's data library.
#pragma once

#include <string>
#include <vector>

#include "assets.h"

namespace veyrun {

// Writes path (vey.dat) through a temporary file beside it, so that a failed run never
// leaves a partial library; false with a message that names the file and the fault.
bool WriteLibrary(const std::vector<Asset>& images, const std::string& path, std::string* error);

}  // namespace veyrun
