// What the files of the SDL2 backend share. Only this folder sees it.
#pragma once

#include <SDL.h>

#include "platform/backends.h"
#include "platform/platform.h"

namespace orvik {

// The backend's options, kept by OpenSdlBackend.
const BackendOptions& SdlBackendOptions();
// Keeps the diagnostics of the system libraries SDL loads off standard error; before SDL starts.
void SdlQuietSystemLibraries();
// Gives a window made and not yet shown its own class, where the host names windows so.
void SdlNameWindow(SDL_Window* window, const char* windowClass);
// Gives a window the program's icon where the environment shows one (sdl_desktop.cpp; a
// page's tab shows the page's own, ../web/page.cpp).
void SdlSetIcon(SDL_Window* window);
// A texture of a 0x00RRGGBB picture.
SDL_Texture* SdlPictureTexture(SDL_Renderer* renderer, const uint32_t* pixels, int width,
                               int height);
// A renderer for the window, synchronised to the display where it can be, else in software.
SDL_Renderer* SdlCreateRenderer(SDL_Window* window);
// Physical pixels per logical one of a window with its renderer (1 without HiDPI).
float SdlPixelScale(SDL_Window* window, SDL_Renderer* renderer);
// The factor the window's text is drawn at in its logical pixels: the desktop's text scale
// beyond what the pixel scale already gives, at least 1 (sdl_text_scale.cpp).
float SdlTextScale(SDL_Window* window, float pixelScale);

// A modal message box; null caption: the system's default (sdl_message_box.cpp).
void SdlMessageBox(const char* text, const char* caption);

// The configuration window (sdl_config.cpp).
void SdlConfigOpen(const ConfigView& view);
HostMessage SdlConfigWait(const ConfigView& view);
void SdlConfigRepaint(const ConfigView& view);
void SdlConfigClose();
void SdlAudioSetupDialog(AudioSetup* setup);
SDL_Window* SdlConfigWindow();

// The demo window and the emulated screen shown in it (sdl_demo.cpp).
bool SdlDemoOpen(const std::string& title, std::string* error);
HostMessage SdlDemoPeek();
void SdlDemoClose();
void SdlDemoNote(const std::string& text);
void SdlDemoInfo(const PlayInfo& info);
void SdlDemoCursor(bool show);  // the demo's wish; the mouse shows it in a window or moving
SDL_Window* SdlDemoWindow();
DisplayDriver* SdlDisplayDriver();

// The viewer's overlays over the demo window's picture (sdl_overlay.cpp): sizes are the
// window's logical pixels, unit the text scale.
void SdlOverlayOpen(SDL_Renderer* renderer, float pixelScale, float unit);
void SdlOverlayClose();
void SdlOverlayNote(const std::string& text);
void SdlOverlayInfo(const PlayInfo& info);
void SdlOverlayShowHint();      // "F1: keys", for a few seconds
void SdlOverlayShowTimeline();  // for a few seconds
void SdlOverlaySwitchInfo();
void SdlOverlaySwitchKeys();
bool SdlOverlayKeysShown();
// view names the scaling and the filter. True when the overlays would now look other than
// when last drawn (a note fading, figures changed), so that a still screen is redrawn.
bool SdlOverlayChanged(float width, float height, const std::string& view);
void SdlOverlayDraw(float width, float height, const std::string& view);
// The song position under a point of the timeline as last drawn; -1 off it.
int32_t SdlOverlayTimelineAt(float x, float y);

// The sound kit's output device through SDL2 audio (sdl_audio.cpp).
AudioOutput* SdlAudioOutput();

}  // namespace orvik
