// Writes the program's bitmap and icon as a C++ source file of pixel arrays.
#pragma once

#include <string>

namespace veyrun {

bool WriteResources(const std::string& path, std::string* error);

}  // namespace veyrun
