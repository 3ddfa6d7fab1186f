// The configuration window: seven controls in a fixed 600 x 314 window, drawn with Dear
// ImGui in the look of a classic dialog, and the sound setup dialog as a modal window.
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "platform/demo_resources.h"
#include "platform/program.h"
#include "platform/sdl/sdl_dialog_keys.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_imgui.h"
#include "platform/sdl/sdl_internal.h"

namespace orvik {

namespace {

constexpr int windowWidth = 600, windowHeight = 314;
constexpr int setupBufferMs[2] = {10, 500};  // the buffer field's range
const char* const setupTitle = "Sound setup";

struct ConfigWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* bitmap = nullptr;
  ImGuiContext* context = nullptr;
  ConfigView view;                  // the last view drawn, for repaints under the dialog
  std::deque<HostMessage> pending;  // clicks of the last frame, handed out one by one
  bool closePending = false;        // the close box was used while the dialog was open
  bool firstFrame = true;
  bool loading = false;        // after "GO!": repainted for the log, deaf to the viewer
  DialogKeys keys, setupKeys;  // the keyboard of the window and of the sound setup
  // The mouse as the events handed out so far have it: where (off the window: -FLT_MAX)
  // and which buttons are down. The packaged backend asks the system for its state now,
  // which misses moves while a button is held and runs ahead of the queued events.
  ImVec2 mouse{-FLT_MAX, -FLT_MAX};
  bool mouseDown[3] = {};
  // The desktop's text scale: the window is this many times its 600 x 314 and everything
  // in it drawn as large; the controls keep their places in the window's own units.
  float scale = 1;
} config;

// The window's controls in their order for Tab, and the sound setup's last one.
enum Stop { ModeListStop, MmxStop, AudioConfigStop, GoStop };
constexpr int32_t SetupCancelStop = 6;

// The control with the focus; -1: none. A greyed "Use MMX" is no stop.
int32_t FocusedControl() {
  const int32_t focused = config.keys.focused;
  return focused >= MmxStop && !config.view.mmxEnabled ? focused + 1 : focused;
}

ImU32 Grey(int level) {
  return IM_COL32(level, level, level, 255);
}

void ApplyClassicStyle() {
  ImGuiStyle& style = ImGui::GetStyle();
  ImGui::StyleColorsLight(&style);
  style.WindowRounding = style.FrameRounding = style.PopupRounding = 0;
  style.GrabRounding = style.ScrollbarRounding = style.ChildRounding = 0;
  style.WindowBorderSize = 0;
  style.FrameBorderSize = 1;
  style.PopupBorderSize = 1;
  style.ChildBorderSize = 1;
  style.FramePadding = ImVec2(4, 4);
  style.ScrollbarSize = 17;
  ImVec4* c = style.Colors;
  c[ImGuiCol_WindowBg] = ImColor(240, 240, 240);
  c[ImGuiCol_PopupBg] = ImColor(255, 255, 255);
  c[ImGuiCol_ChildBg] = ImColor(255, 255, 255);
  c[ImGuiCol_Border] = ImColor(160, 160, 160);
  c[ImGuiCol_Button] = ImColor(225, 225, 225);
  c[ImGuiCol_ButtonHovered] = ImColor(229, 241, 251);
  c[ImGuiCol_ButtonActive] = ImColor(204, 228, 247);
  c[ImGuiCol_FrameBg] = ImColor(225, 225, 225);
  c[ImGuiCol_FrameBgHovered] = ImColor(229, 241, 251);
  c[ImGuiCol_FrameBgActive] = ImColor(204, 228, 247);
  c[ImGuiCol_Header] = ImColor(0, 120, 215);
  c[ImGuiCol_HeaderHovered] = ImColor(0, 120, 215);
  c[ImGuiCol_HeaderActive] = ImColor(0, 120, 215);
  c[ImGuiCol_ScrollbarBg] = ImColor(240, 240, 240);
  c[ImGuiCol_ModalWindowDimBg] = ImColor(0, 0, 0, 60);
  c[ImGuiCol_TitleBgActive] = ImColor(191, 213, 240);
  c[ImGuiCol_TitleBg] = ImColor(191, 213, 240);
  c[ImGuiCol_Text] = ImColor(0, 0, 0);
}

// A sunken or etched frame like the classic controls' edges.
void Edge(ImDrawList* draw, ImVec2 a, ImVec2 b, bool etched) {
  if (etched) {
    draw->AddRect(ImVec2(a.x + 1, a.y + 1), ImVec2(b.x, b.y), IM_COL32_WHITE);
    draw->AddRect(a, ImVec2(b.x - 1, b.y - 1), Grey(160));
  } else {
    draw->AddLine(a, ImVec2(b.x - 1, a.y), Grey(160));
    draw->AddLine(a, ImVec2(a.x, b.y - 1), Grey(160));
    draw->AddLine(ImVec2(a.x, b.y - 1), ImVec2(b.x, b.y - 1), IM_COL32_WHITE);
    draw->AddLine(ImVec2(b.x - 1, a.y), ImVec2(b.x - 1, b.y), IM_COL32_WHITE);
  }
}

void Push(HostEvent event, int32_t index = 0) {
  config.pending.push_back({event, index});
}

// The sound setup dialog's controls; true when it is closed (accepted tells how).
// closing: the dialog is closed by a key or the close box in this frame.
bool DrawSetup(AudioSetup* edit, bool* accepted, bool closing) {
  static const uint32_t rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
  static const char* const filters[] = {"None (nearest)", "Linear (2 taps)", "Cubic (4 taps)",
                                        "Windowed sinc (8 taps)"};
  static const int32_t taps[] = {1, 2, 4, 8};
  bool closed = closing;
  ImGui::SetNextWindowPos(ImVec2(windowWidth / 2.0f, windowHeight / 2.0f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  // Wide enough for the fields and their labels whatever the face measures, so that no
  // label and no part of the caption is cut off.
  const ImGuiStyle& style = ImGui::GetStyle();
  float labels = ImGui::CalcTextSize(setupTitle).x;
  for (const char* label : {"Output device", "Mixing rate", "Interpolation", "Buffer length"})
    labels = std::max(labels, ImGui::CalcTextSize(label).x);
  const float width =
      std::max(380.0f, 2 * style.WindowPadding.x + 230 + style.ItemInnerSpacing.x + labels);
  ImGui::SetNextWindowSize(ImVec2(width, 0));
  if (!ImGui::BeginPopupModal(setupTitle, nullptr,
                              ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove))
    return true;
  DialogKeys* keys = &config.setupKeys;
  BeginDialogFrame(keys);
  ImGui::PushItemWidth(230);
  char bufferFormat[32];
  std::snprintf(bufferFormat, sizeof bufferFormat, "%%d ms (%d to %d)", setupBufferMs[0],
                setupBufferMs[1]);
  const bool hasDevice = edit->device >= 0 && edit->device < int32_t(edit->devices.size());
  if (BeginListStop(keys, "Output device", hasDevice ? edit->devices[edit->device].c_str() : "",
                    230)) {
    const int32_t chosen = ListEntries(keys, edit->devices, edit->device);
    if (chosen >= 0) edit->device = chosen;
    ImGui::EndCombo();
  }
  std::vector<std::string> rateTexts;
  int32_t rateIndex = -1;
  for (uint32_t rate : rates) {
    if (rate == edit->rate) rateIndex = int32_t(rateTexts.size());
    rateTexts.push_back(std::to_string(rate) + " Hz");
  }
  const std::string rateText = std::to_string(edit->rate) + " Hz";
  if (BeginListStop(keys, "Mixing rate", rateText.c_str(), 230)) {
    const int32_t chosen = ListEntries(keys, rateTexts, rateIndex);
    if (chosen >= 0) edit->rate = rates[chosen];
    ImGui::EndCombo();
  }
  int32_t filter = 0;
  for (int32_t i = 0; i < 4; ++i)
    if (taps[i] == edit->interpolation) filter = i;
  if (BeginListStop(keys, "Interpolation", filters[filter], 230)) {
    const int32_t chosen =
        ListEntries(keys, std::vector<std::string>(std::begin(filters), std::end(filters)), filter);
    if (chosen >= 0) edit->interpolation = taps[chosen];
    ImGui::EndCombo();
  }
  int buffer = static_cast<int>(edit->bufferMs);
  BeforeStop(keys);
  // A value typed in (Ctrl+click) is held to the range the field shows.
  if (ImGui::SliderInt("Buffer length", &buffer, setupBufferMs[0], setupBufferMs[1], bufferFormat,
                       ImGuiSliderFlags_AlwaysClamp))
    edit->bufferMs = uint32_t(std::clamp(buffer, setupBufferMs[0], setupBufferMs[1]));
  AfterStop(keys);
  BeforeStop(keys);
  ImGui::Checkbox("Stereo", &edit->stereo);
  AfterStop(keys);
  ImGui::PopItemWidth();
  ImGui::Spacing();
  ImGui::SetCursorPosX(width - 2 * 84 - 16);
  BeforeStop(keys);
  if (ImGui::Button("OK", ImVec2(80, 26))) closed = *accepted = true;
  ImGui::SetItemDefaultFocus();
  AfterStop(keys);
  ImGui::SameLine();
  BeforeStop(keys);
  if (ImGui::Button("Cancel", ImVec2(80, 26))) closed = true;
  AfterStop(keys);
  if (closed) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return closed;
}

// One frame of the window. With a dialog given, it is drawn as a modal over the controls.
bool Frame(const ConfigView& view, AudioSetup* dialog = nullptr, bool* accepted = nullptr,
           bool closing = false) {
  ImGui::SetCurrentContext(config.context);
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  if (config.loading) {
    // The mouse is read from its state, not from events: keep it off the controls.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& down : io.MouseDown) down = false;
  } else {
    if (config.mouse.x != -FLT_MAX) io.MousePos = config.mouse;
    for (int i = 0; i < 3; ++i) io.MouseDown[i] = config.mouseDown[i];
  }
  io.DisplaySize = ImVec2(io.DisplaySize.x / config.scale, io.DisplaySize.y / config.scale);
  ImGui::NewFrame();
  BeginDialogFrame(&config.keys);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin("config", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleVar();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float W = io.DisplaySize.x, H = io.DisplaySize.y;

  // The frame around the mode list, "Use MMX" and "Audio Config".
  Edge(draw, ImVec2(2, 6), ImVec2(2 + 278, 76), true);

  ImGui::SetCursorPos(ImVec2(6, 14));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, 250 - 21));
  const bool hasSelection = view.selected >= 0 && view.selected < int32_t(view.modes.size());
  if (BeginListStop(&config.keys, "##mode", hasSelection ? view.modes[view.selected].c_str() : "",
                    180)) {
    const int32_t chosen = ListEntries(&config.keys, view.modes, view.selected);
    if (chosen >= 0) Push(HostEvent::ModeChosen, chosen);
    ImGui::EndCombo();
  }

  // "Use MMX" looks like a push button that stays pressed while ticked.
  ImGui::SetCursorPos(ImVec2(188, 14));
  ImGui::BeginDisabled(!view.mmxEnabled);
  if (view.mmxTicked) {
    ImGui::PushStyleColor(ImGuiCol_Button, ImColor(204, 228, 247).Value);
    ImGui::PushStyleColor(ImGuiCol_Border, ImColor(0, 84, 153).Value);
  }
  if (view.mmxEnabled) BeforeStop(&config.keys);
  if (ImGui::Button("Use MMX", ImVec2(88, 24))) Push(HostEvent::MmxClicked);
  if (view.mmxEnabled) AfterStop(&config.keys);
  if (view.mmxTicked) ImGui::PopStyleColor(2);
  ImGui::EndDisabled();

  ImGui::SetCursorPos(ImVec2(6, 43));
  BeforeStop(&config.keys);
  if (ImGui::Button("Audio Config", ImVec2(270, 28))) Push(HostEvent::AudioConfigClicked);
  AfterStop(&config.keys);

  // The picture, in a sunken edge.
  Edge(draw, ImVec2(282, 8), ImVec2(282 + DemoBitmapWidth + 4, 8 + 68), false);
  if (config.bitmap) {
    ImGui::SetCursorPos(ImVec2(284, 10));
    ImGui::Image(config.bitmap, ImVec2(DemoBitmapWidth, DemoBitmapHeight));
  }

  // "GO!", the default button: a dark outline, and the focus from the start.
  ImGui::SetCursorPos(ImVec2(488, 8));
  BeforeStop(&config.keys);
  if (config.firstFrame) ImGui::SetKeyboardFocusHere();
  if (ImGui::Button("GO!", ImVec2(W - 490, 68))) Push(HostEvent::GoClicked);
  const ImVec2 goMin = ImGui::GetItemRectMin(), goMax = ImGui::GetItemRectMax();
  draw->AddRect(ImVec2(goMin.x - 1, goMin.y - 1), ImVec2(goMax.x + 1, goMax.y + 1),
                IM_COL32(0, 120, 215, 255));
  AfterStop(&config.keys);

  // The log: every line, never selected, the scroll bar always there, not scrolled to the end.
  ImGui::SetCursorPos(ImVec2(2, 80));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(3, 1));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  // With nothing to scroll the bar stays, empty, as a disabled one does.
  const bool overflows = view.log.size() * ImGui::GetTextLineHeight() + 2 > H - 84;
  ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab,
                        overflows ? ImColor(205, 205, 205).Value : ImVec4(0, 0, 0, 0));
  ImGui::BeginChild("log", ImVec2(W - 4, H - 82), true,
                    ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_NoNav);
  for (const std::string& line : view.log)
    ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
  ImGui::EndChild();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);

  bool closed = false;
  if (dialog) {
    if (!ImGui::IsPopupOpen(setupTitle)) ImGui::OpenPopup(setupTitle);
    closed = DrawSetup(dialog, accepted, closing);
  }
  ImGui::End();
  ImGui::Render();
  SDL_SetRenderDrawColor(config.renderer, 240, 240, 240, 255);
  SDL_RenderClear(config.renderer);
  SdlImGuiRender(config.renderer);
  SDL_RenderPresent(config.renderer);
  config.firstFrame = false;
  return closed;
}

