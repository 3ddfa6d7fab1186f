// orvik-lib: builds, lists, extracts and checks data library files.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data.h"
#include "platform/host_files.h"
#include "platform/program.h"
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
    "  list     one line per entry: name, size and data offset, separated by tabs;\n"
    "           control characters and backslashes in names are shown as \\t, \\xHH, \\\\\n"
    "  extract  write each named entry as a file into DIR (default: the current folder)\n"
    "  check    verify the magic, every entry's data offset and that the entries end\n"
    "           exactly at the end of the file\n"
    "\n"
    "  --       everything after it is a file or entry name, even when it starts with -\n";

int UsageError(const std::string& what) {
  return orvik::ToolUsageError("orvik-lib", Usage, what);
}

// Returns Failed so that a caller can report and set its status in one expression.
int Fail(const std::string& lib, const char* message) {
  std::fprintf(stderr, "orvik-lib: %s: %s\n", lib.c_str(), message);
  return Failed;
}

// A name as the terminal should show it: printable characters and well-formed UTF-8 as
// they are, everything else escaped, so a name can neither move the cursor nor break the
// tab-separated columns.
std::string Shown(const char* name) {
  std::string shown;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  while (*p) {
    const unsigned c = *p;
    // Zero means that the byte at p must be escaped.
    size_t length = 0;  // bytes of a well-formed, printable UTF-8 sequence starting here
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      // The backslash is left out here and doubled below, so a name that really contains \x41
      // cannot be mistaken for an escaped byte.
      length = 1;
    } else if (c >= 0xC2 && c <= 0xF4) {
      // The lead byte gives the sequence length. 0xC0 and 0xC1 could only start overlong forms,
      // and bytes above 0xF4 only codes past 0x10FFFF, so the range test has already refused them.
      const size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
      // and 0x07 for four.
      uint32_t code = c & (0x7F >> need);
      size_t i = 1;
      // The terminating zero is not a continuation byte, so a sequence cut off by the end of the
      // name stops the loop there. For E2 82 AC, code goes from 0x2 to 0x82 to 0x20AC.
      for (; i < need && (p[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (p[i] & 0x3F);
      // Indexed by sequence length, this refuses overlong forms: E0 80 80 decodes to 0, below the
      // 0x800 that three bytes must reach. Surrogates are refused as well.
      const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
      const bool wellFormed = i == need && code >= smallest[need] && code <= 0x10FFFF &&
                              !(code >= 0xD800 && code <= 0xDFFF);
      if (wellFormed && code >= 0xA0) length = need;  // 0x80 to 0x9F are control characters
    }
    if (length > 0) {
      shown.append(reinterpret_cast<const char*>(p), length);
      p += length;
      continue;
    }
    const char* named = c == '\\'   ? "\\\\"
                        : c == '\t' ? "\\t"
                        : c == '\n' ? "\\n"
                        : c == '\r' ? "\\r"
                                    : nullptr;
    // Room for the backslash, the x, two digits and the terminator; c comes from one byte, so two
    // digits are enough.
    char hex[5];
    if (!named) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      named = hex;
    }
    shown += named;
    // Only one byte is consumed after an escape, so the bytes behind a bad lead byte are judged
    // afresh: C3 followed by the letter A is shown as \xC3A.
    ++p;
  }
  return shown;
}

// Leaves the stream at its end, so whoever reads next must seek first. A failed seek or tell gives
// -1.
int64_t FileSize(std::FILE* stream) {
  return std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
}

// Bytes after the last counted entry, or -1 when the entries themselves are broken.
int64_t Tail(orvik::DataLibrary* library) {
  uint64_t end = 0;
  if (!orvik::LibraryEntriesEnd(library, &end)) return -1;
  // Signed arithmetic, so that a size below the end of the entries gives a negative number instead
  // of wrapping. With entries ending at 500 in a file of 520 bytes the result is 20.
  return FileSize(library->stream) - static_cast<int64_t>(end);
}

// The signal that asked the tool to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the number, which is all a handler may portably do here; Add acts on it in normal
// code.
void OnStopSignal(int number) {
  stopSignal = number;
}

// Opens a library that must be one (its magic and its whole header), for the commands that
// read or add to it.
bool Open(orvik::DataLibrary* library, const std::string& lib, bool readOnly) {
  orvik::LibraryOpen(library, lib.c_str(), 0, 0, readOnly);
  if (library->stream && !orvik::LibraryHeaderIsValid(library)) orvik::LibraryClose(library);
  if (!library->stream) std::fprintf(stderr, "orvik-lib: %s\n", orvik::DataError());
  return library->stream != nullptr;
}

// Holds the lock that makes the writers of one library take turns, waiting (with a word
// on standard error) while another has it. False after saying why, or at a stop signal.
bool Lock(const std::string& lib, orvik::FileLock* lock) {
  std::string why;
  bool busy = false;
  if (orvik::LockFile(lib, false, lock, &busy, &why)) return true;
  if (busy) {
    std::fprintf(stderr, "orvik-lib: %s: another orvik-lib is writing it; waiting\n", lib.c_str());
    if (orvik::LockFile(lib, true, lock, &busy, &why)) return true;
  }
  if (stopSignal == 0) Fail(lib, ("cannot lock it: " + why).c_str());
  return false;
}

// Ends the tool by the signal that stopped it, if one came.
void EndIfStopped() {
  if (stopSignal != 0) orvik::EndBySignal(stopSignal);
}

int Create(const std::string& lib) {
  // An existing file is emptied only once no other writer has it.
  orvik::FileLock lock;
  std::error_code missing;
  const bool exists = std::filesystem::exists(orvik::Utf8Path(lib), missing);
  if (exists && !Lock(lib, &lock)) {
    EndIfStopped();
    return Failed;
  }
  orvik::DataLibrary library{};
  orvik::LibraryOpen(&library, lib.c_str(), 1, 0);
  const bool ok = library.stream && orvik::SyncStream(library.stream);
  orvik::LibraryClose(&library);
  orvik::UnlockFile(&lock);
  if (!ok) {
    std::fprintf(stderr, "orvik-lib: %s\n", orvik::DataError());
    return Failed;
  }
  return Ok;
}

// Every file can be added: a regular file that can be read, of at most 4 GiB. Checked for
// all of them before the first is added, so a bad one leaves the library as it was.
bool CanAdd(const std::string& lib, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::string why;
    std::FILE* source = orvik::OpenRegularFile(file, "rb", &why);
    if (source == nullptr) {
      Fail(lib, (file + ": cannot open: " + why + "; nothing added").c_str());
      return false;
    }
    const int64_t size = FileSize(source);
    std::fclose(source);
    if (size < 0 || static_cast<uint64_t>(size) > UINT32_MAX) {
      Fail(lib, (file + ": larger than 4 GiB; nothing added").c_str());
      return false;
    }
  }
  return true;
}

