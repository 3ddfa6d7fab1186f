// A look at an XM file's structure before it is played: libopenmpt plays a cut-off file
// as far as it goes, but the kit refuses one whose parts do not all fit in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// Empty when every pattern, instrument and sample the header announces is in the file;
// otherwise what is cut off and at which offset. Files of other formats pass.
std::string XmTruncation(const std::vector<uint8_t>& bytes);

}  // namespace orvik
