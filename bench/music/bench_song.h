// The music benchmarks' songs are written by code into the temporary folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "xm/xm_writer.h"

namespace orvik {

// Saves the module as name in the temporary folder; its path.
inline std::string SaveBenchSong(const XmModule& module, const char* name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::string error;
  if (!SaveXm(module, path.c_str(), &error)) std::fprintf(stderr, "%s\n", error.c_str());
  return path;
}

}  // namespace orvik
