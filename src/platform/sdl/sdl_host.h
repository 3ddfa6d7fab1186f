// What the SDL2 backend takes from the environment its windows live in: a desktop
// (sdl_desktop.cpp) or a browser page, where the window is the page's canvas
// (../web/page.cpp). The build links one of the two.
#pragma once

#include <cstdint>

#include "platform/backends.h"
#include "platform/platform.h"
#include "platform/view_geometry.h"

namespace orvik {

// The counter, and waits that idle: a desktop sleeps, a page yields to the browser.
Clock* SdlHostClock();
// Shows a message box's text (it has already gone to standard error).
void SdlHostMessage(const char* text, const char* caption);
// Called before the configuration window (demo false) or the demo window is made.
void SdlHostWindowOpening(bool demo);
// True when the environment sizes the demo window (the page lays out its canvas).
bool SdlHostSizesWindow();
// The demo window is open. True when the environment switches full screen itself, from
// its own controls and for Alt+Enter (a browser grants full screen only to a handler of
// the viewer's own input).
bool SdlHostDemoOpened();
// Where the environment scales the window into its place itself (a page's compositor):
// the size of the area the picture is fitted into, in physical pixels. False where the
// window is all, and the renderer scales into it.
bool SdlHostViewArea(int* width, int* height);
// Puts such a window, which holds the picture enlarged by whole numbers, at view in the
// area, scaled there smoothly or with blocky pixels.
void SdlHostPlaceWindow(const ViewRect& view, bool smooth);
// Waits until the display can take the next screen: nothing where the renderer waits for
// the vertical blank itself, the next animation frame in a page.
void SdlHostAwaitRefresh();
// GO! was pressed: returns once the content can be read (a page fetches it meanwhile).
void SdlHostAwaitContent();
// A screen was shown in the demo window.
void SdlHostScreenShown(const BackendOptions& options);
// What the viewer sees of the play, at each tick and while paused.
void SdlHostPlayInfo(const PlayInfo& info);
// A file was written for the viewer (a screenshot): a page offers it for download.
void SdlHostFileSaved(const char* path);
// Frames that the sound output holds after a device period was handed over, beyond that
// period: 0 where the device's own period is all.
uint32_t SdlHostOutputLatency(uint32_t rate);

}  // namespace orvik
