// The text scale the desktop asks for, from where each kind of desktop keeps it: X11 in
// its resources (Xft.dpi) or GDK_SCALE, Windows in the display's DPI.
#include <algorithm>
#include <cstdlib>

#include "platform/sdl/sdl_internal.h"
#include "platform/text_scale.h"

// After our headers: Xlib's macros (None, Status) would change their names.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace orvik {

float SdlTextScale([[maybe_unused]] SDL_Window* window, float pixelScale) {
  const char* resources = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    resources = XResourceManagerString(info.info.x11.display);
#endif
  float scale = DesktopTextScale(std::getenv("GDK_SCALE"), resources);
#if defined(_WIN32)
  float dpi = 0;
  if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(window)), &dpi, nullptr, nullptr) ==
          0 &&
      dpi > 96)
    scale = std::max(scale, std::min(dpi / 96, 4.0f));
#endif
  // Where the renderer already has more pixels than the window (HiDPI on the host's own
  // terms), those count towards the scale.
  return std::max(1.0f, scale / pixelScale);
}

}  // namespace orvik
