#include "platform/sdl/sdl_internal.h"

// After our headers: Xlib's macros (None, Status) would change their names.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace orvik {

// On X11 the class is a property of the window, which window managers read when it is
// mapped; elsewhere the window keeps the class it was made with.
void SdlNameWindow(SDL_Window* window, const char* windowClass) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XClassHint hint{const_cast<char*>(windowClass), const_cast<char*>(windowClass)};
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
  XFlush(info.info.x11.display);
#else
  (void)window;
  (void)windowClass;
#endif
}

}  // namespace orvik
