// The demo window: the emulated screen, kept in CPU memory by the emulated driver, shown
// scaled into a full-screen or resizable window, with the viewing keys (Alt+Enter full
// screen, F10 scaling, F11 filter, F12 screenshot, Tab or I the information overlay), the
// viewer's keys passed on to the demo, and the notes and the overlay over the picture.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/program.h"
#include "platform/screen_files.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_imgui.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/view_geometry.h"

namespace orvik {

namespace {

constexpr uint64_t noteMs = 3000;  // how long a note shows, its fade included
constexpr uint64_t fadeMs = 600;
constexpr uint64_t stillRedrawMs = 40;  // while no screens come, the notes fade at this pace

struct DemoWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;     // the emulated screen at its own size and format
  SDL_Texture* prescaled = nullptr;  // sharp-bilinear's whole-number enlargement
  int prescaledW = 0, prescaledH = 0;
  uint32_t width = 0, height = 0;   // of the emulated screen, 0 before a mode is set
  ImGuiContext* overlay = nullptr;  // draws the notes and the information
  float pixelScale = 1;
  ScaleMode scale = ScaleMode::Fit;
  Filter filter = Filter::SharpBilinear;
  bool fullscreen = true;
  bool hostSwitchesFullscreen = false;         // the environment's own controls and Alt+Enter do
  bool opened = false;                         // the window has been opened in this run
  uint32_t windowWidth = 0, windowHeight = 0;  // when not full screen; 0: a whole multiple
  std::string note;
  uint64_t noteUntil = 0;  // 0: not shown yet, its time starts when it first is
  bool infoShown = false;
  PlayInfo info;
  uint64_t lastRedraw = 0;
} demo;

// The texture format that holds the driver's surface bytes as they are.
uint32_t TextureFormat(uint32_t bits, bool is555) {
  if (bits == 16) return is555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
  if (bits == 24) return SDL_PIXELFORMAT_BGR24;  // bytes B, G, R
  return SDL_PIXELFORMAT_RGB888;                 // 0x00RRGGBB
}

void DestroyTextures() {
  if (demo.screen) SDL_DestroyTexture(demo.screen);
  if (demo.prescaled) SDL_DestroyTexture(demo.prescaled);
  demo.screen = demo.prescaled = nullptr;
  demo.prescaledW = demo.prescaledH = 0;
  demo.width = demo.height = 0;
}

// The window at the size it had last (in this run or an earlier one) as far as the
// desktop holds it, else at a whole multiple of the screen's 4:3 picture that fits.
void SizeWindowToScreen() {
  if (demo.fullscreen || demo.width == 0 || SdlHostSizesWindow()) return;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(demo.window)), &usable);
  int w = std::min<int>(demo.windowWidth, usable.w), h = std::min<int>(demo.windowHeight, usable.h);
  if (demo.windowWidth == 0 || demo.windowHeight == 0) {
    uint32_t pw, ph;
    PictureSize(demo.width, demo.height, &pw, &ph);
    const int multiple = std::max(1, std::min(usable.w * 9 / 10 / static_cast<int>(pw),
                                              usable.h * 9 / 10 / static_cast<int>(ph)));
    w = multiple * pw;
    h = multiple * ph;
  }
  SDL_SetWindowSize(demo.window, w, h);
  SDL_SetWindowPosition(demo.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  demo.windowWidth = uint32_t(w);
  demo.windowHeight = uint32_t(h);
}

// A box of text on a dark ground at the top left corner or, bottom set, the bottom left;
// opacity 0..1.
void DrawTextBox(const std::string& text, bool bottom, float opacity, float height) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  const float top = bottom ? height - 24 - size.y : 12;
  const auto alpha = [&](int full) { return static_cast<ImU32>(full * opacity); };
  draw->AddRectFilled(ImVec2(12, top), ImVec2(28 + size.x, top + 12 + size.y),
                      IM_COL32(0, 0, 0, alpha(180)), 4);
  draw->AddText(ImVec2(20, top + 6), IM_COL32(255, 255, 255, alpha(255)), text.c_str());
}

std::string InfoText() {
  const PlayInfo& i = demo.info;
  char text[512];
  std::snprintf(text, sizeof text,
                "Position %u, row %u, part %d%s\n"
                "Frames per second: %u drawn, %u skipped\n"
                "Mode %s, scaling %s, filter %s\n"
                "Sound: %s\n"
                "Volume %d/64%s",
                i.position, i.row, i.part, i.paused ? ", paused" : "", i.drawnPerSecond,
                i.skippedPerSecond, i.mode.c_str(), ScaleModeName(demo.scale),
                FilterName(demo.filter), i.sound.c_str(), i.volume, i.muted ? ", muted" : "");
  return text;
}