bool IsCloseEvent(const SDL_Event& e) {
  return e.type == SDL_QUIT ||
         (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool IsEnter(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN && !e.key.repeat &&
         (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER);
}

bool IsKey(const SDL_Event& e, SDL_Keycode key) {
  return e.type == SDL_KEYDOWN && e.key.keysym.sym == key;
}

// Tab and Shift+Tab move the focus, Enter picks and Escape closes in an open list. True
// when the key was one of those; the rest is the window's own.
bool DialogKey(const SDL_Event& e, DialogKeys* keys) {
  if (IsKey(e, SDLK_TAB) && !keys->listOpen && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT))) {
    keys->step = (e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1;
    return true;
  }
  if (IsEnter(e) && keys->listOpen) return keys->pick = true;
  if (IsKey(e, SDLK_ESCAPE) && keys->listOpen) return keys->close = true;
  return false;
}

// The mouse as SDL's events put it in the window, in the controls' units.
void TrackMouse(const SDL_Event& e) {
  const auto at = [](int x, int y) { return ImVec2(x / config.scale, y / config.scale); };
  if (e.type == SDL_MOUSEMOTION) config.mouse = at(e.motion.x, e.motion.y);
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    config.mouse = at(e.button.x, e.button.y);
    // SDL numbers the buttons left, middle, right; ImGui left, right, middle.
    const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                       : e.button.button == SDL_BUTTON_RIGHT  ? 1
                       : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                              : -1;
    if (button >= 0) config.mouseDown[button] = e.type == SDL_MOUSEBUTTONDOWN;
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE)
    config.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
}

