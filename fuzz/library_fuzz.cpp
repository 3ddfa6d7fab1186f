// The library walk, extraction and appending on arbitrary library files.
#include <cstring>

#include "data/data.h"
#include "fuzz_input.h"
#include "parts/library_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string lib = InputFile(data, size, "fuzz.dat");
  const uint32_t base = size > 0 ? data[0] % 32 : 0;

  orvik::DataLibrary library{};
  orvik::LibraryOpen(&library, lib.c_str(), 0, base, true);
  if (!library.stream) return 0;
  orvik::LibrarySeek(&library, veyrun::EntryOf(veyrun::EntryId::Mesh).name);
  orvik::LibrarySeek(&library, "");
  orvik::LibraryExtract(&library, "x", ScratchFolder().c_str());
  orvik::LibraryExtract(&library, "../x", ScratchFolder().c_str());
  orvik::LibraryClose(&library);

  // Appending to a damaged library must not run on or corrupt memory either.
  static const std::string source = InputFile(reinterpret_cast<const uint8_t*>("abc"), 3, "src");
  orvik::LibraryOpen(&library, lib.c_str(), 0, base);
  if (!library.stream) return 0;
  orvik::LibraryAddFile(&library, source.c_str());
  orvik::LibrarySeek(&library, "src");
  orvik::LibraryClose(&library);
  return 0;
}
