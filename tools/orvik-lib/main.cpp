// orvik-lib: builds, lists, extracts and checks data library files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/data.h"
#include "tool_usage.h"

namespace {

using orvik::Failed, orvik::Ok;

const char* const Usage =
    "usage: orvik-lib create LIB\n"
    "       orvik-lib add LIB FILE...\n"
    "       orvik-lib list LIB\n"
    "       orvik-lib extract LIB NAME... [--to DIR]\n"
    "       orvik-lib check LIB\n"
    "\n"
    "  create   start a new, empty library (an existing file is emptied)\n"
    "  add      append each FILE as an entry named after its last path component\n"
    "  list     one line per entry: name, size and data offset, separated by tabs\n"
    "  extract  write each named entry as a file into DIR (default: the current folder)\n"
    "  check    verify the magic, every entry's data offset and that the entries end\n"
    "           exactly at the end of the file\n";

int UsageError(const std::string& what) {
  return orvik::ToolUsageError("orvik-lib", Usage, what);
}

int Fail(const std::string& lib, const char* message) {
  std::fprintf(stderr, "orvik-lib: %s: %s\n", lib.c_str(), message);
  return Failed;
}

bool Open(orvik::DataLibrary* library, const std::string& lib, bool readOnly) {
  orvik::LibraryOpen(library, lib.c_str(), 0, 0, readOnly);
  if (!library->stream) std::fprintf(stderr, "orvik-lib: %s\n", orvik::DataError());
  return library->stream != nullptr;
}

int Create(const std::string& lib) {
  orvik::DataLibrary library{};
  orvik::LibraryOpen(&library, lib.c_str(), 1, 0);
  const bool ok = library.stream && std::ferror(library.stream) == 0;
  orvik::LibraryClose(&library);
  if (!ok) {
    std::fprintf(stderr, "orvik-lib: %s\n", orvik::DataError());
    return Failed;
  }
  return Ok;
}

int Add(const std::string& lib, const std::vector<std::string>& files) {
  orvik::DataLibrary library{};
  if (!Open(&library, lib, false)) return Failed;
  int status = Ok;
  for (const std::string& file : files) {
    if (!orvik::LibraryAddFile(&library, file.c_str())) {
      status = Fail(lib, orvik::DataError());
      break;
    }
  }
  orvik::LibraryClose(&library);
  return status;
}

// Walks the entries as the library does, from the first header on; `visit` sees each one
// with the position of its header. Returns the position after the last entry, or -1 after
// reporting a header cut off by the end of the file.
template <typename Visit>
long long Walk(orvik::DataLibrary* library, const std::string& lib, Visit visit) {
  long long position = orvik::LibraryHeaderBytes;
  for (unsigned i = 0; i < library->entryCount; ++i) {
    orvik::LibraryEntry entry;
    if (std::fseek(library->stream, static_cast<long>(position), SEEK_SET) != 0 ||
        !orvik::ReadEntryHeader(library->stream, &entry)) {
      const std::string message =
          "entry " + std::to_string(i + 1) + " of " + std::to_string(library->entryCount) +
          ": the file ends inside its header at offset " + std::to_string(position);
      Fail(lib, message.c_str());
      return -1;
    }
    if (!visit(i, position, entry)) return -1;
    position = static_cast<long long>(entry.dataOffset) + entry.size;
  }
  return position;
}

int List(const std::string& lib) {
  orvik::DataLibrary library{};
  if (!Open(&library, lib, true)) return Failed;
  const long long end = Walk(&library, lib, [](unsigned, long long, const orvik::LibraryEntry& e) {
    std::printf("%s\t%u\t%u\n", e.name, e.size, e.dataOffset);
    return true;
  });
  orvik::LibraryClose(&library);
  return end < 0 ? Failed : Ok;
}

int Check(const std::string& lib) {
  orvik::DataLibrary library{};
  if (!Open(&library, lib, true)) return Failed;
  std::fseek(library.stream, 0, SEEK_END);
  const long long fileSize = std::ftell(library.stream);
  int status = Ok;
  if (fileSize < orvik::LibraryHeaderBytes) {
    status = Fail(lib, "shorter than the 10-byte library header");
  } else if (std::memcmp(library.magic, orvik::LibraryMagic, sizeof orvik::LibraryMagic) != 0) {
    status = Fail(lib, "not a data library (wrong magic)");
  } else {
    const long long end =
        Walk(&library, lib, [&](unsigned i, long long position, const orvik::LibraryEntry& e) {
          const std::string which = "entry " + std::to_string(i + 1) + " \"" + e.name + "\"";
          if (e.dataOffset != position + orvik::EntryHeaderBytes) {
            Fail(lib, (which + ": data offset " + std::to_string(e.dataOffset) + ", expected " +
                       std::to_string(position + orvik::EntryHeaderBytes))
                          .c_str());
            return false;
          }
          if (static_cast<long long>(e.dataOffset) + e.size > fileSize) {
            Fail(lib,
                 (which + ": its " + std::to_string(e.size) + " bytes run past the end of the file")
                     .c_str());
            return false;
          }
          return true;
        });
    if (end < 0) {
      status = Failed;
    } else if (end != fileSize) {
      status = Fail(lib, (std::to_string(fileSize - end) + " bytes after the last of " +
                          std::to_string(library.entryCount) + " entries")
                             .c_str());
    } else {
      std::printf("%s: ok, %u entries, %lld bytes\n", lib.c_str(), unsigned{library.entryCount},
                  fileSize);
    }
  }
  orvik::LibraryClose(&library);
  return status;
}

int Extract(const std::string& lib, const std::vector<std::string>& names, const char* dir) {
  orvik::DataLibrary library{};
  if (!Open(&library, lib, true)) return Failed;
  int status = Ok;
  for (const std::string& name : names) {
    if (!orvik::LibraryExtract(&library, name.c_str(), dir)) {
      status = Fail(lib, orvik::DataError());
      break;
    }
  }
  orvik::LibraryClose(&library);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  const char* targetDir = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return Ok;
    }
    if (arg == "--to") {
      if (++i == argc) return UsageError("--to needs a folder");
      targetDir = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() < 2) return UsageError("a command and a library file are needed");
  const std::string command = args[0], lib = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (targetDir && command != "extract") return UsageError("--to belongs to extract");
  if (command == "create" || command == "list" || command == "check") {
    if (!rest.empty()) return UsageError("too many arguments for " + command);
    return command == "create" ? Create(lib) : command == "list" ? List(lib) : Check(lib);
  }
  if (command == "add" || command == "extract") {
    if (rest.empty()) return UsageError("nothing to " + command);
    return command == "add" ? Add(lib, rest) : Extract(lib, rest, targetDir);
  }
  return UsageError("unknown command " + command);
}
