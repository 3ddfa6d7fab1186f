#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "data/byte_order.h"
#include "data/data.h"
#include "data/data_error.h"

namespace orvik {

namespace {

constexpr size_t CopyBlock = 1024;

bool SeekTo(std::FILE* stream, uint64_t position) {
  return position <= static_cast<uint64_t>(LONG_MAX) &&
         std::fseek(stream, static_cast<long>(position), SEEK_SET) == 0;
}

bool WriteHeader(DataLibrary* library) {
  uint8_t header[LibraryHeaderBytes];
  std::memcpy(header, library->magic, 8);
  WriteLE16(header + 8, library->entryCount);
  return SeekTo(library->stream, library->baseOffset) &&
         std::fwrite(header, 1, sizeof header, library->stream) == sizeof header;
}

bool NameIs(const LibraryEntry& entry, const char* name) {
  return std::strcmp(entry.name, name) == 0;
}

// Walks the entries from the first; on a match the stream stands at its first data byte.
bool FindEntry(DataLibrary* library, const char* name, LibraryEntry* found) {
  if (!library->stream) return SetDataError("library is not open");
  if (!SeekTo(library->stream, uint64_t{library->baseOffset} + LibraryHeaderBytes))
    return SetDataError("cannot seek to the first entry");
  for (uint32_t i = 0; i < library->entryCount; ++i) {
    // A count larger than the file ends the walk at the end of the file.
    if (!ReadEntryHeader(library->stream, found)) break;
    if (NameIs(*found, name)) return true;
    const uint64_t next = uint64_t{library->baseOffset} + found->dataOffset + found->size;
    if (!SeekTo(library->stream, next)) break;
  }
  return SetDataError("no entry \"%s\"", name);
}

// Entry names become file names on extraction: only a plain name in the target folder.
bool IsPlainName(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  if (std::strpbrk(name, "/\\")) return false;
  const bool drivePrefix = ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':';
  return !drivePrefix;
}

}  // namespace

bool ReadEntryHeader(std::FILE* stream, LibraryEntry* entry) {
  uint8_t header[EntryHeaderBytes];
  if (std::fread(header, 1, sizeof header, stream) != sizeof header) return false;
  std::memcpy(entry->name, header, 256);
  entry->name[256] = '\0';
  entry->size = ReadLE32(header + 256);
  entry->dataOffset = ReadLE32(header + 260);
  return true;
}

void LibraryOpen(DataLibrary* library, const char* fileName, int32_t create, uint32_t baseOffset,
                 bool readOnly) {
  library->baseOffset = baseOffset;
  library->entrySize = 0;
  if (create == 0) {
    std::memset(library->magic, 0, sizeof library->magic);
    library->entryCount = 0;
    library->stream = std::fopen(fileName, readOnly ? "rb" : "rb+");
    if (!library->stream) {
      SetDataError("%s: cannot open%s: %s", fileName, readOnly ? "" : " for update",
                   std::strerror(errno));
      return;
    }
    // Neither the magic nor the length is checked here (the check tool does that); a
    // short file leaves the missing header bytes zero.
    uint8_t header[LibraryHeaderBytes] = {};
    if (SeekTo(library->stream, baseOffset))
      (void)std::fread(header, 1, sizeof header, library->stream);
    // A folder opens for reading but cannot be read: that is no library.
    if (std::ferror(library->stream)) {
      SetDataError("%s: cannot read: %s", fileName, std::strerror(errno));
      LibraryClose(library);
      return;
    }
    std::memcpy(library->magic, header, 8);
    library->entryCount = ReadLE16(header + 8);
    return;
  }
  std::memcpy(library->magic, LibraryMagic, sizeof LibraryMagic);
  library->entryCount = 0;
  library->stream = std::fopen(fileName, baseOffset == 0 ? "wb+" : "rb+");
  if (!library->stream) {
    SetDataError("%s: cannot create: %s", fileName, std::strerror(errno));
    return;
  }
  if (!WriteHeader(library) || std::fflush(library->stream) != 0)
    SetDataError("%s: cannot write the library header: %s", fileName, std::strerror(errno));
}

void LibraryClose(DataLibrary* library) {
  if (!library->stream) return;
  std::fclose(library->stream);
  library->stream = nullptr;
}

bool LibrarySeek(DataLibrary* library, const char* entryName) {
  LibraryEntry entry;
  library->entrySize = 0;
  if (!FindEntry(library, entryName, &entry)) return false;
  library->entrySize = entry.size;
  return true;
}

bool LibraryAddFile(DataLibrary* library, const char* sourcePath) {
  if (!library->stream) return SetDataError("library is not open");
  if (library->entryCount == MaxLibraryEntries)
    return SetDataError("library is full (%u entries)", unsigned{MaxLibraryEntries});

  // The entry is named after the last path component, whichever separator the path uses.
  const char* name = sourcePath;
  for (const char* p = sourcePath; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  if (*name == '\0') return SetDataError("%s: no file name in the path", sourcePath);

  std::FILE* source = std::fopen(sourcePath, "rb");
  if (!source) return SetDataError("%s: cannot open: %s", sourcePath, std::strerror(errno));
  long sourceSize = -1;
  if (std::fseek(source, 0, SEEK_END) == 0) sourceSize = std::ftell(source);
  if (sourceSize < 0 || std::fseek(source, 0, SEEK_SET) != 0) {
    std::fclose(source);
    return SetDataError("%s: cannot find the file's size", sourcePath);
  }
  if (static_cast<uint64_t>(sourceSize) > UINT32_MAX) {
    std::fclose(source);
    return SetDataError("%s: larger than 4 GiB", sourcePath);
  }

  std::FILE* out = library->stream;
  long end = -1;
  if (std::fseek(out, 0, SEEK_END) == 0) end = std::ftell(out);
  const uint64_t dataOffset = static_cast<uint64_t>(end) + EntryHeaderBytes - library->baseOffset;
  if (end < 0 || static_cast<uint64_t>(end) < library->baseOffset || dataOffset > UINT32_MAX) {
    std::fclose(source);
    return SetDataError("no room for another entry (offsets would pass 4 GiB)");
  }

  uint8_t header[EntryHeaderBytes] = {};
  std::strncpy(reinterpret_cast<char*>(header), name, 255);
  WriteLE32(header + 256, static_cast<uint32_t>(sourceSize));
  WriteLE32(header + 260, static_cast<uint32_t>(dataOffset));
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;

  // Exactly the size recorded in the header is copied, so a source that grows while it is
  // read (the library itself, for one) cannot make the copy run on.
  uint8_t block[CopyBlock];
  uint64_t left = static_cast<uint64_t>(sourceSize);
  while (ok && left > 0) {
    const size_t want = left < CopyBlock ? static_cast<size_t>(left) : CopyBlock;
    const size_t got = std::fread(block, 1, want, source);
    if (got != want) {
      std::fclose(source);
      return SetDataError("%s: read failed or file shrank while copying", sourcePath);
    }
    ok = std::fwrite(block, 1, got, out) == got;
    left -= got;
  }
  std::fclose(source);

  // The count goes up only once the entry is complete.
  if (ok) {
    ++library->entryCount;
    ok = WriteHeader(library) && std::fflush(out) == 0;
    if (!ok) --library->entryCount;
  }
  if (!ok)
    return SetDataError("write failed while adding %s: %s", sourcePath, std::strerror(errno));
  return true;
}

bool LibraryExtract(DataLibrary* library, const char* entryName, const char* targetDir) {
  if (!IsPlainName(entryName))
    return SetDataError("entry name \"%s\" is not a plain file name; not extracted", entryName);
  LibraryEntry entry;
  if (!FindEntry(library, entryName, &entry)) return false;

  std::string path = entryName;
  if (targetDir && *targetDir) {
    path = targetDir;
    if (path.back() != '/') path += '/';
    path += entryName;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return SetDataError("%s: cannot create: %s", path.c_str(), std::strerror(errno));

  uint8_t block[CopyBlock];
  uint32_t left = entry.size;
  bool written = true;
  while (left > 0 && written) {
    const size_t want = left < CopyBlock ? left : CopyBlock;
    const size_t got = std::fread(block, 1, want, library->stream);
    if (got == 0) break;
    written = std::fwrite(block, 1, got, out) == got;
    left -= static_cast<uint32_t>(got);
  }
  written = std::fclose(out) == 0 && written;
  if (!written) return SetDataError("%s: write failed: %s", path.c_str(), std::strerror(errno));
  if (left > 0)
    return SetDataError("entry \"%s\" ends %u bytes short of its size; %s is short", entryName,
                        left, path.c_str());
  return true;
}

}  // namespace orvik
