#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_internal.h"

namespace orvik {

namespace {

class SdlHost : public Host {
 public:
  void ConfigOpen(const ConfigView& view) override {
    title_ = view.title;
    SdlConfigOpen(view);
  }
  HostMessage ConfigWait(const ConfigView& view) override {
    const HostMessage message = SdlConfigWait(view);
    if (message.event == HostEvent::GoClicked) SdlHostAwaitContent();
    return message;
  }
  void ConfigRepaint(const ConfigView& view) override { SdlConfigRepaint(view); }
  void ConfigClose() override { SdlConfigClose(); }
  void AudioSetupDialog(AudioSetup* setup) override { SdlAudioSetupDialog(setup); }
  bool DemoOpen(std::string* error) override { return SdlDemoOpen(title_, error); }
  HostMessage DemoPeek() override { return SdlDemoPeek(); }
  void DemoClose() override { SdlDemoClose(); }
  void ShowCursor(bool show) override { SdlDemoCursor(show); }
  void ShowNote(const std::string& text) override { SdlDemoNote(text); }
  void ShowPlayInfo(const PlayInfo& info) override {
    SdlDemoInfo(info);
    SdlHostPlayInfo(info);
  }

  void MessageBox(const char* text, const char* caption) override { SdlHostMessage(text, caption); }

 private:
  std::string title_;
};

struct SdlBackend {
  BackendOptions options;
  SdlHost host;
} backend;

// Starts SDL's video, once for the whole run. Its windows have the configuration window's
// class, which SDL reads from the environment as it starts; the demo window is named apart.
bool StartVideo() {
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "BRKDEMOCFG", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetNumVideoDisplays() <= 0) return false;
  // SDL falls back to drivers that show nothing when there is no display at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
         std::strcmp(driver, "dummy") != 0;
}

}  // namespace

const BackendOptions& SdlBackendOptions() {
  return backend.options;
}

SDL_Texture* SdlPictureTexture(SDL_Renderer* renderer, const uint32_t* pixels, int width,
                               int height) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture) SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  return texture;
}

SDL_Renderer* SdlCreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

float SdlPixelScale(SDL_Window* window, SDL_Renderer* renderer) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetRendererOutputSize(renderer, &pw, &ph);
  return w > 0 && pw > 0 ? static_cast<float>(pw) / w : 1.0f;
}

bool OpenSdlBackend(const BackendOptions& options) {
  // Ctrl+C in the terminal ends the program at once, in every phase, as it always did;
  // SDL would turn it into a close event that nobody reads while loading.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SdlQuietSystemLibraries();
  // On Windows, as on the other HiDPI desktops: window sizes in the display's points and
  // renderers in its pixels, so the windows come up at the display's scale and sharp.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
  if (SDL_Init(0) != 0 || !StartVideo()) {
    SDL_Quit();
    return false;
  }
  std::atexit(SDL_Quit);
  backend.options = options;
  if (!options.startNote.empty()) SdlDemoNote(options.startNote);
  host = &backend.host;
  displayDriver = SdlDisplayDriver();
  audioOutput = SdlAudioOutput();
  hostClock = SdlHostClock();
  return true;
}

}  // namespace orvik
