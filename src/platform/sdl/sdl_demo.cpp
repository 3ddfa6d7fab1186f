// The demo window: the emulated screen, kept in CPU memory by the emulated driver, shown
// scaled into a full-screen or resizable window, with the viewing keys (Alt+Enter or a
// double click full screen, F10 scaling, F11 filter, F12 screenshot, Tab or I the
// information, F1 the list of keys), the mouse, the viewer's keys passed on to the demo,
// and the overlays over the picture.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_paths.h"
#include "platform/program.h"
#include "platform/screen_files.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_imgui.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/view_geometry.h"

namespace orvik {

namespace {

constexpr uint64_t cursorMs = 2000;  // in full screen the cursor hides after this long still
// While screens come, each redraws the overlays; only after this long without one are
// they drawn over the last one by themselves.
constexpr uint64_t stillMs = 100;

struct DemoWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;     // the emulated screen at its own size and format
  SDL_Texture* prescaled = nullptr;  // sharp-bilinear's whole-number enlargement
  int prescaledW = 0, prescaledH = 0;
  uint32_t width = 0, height = 0;  // of the emulated screen, 0 before a mode is set
  float pixelScale = 1;
  ScaleMode scale = ScaleMode::Fit;
  Filter filter = Filter::SharpBilinear;
  bool fullscreen = true;
  bool hostSwitchesFullscreen = false;         // the environment's own controls and Alt+Enter do
  bool opened = false;                         // the window has been opened in this run
  uint32_t windowWidth = 0, windowHeight = 0;  // when not full screen; 0: a whole multiple
  bool cursorWanted = true;                    // as the demo asked; the mouse may show it
  bool cursorShown = true;
  int mouseX = -1, mouseY = -1;  // where the mouse was last seen in the window; -1: not yet
  uint64_t mouseMoved = 0;       // when it last moved there
  uint64_t lastShown = 0;        // when the last screen came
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

// What the information says of the view.
std::string ViewText() {
  return std::string("scaling ") + ScaleModeName(demo.scale) + ", filter " +
         FilterName(demo.filter);
}

// The overlays' size: the renderer's output in the window's logical pixels.
void OverlayArea(float* width, float* height) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(demo.renderer, &w, &h);
  *width = w / demo.pixelScale;
  *height = h / demo.pixelScale;
}

// The screen enlarged by whole numbers on each axis, as far as view holds them (at least 1x).
void WholeMultiples(const ViewRect& view, int* w, int* h) {
  *w = demo.width * std::max(1, view.w / static_cast<int>(demo.width));
  *h = demo.height * std::max(1, view.h / static_cast<int>(demo.height));
}

// Where the environment scales the window (a page): the window holds the screen enlarged
// by whole numbers, and the environment's compositor does the rest of the way, smoothly
// unless the filter is nearest. Nearest twice comes out as nearest at once.
void DrawComposited(int areaW, int areaH) {
  const ViewRect view = ComputeView(demo.scale, demo.width, demo.height, areaW, areaH);
  int w, h, windowW, windowH;
  WholeMultiples(view, &w, &h);
  SDL_GetWindowSize(demo.window, &windowW, &windowH);
  if (w != windowW || h != windowH) SDL_SetWindowSize(demo.window, w, h);
  SDL_SetTextureScaleMode(
      demo.screen, demo.filter == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopy(demo.renderer, demo.screen, nullptr, nullptr);
  SdlHostPlaceWindow(view, demo.filter != Filter::Nearest);
}

// Draws the last screen with the chosen scaling and filter, and the note if one is up.
void Redraw() {
  if (!demo.renderer) return;
  SDL_SetRenderDrawColor(demo.renderer, 0, 0, 0, 255);
  SDL_RenderClear(demo.renderer);
  int areaW = 0, areaH = 0;
  if (demo.screen && SdlHostViewArea(&areaW, &areaH)) {
    DrawComposited(areaW, areaH);
  } else if (demo.screen) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(demo.renderer, &outW, &outH);
    const ViewRect view = ComputeView(demo.scale, demo.width, demo.height, outW, outH);
    const SDL_Rect target{view.x, view.y, view.w, view.h};
    SDL_Texture* source = demo.screen;
    SDL_SetTextureScaleMode(
        demo.screen, demo.filter == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (demo.filter == Filter::SharpBilinear && SDL_RenderTargetSupported(demo.renderer)) {
      // Blocky pixels enlarged by whole numbers, then smoothed only over the remainder.
      int w, h;
      WholeMultiples(view, &w, &h);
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
  float w, h;
  OverlayArea(&w, &h);
  SdlOverlayDraw(w, h, ViewText());
  SDL_RenderPresent(demo.renderer);
}

// In a window the cursor shows; in full screen, where the demo hides it, only while the
// mouse moves and for a while after.
void UpdateCursor() {
  const bool show = demo.cursorWanted || !demo.fullscreen ||
                    (demo.mouseMoved != 0 && SDL_GetTicks64() < demo.mouseMoved + cursorMs);
  if (show == demo.cursorShown) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  demo.cursorShown = show;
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
    demo.lastShown = SDL_GetTicks64();
    SdlHostScreenShown(SdlBackendOptions());
  }

  void Restore() override {
    shown_ = SurfaceDesc{};
    DestroyTextures();
    Redraw();
  }

  // Saves the last screen shown, as the emulated display holds it (without notes or
  // overlays), as the first free NAME-NNN.png (the program's name) of the screenshot folder,
  // which it makes when missing; a note gives the whole path, or why nothing was saved.
  void Screenshot() {
    if (!shown_.base) {
      Report("Screenshot not saved: nothing shown yet");
      return;
    }
    const std::string folder = ScreenshotFolder(SdlBackendOptions().screenshotDir);
    if (folder.empty()) {
      Report(
          "Screenshot not saved: no pictures folder (no home folder); choose one with "
          "--screenshot-dir");
      return;
    }
    const std::filesystem::path dir = Utf8Path(folder);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir, error)) {
      Report("Screenshot not saved: cannot make the folder " + folder + ": " +
             (error ? error.message() : "a file of that name is in the way"));
      return;
    }
    std::string name;
    for (int n = 1; n < 10000 && name.empty(); ++n) {
      char text[96];
      std::snprintf(text, sizeof text, "%.80s-%03d.png", ProgramName(), n);
      if (!std::filesystem::exists(dir / text, error)) name = (dir / text).string();
    }
    std::string why;
    if (name.empty()) {
      Report("Screenshot not saved: no free file name in " + folder);
    } else if (WriteScreenPng(name, shown_, &why)) {
      std::fprintf(stderr, "%s: screenshot saved as %s\n", ProgramName(), name.c_str());
      SdlHostFileSaved(name.c_str());
      SdlDemoNote("Screenshot saved as " + name);
    } else {
      Report("Screenshot not saved: " + why);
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

// Switches the window only; its new size comes back as a window event, which redraws.
void SwitchFullscreen() {
  demo.fullscreen = !(SDL_GetWindowFlags(demo.window) & SDL_WINDOW_FULLSCREEN);
  if (demo.fullscreen) {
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
      return HostEvent::KeyPrevious;
    case SDLK_RIGHT:
      return HostEvent::KeyNext;
    case SDLK_PAGEUP:
      return key.repeat ? HostEvent::KeyOther : HostEvent::KeyPreviousPart;
    case SDLK_PAGEDOWN:
      return key.repeat ? HostEvent::KeyOther : HostEvent::KeyNextPart;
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
    case SDLK_l:
      return key.repeat ? HostEvent::KeyOther : HostEvent::KeyLoop;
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
      SdlOverlaySwitchInfo();
      Redraw();
      break;
    case SDLK_F1:
    case SDLK_h:
    case SDLK_QUESTION:
      SdlOverlaySwitchKeys();
      Redraw();
      break;
    case SDLK_SLASH:  // ? on the keyboards that have it over /
      if (key.keysym.mod & KMOD_SHIFT) {
        SdlOverlaySwitchKeys();
        Redraw();
      }
      break;
    default:
      break;
  }
}

bool IsSeek(HostEvent event) {
  return event == HostEvent::KeyPrevious || event == HostEvent::KeyNext ||
         event == HostEvent::KeyPreviousPart || event == HostEvent::KeyNextPart ||
         event == HostEvent::KeyRestart || event == HostEvent::SeekTo;
}

// The mouse: a move shows the cursor and the timeline, a click on the timeline seeks, a
// double click elsewhere switches full screen, a right click pauses, the wheel sets the
// volume. None: nothing for the demo.
HostEvent MouseEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // The first position seen is where the mouse already was: no move of the viewer's.
      if (demo.mouseX >= 0 && (e.motion.x != demo.mouseX || e.motion.y != demo.mouseY)) {
        demo.mouseMoved = SDL_GetTicks64();
        SdlOverlayShowTimeline();
      }
      demo.mouseX = e.motion.x;
      demo.mouseY = e.motion.y;
      return HostEvent::None;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_RIGHT) return HostEvent::KeyPause;
      if (e.button.button != SDL_BUTTON_LEFT) return HostEvent::None;
      if (SdlOverlayTimelineAt(float(e.button.x), float(e.button.y)) >= 0) return HostEvent::SeekTo;
      if (e.button.clicks == 2 && !demo.hostSwitchesFullscreen) {
        SwitchFullscreen();
        Redraw();
      }
      return HostEvent::None;
    case SDL_MOUSEWHEEL: {
      const int32_t up = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      return up > 0 ? HostEvent::KeyLouder : up < 0 ? HostEvent::KeySofter : HostEvent::None;
    }
    default:
      return HostEvent::None;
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
  // An environment that sizes the window gives it the size of its picture, in pixels
  // of the picture.
  const uint32_t flags =
      (SdlHostSizesWindow() ? 0 : SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE) |
      SDL_WINDOW_HIDDEN | (demo.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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
  SdlOverlayOpen(demo.renderer, demo.pixelScale, SdlTextScale(demo.window, demo.pixelScale));
  SdlOverlayShowHint();
  demo.mouseX = demo.mouseY = -1;
  demo.mouseMoved = 0;
  SDL_ShowWindow(demo.window);
  demo.hostSwitchesFullscreen = SdlHostDemoOpened();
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
    HostMessage message{HostEvent::None, 0};
    if (e.type == SDL_KEYDOWN) {
      // Escape closes the list of keys first; only then does it end the demo.
      if (e.key.keysym.sym == SDLK_ESCAPE && SdlOverlayKeysShown()) {
        SdlOverlaySwitchKeys();
        Redraw();
        continue;
      }
      if (e.key.keysym.sym == SDLK_ESCAPE) return {HostEvent::KeyEscape, 0};
      ViewingKey(e.key);
      message.event = DemoKey(e.key);
    } else {
      message.event = MouseEvent(e);
      if (message.event == HostEvent::SeekTo)
        message.index = SdlOverlayTimelineAt(float(e.button.x), float(e.button.y));
    }
    if (IsSeek(message.event)) SdlOverlayShowTimeline();
    if (message.event != HostEvent::None) return message;
  }
  UpdateCursor();
  // A still screen is drawn again only when the overlays over it change.
  float w, h;
  OverlayArea(&w, &h);
  if (SDL_GetTicks64() >= demo.lastShown + stillMs && SdlOverlayChanged(w, h, ViewText())) Redraw();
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
  SdlOverlayInfo(info);
}

void SdlDemoNote(const std::string& text) {
  SdlOverlayNote(text);
  Redraw();
}

void SdlDemoCursor(bool show) {
  demo.cursorWanted = show;
  UpdateCursor();
}

void SdlDemoClose() {
  DestroyTextures();
  SdlOverlayClose();
  if (demo.renderer) SDL_DestroyRenderer(demo.renderer);
  if (demo.window) SDL_DestroyWindow(demo.window);
  demo.renderer = nullptr;
  demo.window = nullptr;
}

}  // namespace orvik