// The note, fading out over its last moments, and the information overlay when it is on.
void DrawOverlays() {
  const uint64_t now = SDL_GetTicks64();
  if (!demo.note.empty() && demo.noteUntil == 0) demo.noteUntil = now + noteMs;
  if (!demo.note.empty() && now >= demo.noteUntil) demo.note.clear();
  if ((demo.note.empty() && !demo.infoShown) || !demo.overlay) return;
  ImGui::SetCurrentContext(demo.overlay);
  ImGuiIO& io = ImGui::GetIO();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(demo.renderer, &w, &h);
  io.DisplaySize = ImVec2(w / demo.pixelScale, h / demo.pixelScale);
  io.DeltaTime = 1.0f / 30;
  ImGui::NewFrame();
  if (!demo.note.empty()) {
    DrawTextBox(demo.note, false, std::min(1.0f, float(demo.noteUntil - now) / fadeMs),
                io.DisplaySize.y);
  }
  if (demo.infoShown) DrawTextBox(InfoText(), true, 1, io.DisplaySize.y);
  ImGui::Render();
  SdlImGuiRender(demo.renderer);
}

// Draws the last screen with the chosen scaling and filter, and the note if one is up.
void Redraw() {
  if (!demo.renderer) return;
  SDL_SetRenderDrawColor(demo.renderer, 0, 0, 0, 255);
  SDL_RenderClear(demo.renderer);
  if (demo.screen) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(demo.renderer, &outW, &outH);
    const ViewRect view = ComputeView(demo.scale, demo.width, demo.height, outW, outH);
    const SDL_Rect target{view.x, view.y, view.w, view.h};
    SDL_Texture* source = demo.screen;
    SDL_SetTextureScaleMode(
        demo.screen, demo.filter == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (demo.filter == Filter::SharpBilinear && SDL_RenderTargetSupported(demo.renderer)) {
      // Blocky pixels enlarged by whole numbers, then smoothed only over the remainder.
      const int w = demo.width * std::max(1, view.w / static_cast<int>(demo.width));
      const int h = demo.height * std::max(1, view.h / static_cast<int>(demo.height));
      if (w != demo.prescaledW || h != demo.prescaledH) {
        if (demo.prescaled) SDL_DestroyTexture(demo.prescaled);
        demo.prescaled = SDL_CreateTexture(demo.renderer, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_TARGET, w, h);
        demo.prescaledW = w;
        demo.prescaledH = h;
      }
      if (demo.prescaled && SDL_SetRenderTarget(demo.renderer, demo.prescaled) == 0) {
        SDL_RenderCopy(demo.renderer, demo.screen, nullptr, nullptr);
        SDL_SetRenderTarget(demo.renderer, nullptr);
        SDL_SetTextureScaleMode(demo.prescaled, SDL_ScaleModeLinear);
        source = demo.prescaled;
      }
    }
    SDL_RenderCopy(demo.renderer, source, nullptr, &target);
  }
  DrawOverlays();
  SDL_RenderPresent(demo.renderer);
  demo.lastRedraw = SDL_GetTicks64();
}

// Takes each unlocked screen of the emulated driver into the window.
class SdlScreen : public ScreenSink {
 public:
  void ModeSet(const DisplayMode& mode) override {
    DestroyTextures();
    shown_ = SurfaceDesc{};
    if (!demo.renderer) return;
    const bool is555 = mode.bits == 16 && SdlBackendOptions().rgb555;
    demo.screen = SDL_CreateTexture(demo.renderer, TextureFormat(mode.bits, is555),
                                    SDL_TEXTUREACCESS_STREAMING, mode.width, mode.height);
    if (!demo.screen) return;
    demo.width = mode.width;
    demo.height = mode.height;
    // Black after the mode switch, until the first frame is shown.
    std::vector<uint8_t> black(size_t{mode.width} * mode.height * 4, 0);
    SDL_UpdateTexture(demo.screen, nullptr, black.data(), mode.width * 4);
    SizeWindowToScreen();
    Redraw();
  }

  void WaitVerticalBlank() override { SdlHostAwaitRefresh(); }

  void Show(const SurfaceDesc& screen) override {
    shown_ = screen;
    if (!demo.screen) return;
    SDL_UpdateTexture(demo.screen, nullptr, screen.base, screen.pitch);
    Redraw();
    SdlHostScreenShown(SdlBackendOptions());
  }

