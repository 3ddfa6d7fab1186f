// A fresh folder under the system's temporary directory for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Owns its folder: pass it by reference, because a destroyed copy would delete the folder under
// the original.
struct ScratchDir {
  std::filesystem::path path;

  ScratchDir() {
    std::random_device seed;
    path = std::filesystem::temp_directory_path() /
           ("orvik-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    // The error_code overloads keep the destructor from throwing. Owner permissions are added back
    // first, since a folder without them could not be emptied.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }

  std::string File(const std::string& name) const { return (path / name).string(); }

  // The stream closes on return, so the caller gets the path of a fully flushed file.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return File(name);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
};

// A file that cannot be opened reads as empty.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A temporary binary stream holding the given bytes, positioned at the start.
inline std::FILE* StreamOf(const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::tmpfile();
  // An empty vector may have a null data pointer, so it is not passed to fwrite.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Besides moving to the start, this is the repositioning that C requires between writing and
  // reading the same stream.
  std::rewind(f);
  return f;
}
