// Small modules for the music tests, built with the XM writer so that every row start
// is known exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xm/xm_writer.h"

namespace orvik {

// orders entries, each its own pattern of `rows` rows, one looped 16-bit tone struck on
// every row 0; speed and tempo as given.
XmModule TestSong(uint32_t orders, uint32_t rows, uint32_t speed, uint32_t tempo);

// Seconds from the start of the song to the start of each played row.
double RowSeconds(uint32_t speed, uint32_t tempo);

// Writes the module to a file in the test's temporary folder and returns its path.
std::string SaveTestSong(const XmModule& module, const std::string& name);

}  // namespace orvik
