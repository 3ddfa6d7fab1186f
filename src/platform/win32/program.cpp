#include "platform/program.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// shellapi.h needs what windows.h declares.
#include <shellapi.h>

#include <cerrno>
#include <vector>

#include "platform/win32/wide_text.h"

namespace orvik {

namespace {

// The C library's argv holds names in the ANSI code page wherever Windows ignores the
// manifest's UTF-8 setting; the wide command line always holds them whole.
void ArgumentsInUtf8(int* argc, char*** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = count;
  *argv = pointers.data();
}

void AllowEscapes(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

}  // namespace

void StartProgram(int* argc, char*** argv) {
  ArgumentsInUtf8(argc, argv);
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) {
    // A console of our own: Explorer started us, and the demo needs no text window.
    FreeConsole();
    return;
  }
  SetConsoleOutputCP(CP_UTF8);
  AllowEscapes(STD_OUTPUT_HANDLE);
  AllowEscapes(STD_ERROR_HANDLE);
}

std::FILE* OpenNewFile(const std::string& name) {
  // Not inherited: the capture's child processes get no handle of ours.
  const int fd =
      _wopen(WideOf(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
             _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    _close(fd);
    errno = error;
  }
  return file;
}

}  // namespace orvik
