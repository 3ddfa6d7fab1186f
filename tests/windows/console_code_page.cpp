// Stands in for a command prompt in the Wine tests of the console: sets the console's
// output code page to 850, runs the command line given as its second argument in the same
// console, waits for it to end, and writes the console's code page then into the file its
// first argument names. Built with -municode; needs a console (a terminal under Wine).
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || !SetConsoleOutputCP(850)) return 3;
  std::wstring line = argv[2];
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return 4;
  WaitForSingleObject(process.hProcess, INFINITE);
  std::FILE* result = _wfopen(argv[1], L"w");
  if (result == nullptr) return 5;
  std::fprintf(result, "%u\n", GetConsoleOutputCP());
  return std::fclose(result) == 0 ? 0 : 5;
}
