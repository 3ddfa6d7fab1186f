// Reading a module file whole, for the player: bounded, and every failure told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// Far above any tracker module; a longer file, or an endless one such as a device, is refused.
constexpr uint64_t MaxModuleBytes = uint64_t{64} << 20;

// The whole file. False, with what went wrong and the file's name in *error, when it cannot
// be opened or read or is longer than MaxModuleBytes.
bool ReadModuleFile(const char* fileName, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace orvik
