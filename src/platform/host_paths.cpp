/*
 * Works out, from environment variables and system calls, where the program's own folder, font,
 * settings and pictures lie. ConfigHome is the shared root: the settings file hangs off it, and on
 * Linux so does the user-dirs.dirs text that PicturesFolder hands to PicturesDirFromUserDirs.
 * ScreenshotFolder builds on PicturesFolder. A folder that cannot be found comes back as an empty
 * string, so callers test for that before joining names to it.
 */
#include "platform/host_paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#if defined(_WIN32)
#include <shlobj.h>
#include <windows.h>
#endif

#include "platform/program.h"

namespace orvik {

namespace fs = std::filesystem;

std::string ProgramFolder() {
#if defined(_WIN32)
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  // A result equal to the buffer size means the path was cut short, so it is refused like a
  // failure.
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

namespace {

// $XDG_CONFIG_HOME, else ~/.config (%APPDATA% on Windows); empty without either.
fs::path ConfigHome() {
  // A relative XDG_CONFIG_HOME is not valid and is passed over, as the convention says.
#if defined(_WIN32)
  // Wide: the narrow copy holds only what the code page can, and a user's name may not fit.
  const wchar_t* base = _wgetenv(L"APPDATA");
  return base != nullptr && *base != L'\0' ? fs::path(base) : fs::path();
#else
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) return xdg;
  if (home != nullptr && *home != '\0') return fs::path(home) / ".config";
  return {};
#endif
}

}  // namespace

std::string ConfigFilePath() {
  const fs::path config = ConfigHome();
  const std::string name = ProgramName();
  // Without the empty check the join would give a relative path, and the settings would land in
  // the current folder.
  return config.empty() ? "" : (config / name / (name + ".conf")).string();
}

// Written by hand beside ConfigHome and ConfigFilePath: a change to either rule must be repeated
// here.
const char* ConfigFilePlace() {
#if defined(_WIN32)
  return "%APPDATA%\\{name}\\{name}.conf";
#else
  return "$XDG_CONFIG_HOME/{name}/{name}.conf (else ~/.config/{name}/{name}.conf)";
#endif
}

std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home) {
  std::istringstream lines(text);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    // The opening quote is part of the key, so the value starts right after the match, and a line
    // commented out with # does not match.
    const std::string key = "XDG_PICTURES_DIR=\"";
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    const size_t end = line.find('"', start + key.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(start + key.size(), end - start - key.size());
    // The value is "$HOME/..." or an absolute path, as the convention writes it.
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      // Drops the five characters of "$HOME": with home "/home/ann", "$HOME/Art" becomes
      // "/home/ann/Art".
      value = home + value.substr(5);
    }
    if (value.empty() || value[0] != '/') continue;
    // A later valid line replaces an earlier one, and "$HOME/" clears what was found.
    found =
        fs::path(value).lexically_normal() == fs::path(home + "/").lexically_normal() ? "" : value;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

std::string PicturesFolder() {
#if defined(_WIN32)
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path))) {
    try {
      folder = fs::path(path).string();
    } catch (const std::exception&) {  // a name the narrow code page cannot hold
    }
  }
  // Reached after a failed call or a failed conversion too, so the buffer is released on each
  // path.
  CoTaskMemFree(path);
  return folder;
#else
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return "";
  std::ostringstream text;
  if (!ConfigHome().empty()) {
    std::ifstream file(ConfigHome() / "user-dirs.dirs");
    // A file that did not open adds nothing, and the empty text then leads to ~/Pictures.
    text << file.rdbuf();
  }
  const std::string chosen = PicturesDirFromUserDirs(text.str(), home);
  return chosen.empty() ? (fs::path(home) / "Pictures").string() : chosen;
#endif
}

std::string ScreenshotFolder(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const std::string pictures = PicturesFolder();
  return pictures.empty() ? "" : (Utf8Path(pictures) / ProgramName()).string();
}

}  // namespace orvik
