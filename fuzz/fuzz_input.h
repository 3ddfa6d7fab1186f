// Helpers shared by the fuzz targets: the input as a stream or as a scratch file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A read-only stream over the input bytes; null for empty input.
inline std::FILE* InputStream(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

// A folder of this process's own for scratch files, created once.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    // Memory-backed when the host has it: the library target writes files on every run.
    char name[] = "/dev/shm/orvik-fuzz-XXXXXX";
    if (access("/dev/shm", W_OK) != 0) std::memcpy(name, "/tmp/orvik-fuzz-XXXXXX", 23);
    const char* made = mkdtemp(name);
    if (!made) std::abort();
    return std::string(made);
  }();
  return folder;
}

// Writes the input to a scratch file and returns its path.
inline std::string InputFile(const uint8_t* data, size_t size, const char* name) {
  const std::string path = ScratchFolder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}
