// What the SDL2 backend takes from the environment its windows live in: a desktop
// (sdl_desktop.cpp) or a browser page, where the window is the page's canvas
// (../web/page.cpp). The build links one of the two.
#pragma once

#include <cstdint>

#include "platform/backends.h"
#include "platform/platform.h"

namespace orvik {

// The counter, and waits that idle: a desktop sleeps, a page yields to the browser.
Clock* SdlHostClock();
// Shows a message box's text (it has already gone to standard error).
void SdlHostMessage(const char* text, const char* caption);
// Called before the configuration window (demo false) or the demo window is made.
void SdlHostWindowOpening(bool demo);
// True when the environment sizes the demo window (the page lays out its canvas).
bool SdlHostSizesWindow();
// The demo window is open; switchFullscreen takes it in and out of full screen, and may
// be called at any time, as it draws nothing. True when the environment calls it itself,
// from its own controls and for Alt+Enter (a browser grants full screen only to a
// handler of the viewer's own input).
bool SdlHostDemoOpened(void (*switchFullscreen)());
// Waits until the display can take the next screen: nothing where the renderer waits for
// the vertical blank itself, the next animation frame in a page.
void SdlHostAwaitRefresh();
// A screen was shown in the demo window.
void SdlHostScreenShown(const BackendOptions& options);
// A file was written for the viewer (a screenshot): a page offers it for download.
void SdlHostFileSaved(const char* path);
// Frames that the sound output holds after a device period was handed over, beyond that
// period: 0 where the device's own period is all.
uint32_t SdlHostOutputLatency(uint32_t rate);

}  // namespace orvik