  void Restore() override {
    shown_ = SurfaceDesc{};
    DestroyTextures();
    Redraw();
  }

  // Saves the last screen shown, as the emulated display holds it (without notes or
  // overlay), as the first free NAME-NNN.png (the program's name) of the screenshot folder; a note
  // says so.
  void Screenshot() {
    if (!shown_.base) {
      Report("Screenshot not saved: nothing shown yet");
      return;
    }
    const std::filesystem::path dir = Utf8Path(SdlBackendOptions().screenshotDir);
    std::string name, fileName;
    for (int n = 1; n < 10000 && name.empty(); ++n) {
      char text[96];
      std::snprintf(text, sizeof text, "%.80s-%03d.png", ProgramName(), n);
      std::error_code error;
      if (!std::filesystem::exists(dir / text, error)) {
        name = (dir / text).string();
        fileName = text;
      }
    }
    std::string error;
    if (name.empty()) {
      Report("Screenshot not saved: no free file name");
    } else if (WriteScreenPng(name, shown_, &error)) {
      std::fprintf(stderr, "%s: screenshot saved as %s\n", ProgramName(), name.c_str());
      SdlHostFileSaved(name.c_str());
      SdlDemoNote("Screenshot saved as " + fileName);
    } else {
      Report("Screenshot not saved: " + error);
    }
  }

 private:
  // On the screen and, with the program's name, on standard error.
  static void Report(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), text.c_str());
    SdlDemoNote(text);
  }

  SurfaceDesc shown_{};  // base is valid until the next mode switch or restore
};

SdlScreen* sdlScreen = nullptr;  // owned by the driver below

const char* ScaleNote(ScaleMode scale) {
  switch (scale) {
    case ScaleMode::Fit:
      return "Scaling: fit 4:3";
    case ScaleMode::Integer:
      return "Scaling: whole numbers";
    case ScaleMode::IntegerHeight:
      return "Scaling: whole-number height, 4:3 width";
    case ScaleMode::Stretch:
      return "Scaling: stretch";
  }
  return "";
}

const char* FilterNote(Filter filter) {
  switch (filter) {
    case Filter::Nearest:
      return "Filter: nearest";
    case Filter::SharpBilinear:
      return "Filter: sharp bilinear";
    case Filter::Linear:
      return "Filter: linear";
  }
  return "";
}

// Switches the window only; its new size comes back as a window event, which redraws. So
// the environment may call this from its own controls while the demo is busy elsewhere.
void SwitchFullscreen() {
  // From the window's state: a browser also leaves full screen by itself.
  demo.fullscreen = !(SDL_GetWindowFlags(demo.window) & SDL_WINDOW_FULLSCREEN);
  if (demo.fullscreen && !SdlHostSizesWindow()) {
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(demo.window)), &desktop) == 0) {
      SDL_SetWindowPosition(demo.window, desktop.x, desktop.y);
      SDL_SetWindowSize(demo.window, desktop.w, desktop.h);
    }
  }
  SDL_SetWindowFullscreen(demo.window, demo.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SizeWindowToScreen();
}

// The viewer's keys that the demo acts on; held down, the seek and volume keys repeat.
HostEvent DemoKey(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_SPACE:
      return key.repeat ? HostEvent::KeyOther : HostEvent::KeyPause;
    case SDLK_LEFT:
    case SDLK_PAGEUP:
      return HostEvent::KeyPrevious;
    case SDLK_RIGHT:
    case SDLK_PAGEDOWN:
      return HostEvent::KeyNext;
    case SDLK_HOME:
      return key.repeat ? HostEvent::KeyOther : HostEvent::KeyRestart;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // + on the same key, with Shift or without
    case SDLK_KP_PLUS:
      return HostEvent::KeyLouder;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return HostEvent::KeySofter;
    case SDLK_m:
      return key.repeat ? HostEvent::KeyOther : HostEvent::KeyMute;
    default:
      return HostEvent::KeyOther;
  }
}

// The viewing keys, which only the window acts on; to the demo they are some other key.
void ViewingKey(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  switch (key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if ((key.keysym.mod & KMOD_ALT) && !demo.hostSwitchesFullscreen) {
        SwitchFullscreen();
        Redraw();
      }
      break;
    case SDLK_F10:
      demo.scale = NextScaleMode(demo.scale);
      SdlDemoNote(ScaleNote(demo.scale));
      break;
    case SDLK_F11:
      demo.filter = NextFilter(demo.filter);
      SdlDemoNote(FilterNote(demo.filter));
      break;
    case SDLK_F12:
      sdlScreen->Screenshot();
      break;
    case SDLK_TAB:
    case SDLK_i:
      demo.infoShown = !demo.infoShown;
      Redraw();
      break;
    default:
      break;
  }
}

}  // namespace