bool IsInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      return e.motion.state != 0;  // a drag: each move is drawn, up to the release
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
    case SDL_QUIT:
      return true;
    default:
      return IsCloseEvent(e);
  }
}

// Blocks for the next event, then takes what is queued up to the next click, key, drag
// or close, which it returns unhandled. Other mouse moves and window events only feed
// ImGui, so a burst of them costs one frame, not one each. Type 0: nothing but those came.
SDL_Event NextInput() {
  SDL_Event e{};
  if (!SDL_WaitEvent(&e)) return SDL_Event{};
  ImGui::SetCurrentContext(config.context);
  do {
    TrackMouse(e);
    if (IsInput(e)) return e;
    ImGui_ImplSDL2_ProcessEvent(&e);
  } while (SDL_PollEvent(&e));
  return SDL_Event{};
}

}  // namespace

SDL_Window* SdlConfigWindow() {
  return config.window;
}

void SdlConfigOpen(const ConfigView& view) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Centred across, and a little above the middle: the top sits 150 above it, not 157.
  SDL_Rect screen{0, 0, 1024, 768};
  SDL_GetDisplayBounds(0, &screen);
  SdlHostWindowOpening(false);
  config.window = SDL_CreateWindow(view.title.c_str(), 0, 0, windowWidth, windowHeight,
                                   SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (config.window) config.renderer = SdlCreateRenderer(config.window);
  if (!config.renderer) {
    std::fprintf(stderr, "veyrun: cannot open the configuration window: %s\n", SDL_GetError());
    std::exit(1);
  }
  const float pixelScale = SdlPixelScale(config.window, config.renderer);
  // As large as the desktop's text asks, as far as the desktop holds it.
  SDL_Rect usable = screen;
  SDL_GetDisplayUsableBounds(0, &usable);
  config.scale =
      std::max(1.0f, std::min({SdlTextScale(config.window, pixelScale),
                               float(usable.w) / windowWidth, float(usable.h) / windowHeight}));
  const int w = int(windowWidth * config.scale), h = int(windowHeight * config.scale);
  SDL_SetWindowSize(config.window, w, h);
  SDL_SetWindowPosition(config.window, screen.x + (screen.w - w) / 2,
                        screen.y + screen.h / 2 - h * 150 / windowHeight);
  SdlSetIcon(config.window);
  config.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(config.context);
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ApplyClassicStyle();
  ImGui_ImplSDL2_InitForSDLRenderer(config.window);
  SdlImGuiInit(config.renderer, 13, pixelScale * config.scale);
  config.bitmap = SdlPictureTexture(config.renderer, DemoBitmap, DemoBitmapWidth, DemoBitmapHeight);
  config.view = view;
  config.firstFrame = true;
  config.loading = false;
  SDL_ShowWindow(config.window);
  Frame(view);
  Frame(view);  // ImGui settles its layout in the second frame
}

