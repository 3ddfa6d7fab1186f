#include "music/module_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host_files.h"

namespace orvik {

bool ReadModuleFile(const char* fileName, std::vector<uint8_t>* bytes, std::string* error) {
  const std::string name = fileName ? fileName : "(no name)";
  // Only a regular file: a pipe with no writer would hold the start for ever.
  std::string why;
  std::FILE* file = fileName ? OpenRegularFile(fileName, "rb", &why) : nullptr;
  if (!file) {
    *error = name + ": cannot open" + (fileName ? ": " + why : "");
    return false;
  }
  bytes->clear();
  // One byte past the limit tells a file that is too long from one that just fits.
  uint8_t block[1 << 16];
  while (bytes->size() <= MaxModuleBytes) {
    const size_t got = std::fread(block, 1, sizeof block, file);
    bytes->insert(bytes->end(), block, block + got);
    if (got < sizeof block) break;
  }
  const int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError != 0) {
    *error = name + ": cannot read: " + std::strerror(readError);
  } else if (bytes->size() > MaxModuleBytes) {
    *error = name + ": longer than " + std::to_string(MaxModuleBytes >> 20) +
             " MB, far more than any module holds";
  } else {
    return true;
  }
  bytes->clear();
  return false;
}

}  // namespace orvik
