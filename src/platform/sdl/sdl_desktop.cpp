// The SDL2 backend on a desktop: the system's monotonic clock, message boxes through SDL,
// windows the program sizes, and a renderer that waits for the vertical blank itself.
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_internal.h"

namespace orvik {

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
