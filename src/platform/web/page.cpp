// The SDL2 backend in a browser page. The window is the page's canvas, which the page lays
// out; every wait yields to the browser (Asyncify), so the demo's loops may block as they
// do on a desktop. Messages, phases, the song position and saved files go to the page's
// script (web/page.js), which provides Module.page.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/viewer_keys.h"

namespace orvik {

namespace {

EM_ASYNC_JS(void, PageYield, (), {
  await new Promise(function(resolve) {
    if (!Module.pageYield) Module.pageYield = new MessageChannel();
    Module.pageYield.port1.onmessage = function() {
      resolve();
    };
    Module.pageYield.port2.postMessage(0);
  });
});

// The system's counter, with waits that hand the page's thread back to the browser and
// end on their deadline. The browser's timers wake late, by a millisecond or more under
// load, and a tick the clock takes late is lost for good: so the timer is set to wake
// a little early, and the rest goes by in turns of the browser's own message queue. The
// waiter counts whole milliseconds of the counter: the wait ends as the millisecond it
// ends in begins, so a turn of the queue that ends a little late still lands in it.
class PageClock : public MonotonicClock {
 public:
  void Idle(uint64_t counts) override {
    const uint64_t perMs = Frequency() / 1000;
    const uint64_t deadline = (Counter() + counts) / perMs * perMs;
    const uint64_t early = 2 * perMs;
    const uint64_t now = Counter();
    if (deadline > now + early) emscripten_sleep(uint32_t((deadline - now - early) / perMs));
    while (Counter() < deadline) PageYield();
  }
};

EM_JS(void, PageMessage, (const char* text, const char* caption),
      { Module.page.message(UTF8ToString(text), caption ? UTF8ToString(caption) : ""); });

// The canvas keeps its WebGL context from one window to the next, and the renderer of the
// new window takes the clip test to be off: the old one's ImGui frames left it on.
EM_JS(void, PageWindowOpening, (int demo), {
  const gl = demo ? Module.canvas.getContext('webgl') : null;
  if (gl) gl.disable(gl.SCISSOR_TEST);
  Module.page.windowOpening(!!demo);
});

EM_JS(void, PageViewerKey, (const char* keys, const char* does),
      { Module.page.viewerKey(UTF8ToString(keys), UTF8ToString(does)); });

EM_JS(int, PageScreenShown, (uint32_t frame, uint32_t position),
      { return Module.page.screenShown(frame, position) ? 1 : 0; });

EM_JS(void, PageFileSaved, (const char* path), { Module.page.fileSaved(UTF8ToString(path)); });

EM_JS(void, PagePlayInfo, (int paused), { Module.page.playInfo(!!paused); });

EM_JS(void, PageStageSize, (int* width, int* height), {
  const size = Module.page.stageSize();
  HEAP32[width >> 2] = size[0];
  HEAP32[height >> 2] = size[1];
});

EM_JS(void, PagePlaceCanvas, (int x, int y, int w, int h, int smooth),
      { Module.page.placeCanvas(x, y, w, h, !!smooth); });

EM_JS(void, PageToggleFullscreen, (), { Module.page.toggleFullscreen(); });

EM_ASYNC_JS(void, PageAwaitContent, (), { await Module.page.awaitContent(); });

// The next animation frame, or a tenth of a second where the browser gives none (a hidden
// page), so the demo goes on with its song.
EM_ASYNC_JS(void, PageNextAnimationFrame, (), {
  await new Promise(function(resolve) {
    const timer = setTimeout(resolve, 100);
    requestAnimationFrame(function() {
      clearTimeout(timer);
      resolve();
    });
  });
});

// What the audio context holds beyond the script processor's own buffer: the graph's
// processing and the output device.
EM_JS(uint32_t, PageOutputLatency, (uint32_t rate), {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context) return 0;
  return Math.round(((context.baseLatency || 0) + (context.outputLatency || 0)) * rate);
});

// The page's full-screen button, F, Alt+Enter and a double click, handled in the events
// themselves: the browser grants full screen only there. The stage goes full screen, and
// the picture is laid out in it as anywhere else.
EM_BOOL FullscreenClicked(int, const EmscriptenMouseEvent*, void*) {
  PageToggleFullscreen();
  return EM_TRUE;
}

EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* key, void*) {
  if (key->repeat || key->ctrlKey || key->metaKey) return EM_FALSE;
  const bool altEnter = key->altKey && std::strcmp(key->key, "Enter") == 0;
  const bool f =
      !key->altKey && (std::strcmp(key->key, "f") == 0 || std::strcmp(key->key, "F") == 0);
  if (altEnter || f) PageToggleFullscreen();
  return EM_FALSE;  // SDL reads the key as well
}

}  // namespace

Clock* SdlHostClock() {
  static PageClock clock;
  return &clock;
}

void SdlHostMessage(const char* text, const char* caption) {
  PageMessage(text, caption);
}

// The page's footer lists the viewer's keys, from the table that the F1 list shows.
void SdlHostWindowOpening(bool demo) {
  static bool keysListed = false;
  for (size_t i = 0; i < viewerKeyCount && !keysListed; ++i)
    PageViewerKey(viewerKeys[i].keys, viewerKeys[i].does);
  keysListed = true;
  PageWindowOpening(demo);
}

void SdlSetIcon(SDL_Window*) {}

bool SdlHostSizesWindow() {
  return true;
}

bool SdlHostDemoOpened() {
  emscripten_set_click_callback("#fullscreen", nullptr, EM_FALSE, FullscreenClicked);
  emscripten_set_dblclick_callback("#canvas", nullptr, EM_FALSE, FullscreenClicked);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, KeyDown);
  return true;
}

bool SdlHostViewArea(int* width, int* height) {
  PageStageSize(width, height);
  return true;
}

void SdlHostPlaceWindow(const ViewRect& view, bool smooth) {
  PagePlaceCanvas(view.x, view.y, view.w, view.h, smooth);
}

void SdlHostAwaitRefresh() {
  PageNextAnimationFrame();
}

void SdlHostAwaitContent() {
  PageAwaitContent();
}

// The page may hold the demo at a screen (a test's freeze); the song plays on meanwhile.
void SdlHostScreenShown(const BackendOptions& options) {
  const uint32_t frame = options.frameNumber ? *options.frameNumber : 0;
  while (PageScreenShown(frame, options.songPosition ? options.songPosition() : 0)) {
    emscripten_sleep(100);
  }
}

void SdlHostPlayInfo(const PlayInfo& info) {
  PagePlayInfo(info.paused);
}

void SdlHostFileSaved(const char* path) {
  PageFileSaved(path);
}

uint32_t SdlHostOutputLatency(uint32_t rate) {
  return PageOutputLatency(rate);
}

}  // namespace orvik
