#include "platform/host_paths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/program.h"

namespace orvik {

namespace fs = std::filesystem;

std::string ProgramFolder() {
#if defined(_WIN32)
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  if (length == 0 || length >= path.size()) return "";
  path.resize(length);
  try {
    return fs::path(path).parent_path().string();
  } catch (const std::exception&) {  // a name the narrow code page cannot hold
    return "";
  }
#else
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? "" : program.parent_path().string();
#endif
}

std::string InterfaceFontFile() {
#if defined(_WIN32)
  return ProgramFolder() + "\\DejaVuSans.ttf";
#else
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif
}

std::string ConfigFilePath() {
  // A relative XDG_CONFIG_HOME is not valid and is passed over, as the convention says.
#if defined(_WIN32)
  // Wide: the narrow copy holds only what the code page can, and a user's name may not fit.
  const wchar_t* base = _wgetenv(L"APPDATA");
  const fs::path config = base != nullptr && *base != L'\0' ? fs::path(base) : fs::path();
#else
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  fs::path config;
  if (xdg != nullptr && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else if (home != nullptr && *home != '\0') {
    config = fs::path(home) / ".config";
  }
#endif
  const std::string name = ProgramName();
  return config.empty() ? "" : (config / name / (name + ".conf")).string();
}

}  // namespace orvik
