#include "platform/sdl/sdl_imgui.h"

#include <SDL.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/host_paths.h"

namespace orvik {

bool SdlImGuiInit(SDL_Renderer* renderer, float size, float scale) {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written to disk
  io.LogFilename = nullptr;
  io.BackendRendererName = "orvik-sdl-renderer";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  // The atlas is rasterised at physical size and drawn back at 1 / scale, so text stays
  // sharp on HiDPI screens. Without the system font ImGui's own stands in.
  ImFontConfig config;
  config.OversampleH = 2;
  const std::string fontFile = InterfaceFontFile();
  std::FILE* probe = std::fopen(fontFile.c_str(), "rb");
  if (probe) std::fclose(probe);
  if (!probe ||
      !io.Fonts->AddFontFromFileTTF(fontFile.c_str(), std::round(size * scale), &config)) {
    config.SizePixels = std::round(13 * scale);
    io.Fonts->AddFontDefault(&config);
  }
  io.FontGlobalScale = 1 / scale;

  unsigned char* pixels;
  int width, height;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // The texture is the context's own, kept as its atlas's id: windows do not share it.
  SDL_Texture* font =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!font) return false;
  SDL_UpdateTexture(font, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(font, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(font, SDL_ScaleModeLinear);
  io.Fonts->SetTexID(font);
  return true;
}

void SdlImGuiRender(SDL_Renderer* renderer) {
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return;
  const float scale = 1 / ImGui::GetIO().FontGlobalScale;  // physical pixels per logical one
  SDL_RenderSetScale(renderer, scale, scale);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      const ImVec2 origin = data->DisplayPos;
      const float x0 = std::floor(cmd.ClipRect.x - origin.x);
      const float y0 = std::floor(cmd.ClipRect.y - origin.y);
      const float x1 = std::ceil(cmd.ClipRect.z - origin.x);
      const float y1 = std::ceil(cmd.ClipRect.w - origin.y);
      if (x1 <= x0 || y1 <= y0) continue;
      // The clip rectangle is in logical pixels, as the renderer's scale expects.
      const SDL_Rect clip = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                             static_cast<int>(y1 - y0)};
      SDL_RenderSetClipRect(renderer, &clip);
      const ImDrawVert* v = vertices + cmd.VtxOffset;
      SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x,
                            sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&v->col),
                            sizeof(ImDrawVert), &v->uv.x, sizeof(ImDrawVert),
                            list->VtxBuffer.Size - cmd.VtxOffset,
                            list->IdxBuffer.Data + cmd.IdxOffset, cmd.ElemCount, sizeof(ImDrawIdx));
    }
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderSetScale(renderer, 1, 1);
}

void SdlImGuiShutdown() {
  ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  if (fonts->TexID) SDL_DestroyTexture(static_cast<SDL_Texture*>(fonts->TexID));
  fonts->SetTexID(nullptr);
}

}  // namespace orvik
