#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/byte_order.h"
#include "data/data.h"
#include "data/data_error.h"
#include "data/output_file.h"
#include "platform/host_files.h"
#include "platform/program.h"

namespace orvik {

namespace {

constexpr size_t CopyBlock = 1024;

bool SeekTo(std::FILE* stream, uint64_t position) {
  return position <= static_cast<uint64_t>(LONG_MAX) &&
         std::fseek(stream, static_cast<long>(position), SEEK_SET) == 0;
}

// The stream's length; its position is left at the end. -1 when it cannot tell.
int64_t FileSize(std::FILE* stream) {
  return std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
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

// Entry names become file names on extraction: only a plain name in the target folder, and
// one that Windows keeps as it stands, since a library made here may be unpacked there.
// Returns why a name is refused, or null for a plain name.
const char* WhyNotPlain(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    return "it names no file";
  if (std::strpbrk(name, "/\\")) return "it holds a path separator";
  if (std::strchr(name, ':')) return "Windows reads a colon as a drive or a stream of another file";
  const char last = name[std::strlen(name) - 1];
  if (last == '.' || last == ' ') return "Windows drops a dot or a space at the end of a name";
  // Devices, whatever the case and the extension, and spaces before the extension.
  std::string base(name, std::strcspn(name, "."));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : devices)
    if (base == device) return "Windows reserves the name for a device";
  // COM0 to COM9 and LPT0 to LPT9, and with the superscript digits 1 to 3 in UTF-8.
  if (base.starts_with("COM") || base.starts_with("LPT")) {
    const std::string number = base.substr(3);
    if ((number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
        number == "\xC2\xB2" || number == "\xC2\xB3")
      return "Windows reserves the name for a device";
  }
  return nullptr;
}

// Cuts the library's file to `length` bytes.
bool CutFile(DataLibrary* library, uint64_t length) {
  if (std::fflush(library->stream) != 0) return false;
  std::error_code ec;
  std::filesystem::resize_file(Utf8Path(library->fileName), length, ec);
  return !ec;
}

// Puts the file back as it was before a failed add. The stream is closed before the file is
// cut, so no byte of the entry still in its buffer can reach the file afterwards.
const char* RestoreLibrary(DataLibrary* library, uint64_t length) {
  std::fclose(library->stream);
  library->stream = nullptr;
  std::error_code ec;
  std::filesystem::resize_file(Utf8Path(library->fileName), length, ec);
  library->stream = std::fopen(library->fileName.c_str(), "rb+");
  // The header goes back too, in case the raised count reached the file.
  const bool restored =
      !ec && library->stream && WriteHeader(library) && std::fflush(library->stream) == 0;
  return restored ? "the library is left as it was"
                  : "the library could not be put back as it was (check it)";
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
  library->fileName = fileName;
  if (create == 0) {
    std::memset(library->magic, 0, sizeof library->magic);
    library->entryCount = 0;
    // Only a regular file: a pipe or a device would hold the open or the reads for ever.
    std::string why;
    library->stream = OpenRegularFile(fileName, readOnly ? "rb" : "rb+", &why);
    if (!library->stream) {
      SetDataError("%s: cannot open%s: %s", fileName, readOnly ? "" : " for update", why.c_str());
      return;
    }
    // Neither the magic nor the length is checked here (the check tool does that); a
    // short file leaves the missing header bytes zero.
    uint8_t header[LibraryHeaderBytes] = {};
    if (SeekTo(library->stream, baseOffset))
      (void)std::fread(header, 1, sizeof header, library->stream);
    // A file that cannot be read (a disk's fault) is no library either.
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

bool LibraryEntryWhole(DataLibrary* library, const char* entryName, uint32_t bytes) {
  LibraryEntry entry;
  if (!FindEntry(library, entryName, &entry)) return false;
  const long start = std::ftell(library->stream);
  const int64_t fileSize = FileSize(library->stream);
  return start >= 0 && SeekTo(library->stream, uint64_t(start)) && entry.size >= bytes &&
         fileSize - start >= int64_t{entry.size};
}

bool LibraryEntriesEnd(DataLibrary* library, uint64_t* end) {
  if (!library->stream) return SetDataError("library is not open");
  const char* lib = library->fileName.c_str();
  const int64_t fileSize = FileSize(library->stream);
  if (fileSize < 0) return SetDataError("%s: cannot find the file's size", lib);
  uint64_t position = uint64_t{library->baseOffset} + LibraryHeaderBytes;
  for (uint32_t i = 0; i < library->entryCount; ++i) {
    LibraryEntry entry;
    if (!SeekTo(library->stream, position) || !ReadEntryHeader(library->stream, &entry))
      return SetDataError("%s: entry %u of %u: the file ends inside its header", lib, i + 1,
                          unsigned{library->entryCount});
    const uint64_t expected = position - library->baseOffset + EntryHeaderBytes;
    if (entry.dataOffset != expected)
      return SetDataError("%s: entry %u of %u: data offset %u, expected %llu", lib, i + 1,
                          unsigned{library->entryCount}, entry.dataOffset,
                          static_cast<unsigned long long>(expected));
    position = uint64_t{library->baseOffset} + entry.dataOffset + entry.size;
    if (position > static_cast<uint64_t>(fileSize))
      return SetDataError("%s: entry %u of %u: its %u bytes run past the end of the file", lib,
                          i + 1, unsigned{library->entryCount}, entry.size);
  }
  *end = position;
  return true;
}

bool LibraryHeaderIsValid(DataLibrary* library) {
  const char* lib = library->fileName.c_str();
  if (!library->stream) return SetDataError("library is not open");
  const int64_t fileSize = FileSize(library->stream);
  if (fileSize < int64_t{library->baseOffset} + LibraryHeaderBytes)
    return SetDataError("%s: shorter than the 10-byte library header; not a data library", lib);
  if (std::memcmp(library->magic, LibraryMagic, sizeof LibraryMagic) != 0)
    return SetDataError("%s: not a data library (wrong magic)", lib);
  return true;
}

bool LibraryAddFile(DataLibrary* library, const char* sourcePath,
                    const volatile std::sig_atomic_t* stop) {
  // Nothing is written, nor cut, in a file that is not a library.
  if (!LibraryHeaderIsValid(library)) {
    const std::string why = DataError();
    return SetDataError("%s; %s not added", why.c_str(), sourcePath);
  }
  if (library->entryCount == MaxLibraryEntries)
    return SetDataError("library is full (%u entries)", unsigned{MaxLibraryEntries});

  // The entry is named after the last path component, whichever separator the path uses.
  const char* name = sourcePath;
  for (const char* p = sourcePath; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  if (*name == '\0') return SetDataError("%s: no file name in the path", sourcePath);

  std::string notOpened;
  std::FILE* source = OpenRegularFile(sourcePath, "rb", &notOpened);
  if (!source) return SetDataError("%s: cannot open: %s", sourcePath, notOpened.c_str());
  const int64_t sourceSize = FileSize(source);
  if (sourceSize < 0 || std::fseek(source, 0, SEEK_SET) != 0) {
    std::fclose(source);
    return SetDataError("%s: cannot find the file's size", sourcePath);
  }
  if (static_cast<uint64_t>(sourceSize) > UINT32_MAX) {
    std::fclose(source);
    return SetDataError("%s: larger than 4 GiB", sourcePath);
  }
  uint64_t end = 0;
  if (!LibraryEntriesEnd(library, &end)) {
    std::fclose(source);
    const std::string why = DataError();
    return SetDataError("%s; %s not added", why.c_str(), sourcePath);
  }
  const uint64_t dataOffset = end + EntryHeaderBytes - library->baseOffset;
  if (dataOffset > UINT32_MAX) {
    std::fclose(source);
    return SetDataError("no room for another entry (offsets would pass 4 GiB)");
  }

  // From here on a failure cuts the file back to `end`: what it says, and the system's reason.
  const char* fault = nullptr;
  int reason = 0;
  auto failed = [&](const char* what, bool withReason) {
    fault = what;
    reason = withReason ? errno : 0;
  };
  std::FILE* out = library->stream;
  // Bytes past the last counted entry are what a stopped add left: the new entry replaces them.
  if (FileSize(out) > static_cast<int64_t>(end) && !CutFile(library, end))
    failed("cannot cut the bytes after the last entry", true);
  if (!fault && !SeekTo(out, end)) failed("cannot seek to the end of the entries", true);

  uint8_t header[EntryHeaderBytes] = {};
  std::strncpy(reinterpret_cast<char*>(header), name, 255);
  WriteLE32(header + 256, static_cast<uint32_t>(sourceSize));
  WriteLE32(header + 260, static_cast<uint32_t>(dataOffset));
  if (!fault && std::fwrite(header, 1, sizeof header, out) != sizeof header)
    failed("write failed", true);

  // Exactly the size recorded in the header is copied, so a source that grows while it is
  // read (the library itself, for one) cannot make the copy run on.
  uint8_t block[CopyBlock];
  uint64_t left = static_cast<uint64_t>(sourceSize);
  while (!fault && left > 0) {
    if (stop && *stop) {
      failed("interrupted", false);
      break;
    }
    const size_t want = left < CopyBlock ? static_cast<size_t>(left) : CopyBlock;
    const size_t got = std::fread(block, 1, want, source);
    if (got != want) {
      if (std::ferror(source))
        failed("read failed", true);
      else
        failed("the file shrank while it was copied", false);
    } else if (std::fwrite(block, 1, got, out) != got) {
      failed("write failed", true);
    }
    left -= got;
  }
  std::fclose(source);

  // The whole entry reaches the disk before the count that takes it in, so a process
  // killed or a power cut at any point leaves the library as it was or with the entry,
  // and at most a tail that the next add cuts.
  if (!fault && !SyncStream(out)) failed("write failed", true);
  if (!fault && stop && *stop) failed("interrupted", false);
  const uint16_t oldCount = library->entryCount;
  if (!fault) {
    ++library->entryCount;
    if (!WriteHeader(library) || !SyncStream(out)) failed("write failed", true);
  }
  if (!fault) return true;

  library->entryCount = oldCount;
  const std::string why = reason != 0 ? std::string(": ") + std::strerror(reason) : "";
  const char* outcome = RestoreLibrary(library, end);
  return SetDataError("%s: %s%s; %s", sourcePath, fault, why.c_str(), outcome);
}

bool LibraryExtract(DataLibrary* library, const char* entryName, const char* targetDir,
                    const volatile std::sig_atomic_t* stop) {
  if (const char* why = WhyNotPlain(entryName))
    return SetDataError("entry name \"%s\" is not a plain file name (%s); not extracted", entryName,
                        why);
  LibraryEntry entry;
  if (!FindEntry(library, entryName, &entry)) return false;

  std::string path = entryName;
  if (targetDir && *targetDir) {
    path = targetDir;
    if (path.back() != '/') path += '/';
    path += entryName;
  }
  // A link already in the folder would take the entry outside it.
  OutputFile out;
  if (!OutputFileOpen(&out, path, LinkTarget::Refuse)) return false;

  uint8_t block[CopyBlock];
  uint32_t left = entry.size;
  bool written = true;
  while (left > 0 && written && !(stop && *stop)) {
    const size_t want = left < CopyBlock ? left : CopyBlock;
    const size_t got = std::fread(block, 1, want, library->stream);
    if (got == 0) break;
    written = std::fwrite(block, 1, got, out.stream) == got;
    left -= static_cast<uint32_t>(got);
  }
  if (!written) {
    SetDataError("%s: write failed: %s", path.c_str(), std::strerror(errno));
  } else if (stop && *stop) {
    SetDataError("%s: interrupted; not written", path.c_str());
  } else if (left > 0) {
    SetDataError("entry \"%s\" ends %u bytes short of its size; %s is not written", entryName, left,
                 path.c_str());
  }
  return OutputFileFinish(&out, written && left == 0);
}

}  // namespace orvik
