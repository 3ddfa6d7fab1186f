// Message boxes: SDL's own, and where it cannot show one (an X server without the core
// fonts it draws with, for one) a box of our own in the same place, drawn with Dear ImGui.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/sdl/sdl_imgui.h"
#include "platform/sdl/sdl_internal.h"

namespace orvik {

namespace {

// Logical pixels, like the mouse positions and ImGui's coordinates; SdlImGuiRender scales them to
// physical ones.
constexpr float margin = 16, buttonWidth = 80, buttonHeight = 26;

// Plain handles that ShowOwnBox makes and releases itself. They start null so that it can tell how
// far the set-up got.
struct OwnBox {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ImGuiContext* context = nullptr;
  SDL_FRect button{};  // "OK", in logical pixels
};

// Draws and presents one whole frame. The box's context must be current, because ImGui::GetIO and
// SdlImGuiRender both work on the current one.
void Draw(const OwnBox& box, const char* text, bool pressed) {
  ImGuiIO& io = ImGui::GetIO();
  int w = 0, h = 0;
  SDL_GetWindowSize(box.window, &w, &h);
  io.DisplaySize = ImVec2(float(w), float(h));
  // Frames come only with events, so no real interval is measured; ImGui insists on a positive
  // one.
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  // The foreground list needs no ImGui window. The button is therefore just a shape, and Run tests
  // the mouse against it with InButton.
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  draw->AddText(ImVec2(margin, margin), IM_COL32(0, 0, 0, 255), text);
  const ImVec2 a(box.button.x, box.button.y);
  const ImVec2 b(a.x + box.button.w, a.y + box.button.h);
  draw->AddRectFilled(a, b, pressed ? IM_COL32(204, 228, 247, 255) : IM_COL32(225, 225, 225, 255));
  draw->AddRect(a, b, IM_COL32(0, 120, 215, 255));
  const ImVec2 label = ImGui::CalcTextSize("OK");
  draw->AddText(ImVec2(a.x + (box.button.w - label.x) / 2, a.y + (box.button.h - label.y) / 2),
                IM_COL32(0, 0, 0, 255), "OK");
  ImGui::Render();
  SDL_SetRenderDrawColor(box.renderer, 240, 240, 240, 255);
  SDL_RenderClear(box.renderer);
  SdlImGuiRender(box.renderer);
  SDL_RenderPresent(box.renderer);
}

// The right and bottom edges lie outside: in a box 240 wide the button covers x from 144 to 223.
bool InButton(const OwnBox& box, int x, int y) {
  return x >= box.button.x && x < box.button.x + box.button.w && y >= box.button.y &&
         y < box.button.y + box.button.h;
}

// Waits until the viewer closes the box: OK, Enter, Space, Escape or the close box.
void Run(const OwnBox& box, const char* text) {
  const Uint32 id = SDL_GetWindowID(box.window);
  bool pressed = false;
  Draw(box, text, pressed);
  for (SDL_Event e; SDL_WaitEvent(&e);) {
    if (e.type == SDL_QUIT) return;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == id) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
      // Nothing is drawn between events, so any other event of the window (shown, exposed,
      // resized) repaints it.
      Draw(box, text, pressed);
    } else if (e.type == SDL_KEYDOWN && e.key.windowID == id) {
      switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
        case SDLK_ESCAPE:
          return;
        default:
          break;
      }
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == id) {
      pressed = InButton(box, e.button.x, e.button.y);
      Draw(box, text, pressed);
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.windowID == id) {
      // As with a usual button, press and release must both fall on OK; a release elsewhere
      // cancels the press.
      if (pressed && InButton(box, e.button.x, e.button.y)) return;
      pressed = false;
      Draw(box, text, pressed);
    }
  }
}

// Returns without showing anything if video, the window, the renderer or the font texture cannot
// be had.
void ShowOwnBox(const char* text, const char* caption) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  OwnBox box;
  // Hidden until the text has been measured, so the provisional size is never seen.
  box.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 120,
                                SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (box.window) box.renderer = SdlCreateRenderer(box.window);
  // The caller may be in the middle of using another window's context, so it is put back at the
  // end.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  if (box.renderer) {
    box.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(box.context);
    if (SdlImGuiInit(box.renderer, 15, SdlPixelScale(box.window, box.renderer))) {
      // Sized to the text, with OK at the bottom right.
      ImGui::GetIO().DisplaySize = ImVec2(320, 120);
      // CalcTextSize needs the current font, which NewFrame sets; the frame itself is thrown away.
      ImGui::NewFrame();
      const ImVec2 size = ImGui::CalcTextSize(text);
      ImGui::EndFrame();
      // Text of 300 x 45 gives a box of 332 x 119 with OK at (236, 77): one margin above the text,
      // one between text and button, one below.
      const float w = std::max(size.x + 2 * margin, 240.0f);
      const float h = size.y + 3 * margin + buttonHeight;
      box.button = {w - margin - buttonWidth, h - margin - buttonHeight, buttonWidth, buttonHeight};
      SDL_SetWindowSize(box.window, int(w), int(h));
      SDL_SetWindowPosition(box.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      SdlSetIcon(box.window);
      SDL_ShowWindow(box.window);
      SDL_RaiseWindow(box.window);
      Run(box, text);
    }
    // Also runs after a failed init, when there is no texture to destroy. It must come before the
    // context goes, which holds the texture's id, and before the renderer, which owns the texture.
    SdlImGuiShutdown();
    ImGui::DestroyContext(box.context);
    ImGui::SetCurrentContext(previous);
  }
  if (box.renderer) SDL_DestroyRenderer(box.renderer);
  if (box.window) SDL_DestroyWindow(box.window);
}

}  // namespace

// SDL's box comes first; a nonzero result means it could not be shown, and the box drawn here
// takes over.
void SdlMessageBox(const char* text, const char* caption) {
  // Without a caption the box takes the system's default one.
  const uint32_t kind = caption ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
  const char* title = caption ? caption : "Error";
  if (SDL_ShowSimpleMessageBox(kind, title, text, nullptr) != 0) ShowOwnBox(text, title);
}

}  // namespace orvik