int Add(const std::string& lib, const std::vector<std::string>& files) {
  if (!CanAdd(lib, files)) return Failed;
  // The lock first: the header is read only once no other add can change it.
  orvik::FileLock lock;
  orvik::DataLibrary library{};
  if (!Lock(lib, &lock) || !Open(&library, lib, false)) {
    orvik::UnlockFile(&lock);
    EndIfStopped();
    return Failed;
  }
  // An interrupt or a kill ends the entry being added with the library as it was; the tool
  // then ends by that signal, as a shell expects of it.
  const int64_t tail = Tail(&library);
  int status = Ok;
  for (const std::string& file : files) {
    if (!orvik::LibraryAddFile(&library, file.c_str(), &stopSignal)) {
      status = Fail(lib, orvik::DataError());
      break;
    }
  }
  if (tail > 0 && library.stream && Tail(&library) == 0)
    std::fprintf(stderr,
                 "orvik-lib: %s: cut the %lld bytes after the last entry that an add which did "
                 "not finish had left\n",
                 lib.c_str(), static_cast<long long>(tail));
  orvik::LibraryClose(&library);
  orvik::UnlockFile(&lock);
  EndIfStopped();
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
    // Seeks for every entry, since reading a header leaves the stream at the wrong place for the
    // next one.
    if (std::fseek(library->stream, static_cast<long>(position), SEEK_SET) != 0 ||
        !orvik::ReadEntryHeader(library->stream, &entry)) {
      const std::string message =
          "entry " + std::to_string(i + 1) + " of " + std::to_string(library->entryCount) +
          ": the file ends inside its header at offset " + std::to_string(position);
      Fail(lib, message.c_str());
      return -1;
    }
    // A visitor that returns false must have reported the reason itself; Walk adds no message.
    if (!visit(i, position, entry)) return -1;
    // The next header follows this entry's data: offset 100 and size 50 put it at 150. The offset
    // is widened before the addition so that the sum cannot wrap in 32 bits.
    position = static_cast<long long>(entry.dataOffset) + entry.size;
  }
  return position;
}

int List(const std::string& lib) {
  orvik::DataLibrary library{};
  if (!Open(&library, lib, true)) return Failed;
  // Lines are printed during the walk, so the entries before a broken header are still listed
  // although the status is Failed. Offsets are shown as stored, without the comparison that Check
  // makes.
  const long long end = Walk(&library, lib, [](unsigned, long long, const orvik::LibraryEntry& e) {
    std::printf("%s\t%u\t%u\n", Shown(e.name).c_str(), e.size, e.dataOffset);
    return true;
  });
  orvik::LibraryClose(&library);
  return end < 0 ? Failed : Ok;
}

// The library reader's own walk of the entries, so that check refuses exactly what the
// demo and an add would meet; then the file must end where the last entry does.
int Check(const std::string& lib) {
  orvik::DataLibrary library{};
  if (!Open(&library, lib, true)) return Failed;
  const long long fileSize = FileSize(library.stream);
  uint64_t end = 0;
  int status = Ok;
  if (!orvik::LibraryEntriesEnd(&library, &end)) {
    std::fprintf(stderr, "orvik-lib: %s\n", orvik::DataError());
    status = Failed;
  } else if (static_cast<long long>(end) != fileSize) {
    status = Fail(lib, (std::to_string(fileSize - static_cast<long long>(end)) +
                        " bytes after the last of " + std::to_string(library.entryCount) +
                        " entries (an add that did not finish leaves them; the next add cuts "
                        "them)")
                           .c_str());
  } else {
    std::printf("%s: ok, %u entries, %lld bytes\n", lib.c_str(), unsigned{library.entryCount},
                fileSize);
  }
  orvik::LibraryClose(&library);
  return status;
}

int Extract(const std::string& lib, const std::vector<std::string>& names, const char* dir) {
  orvik::DataLibrary library{};
  if (!Open(&library, lib, true)) return Failed;
  int status = Ok;
  for (const std::string& name : names) {
    if (!orvik::LibraryExtract(&library, name.c_str(), dir, &stopSignal)) {
      status = Fail(lib, orvik::DataError());
      break;
    }
  }
  orvik::LibraryClose(&library);
  EndIfStopped();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  orvik::CatchStopSignals(OnStopSignal);
  std::vector<std::string> args;
  const char* targetDir = nullptr;
  bool namesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (namesOnly) {
      args.push_back(arg);
    } else if (arg == "--") {
      namesOnly = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return Ok;
    } else if (arg == "--to") {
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
