// The SDL2 backend on a desktop: the system's monotonic clock, message boxes through SDL,
// windows the program sizes and gives the program's icon, and a renderer that waits for
// the vertical blank itself.
#include <vector>

#include "platform/demo_resources.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_internal.h"

namespace orvik {

// The large icon, as 0xAARRGGBB: task bars of today's screens show more than 32 pixels.
void SdlSetIcon(SDL_Window* window) {
  // The icon is opaque: every pixel gets full alpha.
  static std::vector<uint32_t> pixels;
  if (pixels.empty()) {
    pixels.assign(DemoIconLarge, DemoIconLarge + DemoIconLargeSize * DemoIconLargeSize);
    for (uint32_t& pixel : pixels) pixel |= 0xFF000000;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(pixels.data(), DemoIconLargeSize, DemoIconLargeSize,
                                               32, DemoIconLargeSize * 4, 0x00FF0000, 0x0000FF00,
                                               0x000000FF, 0xFF000000);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

Clock* SdlHostClock() {
  static MonotonicClock clock;
  return &clock;
}

void SdlHostMessage(const char* text, const char* caption) {
  SdlMessageBox(text, caption);
}

void SdlHostWindowOpening(bool) {}

bool SdlHostSizesWindow() {
  return false;
}

bool SdlHostDemoOpened() {
  return false;
}

bool SdlHostViewArea(int*, int*) {
  return false;
}

void SdlHostPlaceWindow(const ViewRect&, bool) {}

void SdlHostAwaitContent() {}

void SdlHostAwaitRefresh() {}

void SdlHostScreenShown(const BackendOptions&) {}

void SdlHostPlayInfo(const PlayInfo&) {}

void SdlHostFileSaved(const char*) {}

uint32_t SdlHostOutputLatency(uint32_t) {
  return 0;
}

}  // namespace orvik
