// Stands in for ffmpeg.exe in the Wine tests of the capture: appends the arguments it was
// given, one per line in UTF-8, and the number of bytes it read on its standard input to
// the file that FAKE_FFMPEG_LOG names, writes its last argument as the output file, and
// exits 0, or 3 when FAKE_FFMPEG_FAIL is set. Built with -municode.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(bytes > 0 ? bytes : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  out.pop_back();
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* logName = _wgetenv(L"FAKE_FFMPEG_LOG");
  std::FILE* log = logName ? _wfopen(logName, L"ab") : nullptr;
  if (log == nullptr) return 4;
  bool feeds = false;
  for (int i = 1; i < argc; ++i) {
    std::fprintf(log, "%s\n", Utf8(argv[i]).c_str());
    feeds = feeds || std::wstring(argv[i]) == L"pipe:0";
  }
  unsigned long long bytes = 0;
  if (feeds) {
    _setmode(_fileno(stdin), _O_BINARY);  // all of the pictures, not up to a Ctrl+Z
    static char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes += n;
  }
  std::fprintf(log, "read %llu\n", bytes);
  std::fclose(log);
  if (_wgetenv(L"FAKE_FFMPEG_FAIL")) return 3;
  std::FILE* out = _wfopen(argv[argc - 1], L"wb");
  if (out == nullptr) return 5;
  std::fputs("video", out);
  return std::fclose(out) == 0 ? 0 : 5;
}
