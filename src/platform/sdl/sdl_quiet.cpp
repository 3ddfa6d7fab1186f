// The system libraries SDL loads on Linux write lines of their own to standard error, in
// front of the viewer: ALSA about sound cards it cannot find, Wayland's client about a
// session it cannot reach. What matters SDL reports in its own errors (the program then
// says why there is no sound, or runs headless). Loaded here first and kept, each is the
// one SDL then uses, with those lines off.
#include "platform/sdl/sdl_internal.h"

#if defined(__linux__)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#endif

namespace orvik {

#if defined(__linux__)
namespace {

void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}
void IgnoreWayland(const char*, va_list) {}

// The library's function of that name, the library loaded for the rest of the run.
void* LibraryFunction(const char* library, const char* function) {
  void* handle = dlopen(library, RTLD_NOW);
  return handle != nullptr ? dlsym(handle, function) : nullptr;
}

// Wayland's client finds a session through a socket named outright or in the runtime folder.
bool WaylandReachable() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return std::getenv("WAYLAND_SOCKET") != nullptr || (display != nullptr && display[0] == '/') ||
         (runtime != nullptr && runtime[0] == '/');
}

}  // namespace

void SdlQuietSystemLibraries() {
  using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(AlsaHandler)>(
          LibraryFunction("libasound.so.2", "snd_lib_error_set_handler"))) {
    set(IgnoreAlsa);
  }
  // Where a session is reachable, what the client says is about it, and stays.
  if (WaylandReachable()) return;
  using WaylandHandler = void (*)(const char*, va_list);
  if (auto set = reinterpret_cast<void (*)(WaylandHandler)>(
          LibraryFunction("libwayland-client.so.0", "wl_log_set_handler_client"))) {
    set(IgnoreWayland);
  }
}
#else
void SdlQuietSystemLibraries() {}
#endif

}  // namespace orvik
