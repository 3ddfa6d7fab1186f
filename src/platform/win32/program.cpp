#include "platform/program.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// shellapi.h needs what windows.h declares.
#include <shellapi.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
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

// The console's output code page as the program found it, given back at its end, since the
// console outlives the program and the prompt's next programs would print in UTF-8.
UINT foundCodePage = 0;

void RestoreCodePage() {
  SetConsoleOutputCP(foundCodePage);
}

// Ctrl+C, Ctrl+Break or the console's close box, when nothing else handles it, ends the
// program without its exit functions: the code page is given back first.
BOOL WINAPI RestoreCodePageOnEnd(DWORD) {
  RestoreCodePage();
  return FALSE;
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
  foundCodePage = GetConsoleOutputCP();
  if (foundCodePage != 0 && foundCodePage != CP_UTF8) {
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(RestoreCodePage);
    SetConsoleCtrlHandler(RestoreCodePageOnEnd, TRUE);
  }
  AllowEscapes(STD_OUTPUT_HANDLE);
  AllowEscapes(STD_ERROR_HANDLE);
}

bool StandardErrorIsTerminal() {
  return _isatty(2) != 0;
}

uint32_t UsableCores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return uint32_t(std::popcount(uint64_t(process)));
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? uint32_t(info.dwNumberOfProcessors) : 1;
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