DisplayDriver* SdlDisplayDriver() {
  static std::unique_ptr<EmulatedDisplay> display;
  if (!display) {
    auto screen = std::make_unique<SdlScreen>();
    sdlScreen = screen.get();
    display = std::make_unique<EmulatedDisplay>(SdlBackendOptions(), std::move(screen));
  }
  return display.get();
}

SDL_Window* SdlDemoWindow() {
  return demo.window;
}

bool SdlDemoOpen(const std::string& title, std::string* error) {
  SdlConfigClose();
  const BackendOptions& o = SdlBackendOptions();
  demo.scale = o.scale;
  demo.filter = o.filter;
  demo.fullscreen = !o.window;
  demo.windowWidth = o.windowWidth;
  demo.windowHeight = o.windowHeight;
  demo.opened = true;
  SdlHostWindowOpening(true);
  // Hidden until the renderer exists: making one may re-create the window underneath.
  const uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                         (demo.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Full screen covers the desktop at its own resolution, even where no window manager
  // honours the full-screen request. Either way the window bears the demo's title, which
  // task bars show and which it keeps when Alt+Enter makes it a window.
  SDL_Rect desktop{0, 0, 640, 480};
  SDL_GetDisplayBounds(0, &desktop);
  const SDL_Rect place = demo.fullscreen
                             ? desktop
                             : SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480};
  demo.window = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, flags);
  if (!demo.window) {
    *error = SDL_GetError();
    return false;
  }
  SdlSetIcon(demo.window);
  demo.renderer = SdlCreateRenderer(demo.window);
  if (!demo.renderer) {
    *error = std::string("nothing can draw into it: ") + SDL_GetError();
    SdlDemoClose();
    return false;
  }
  // Its own class, on the window as made (the renderer may have made it anew), before it
  // is shown: SDL's video is never started again for it.
  SdlNameWindow(demo.window, "DEMOWINDOW");
  demo.pixelScale = SdlPixelScale(demo.window, demo.renderer);
  demo.overlay = ImGui::CreateContext();
  ImGui::SetCurrentContext(demo.overlay);
  SdlImGuiInit(demo.renderer, 20, demo.pixelScale);
  SDL_ShowWindow(demo.window);
  demo.hostSwitchesFullscreen = SdlHostDemoOpened(SwitchFullscreen);
  Redraw();
  return true;
}

HostMessage SdlDemoPeek() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return {HostEvent::Close, 0};
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return {HostEvent::Close, 0};
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !demo.fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(demo.window, &w, &h);
        demo.windowWidth = uint32_t(w);
        demo.windowHeight = uint32_t(h);
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_EXPOSED)
        Redraw();
      continue;
    }
    if (e.type == SDL_KEYDOWN) {
      if (e.key.keysym.sym == SDLK_ESCAPE) return {HostEvent::KeyEscape, 0};
      ViewingKey(e.key);
      return {DemoKey(e.key), 0};
    }
  }
  // Fade a note out and keep the overlay's figures fresh even when no screens come.
  if ((!demo.note.empty() || demo.infoShown) && SDL_GetTicks64() >= demo.lastRedraw + stillRedrawMs)
    Redraw();
  return {HostEvent::None, 0};
}

ViewChoices SdlViewChoices() {
  if (!demo.opened) {
    const BackendOptions& o = SdlBackendOptions();
    return {o.scale, o.filter, !o.window, o.windowWidth, o.windowHeight};
  }
  return {demo.scale, demo.filter, demo.fullscreen, demo.windowWidth, demo.windowHeight};
}

void SdlDemoInfo(const PlayInfo& info) {
  demo.info = info;
}

void SdlDemoNote(const std::string& text) {
  demo.note = text;
  demo.noteUntil = 0;
  Redraw();
}

void SdlDemoClose() {
  DestroyTextures();
  if (demo.overlay) {
    ImGui::SetCurrentContext(demo.overlay);
    SdlImGuiShutdown();
    ImGui::DestroyContext(demo.overlay);
    demo.overlay = nullptr;
  }
  if (demo.renderer) SDL_DestroyRenderer(demo.renderer);
  if (demo.window) SDL_DestroyWindow(demo.window);
  demo.renderer = nullptr;
  demo.window = nullptr;
}

}  // namespace orvik