HostMessage SdlConfigWait(const ConfigView& view) {
  config.view = view;
  if (config.closePending) return {HostEvent::Close, 0};
  Frame(view);  // shows what the caller changed since the last message
  for (;;) {
    if (!config.pending.empty()) {
      const HostMessage m = config.pending.front();
      config.pending.pop_front();
      return m;
    }
    const SDL_Event e = NextInput();
    if (IsCloseEvent(e)) return {HostEvent::Close, 0};
    if (!DialogKey(e, &config.keys)) {
      // Enter presses the push button with the focus, else the default one, "GO!".
      if (IsEnter(e) && FocusedControl() == MmxStop) return {HostEvent::MmxClicked, 0};
      if (IsEnter(e) && FocusedControl() == AudioConfigStop) {
        return {HostEvent::AudioConfigClicked, 0};
      }
      if (IsEnter(e)) return {HostEvent::GoClicked, 0};
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    Frame(view);
    if (config.pending.empty()) Frame(view);  // hover and release settle a frame later
  }
}

void SdlConfigRepaint(const ConfigView& view) {
  config.view = view;
  if (!config.window) return;
  // No message loop runs while loading: the window only shows the log, it does not react.
  config.loading = true;
  SDL_PumpEvents();
  Frame(view);
  SdlHostAwaitRefresh();  // a page shows it only once the browser has its turn
}

void SdlAudioSetupDialog(AudioSetup* setup) {
  if (!config.window) return;
  AudioSetup edit = *setup;
  bool accepted = false;
  config.setupKeys = DialogKeys{};
  bool closed = Frame(config.view, &edit, &accepted);
  while (!closed) {
    const SDL_Event e = NextInput();
    bool closing = false;
    if (IsCloseEvent(e)) {
      config.closePending = true;  // the dialog closes as cancelled, then the window
      closing = true;
    } else if (DialogKey(e, &config.setupKeys)) {
      // moves the focus, or picks from or closes the open list
    } else if (IsKey(e, SDLK_ESCAPE)) {
      closing = true;
    } else if (IsEnter(e)) {
      // Enter takes the choices, unless the focus is on "Cancel".
      closing = true;
      accepted = config.setupKeys.focused != SetupCancelStop;
    } else {
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    closed = Frame(config.view, &edit, &accepted, closing);
    if (!closed) closed = Frame(config.view, &edit, &accepted);
  }
  if (accepted) *setup = edit;
  config.pending.clear();
  Frame(config.view);
}

void SdlConfigClose() {
  if (!config.window) return;
  ImGui::SetCurrentContext(config.context);
  SdlImGuiShutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(config.context);
  config.context = nullptr;
  if (config.bitmap) SDL_DestroyTexture(config.bitmap);
  SDL_DestroyRenderer(config.renderer);
  SDL_DestroyWindow(config.window);
  config.bitmap = nullptr;
  config.renderer = nullptr;
  config.window = nullptr;
  config.pending.clear();
  // Clicks made while loading die with the window, as they would with its message queue.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace orvik
