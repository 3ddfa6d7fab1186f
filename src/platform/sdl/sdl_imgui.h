// Draws Dear ImGui's output with an SDL_Renderer (the packaged library has no renderer
// backend of its own). One ImGui context per window; call these with it current.
#pragma once

struct SDL_Renderer;

namespace orvik {

// Readies the current context: it writes no settings or log files, and it gets the user
// interface font at size x scale pixels (scale: physical pixels per logical one) with its
// atlas uploaded. False when the texture cannot be made.
bool SdlImGuiInit(SDL_Renderer* renderer, float size, float scale);
void SdlImGuiRender(SDL_Renderer* renderer);  // renders ImGui::GetDrawData()
void SdlImGuiShutdown();

}  // namespace orvik
