// The keyboard of a classic dialog drawn with Dear ImGui, which by itself tabs only
// through text fields and takes neither Enter nor Escape in an open list. Tab and
// Shift+Tab move the focus through the controls in the order they are drawn; in an open
// list Enter picks the entry under the mouse or the arrow keys and Escape closes the list
// alone. One record per window, used with its ImGui context current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

struct DialogKeys {
  int32_t stops = 0;         // controls that take the focus, counted as this frame draws them
  int32_t lastStops = 0;     // as many as the last frame drew
  int32_t focused = -1;      // the one that had the focus in the last frame; -1: none
  int32_t request = -1;      // the one to give it to in this frame
  int32_t step = 0;          // +1 Tab, -1 Shift+Tab, for the next frame
  bool listOpen = false;     // a list was open in the last frame
  int32_t highlighted = -1;  // its entry under the mouse or the arrow keys then; -1: none
  bool pick = false;         // Enter in the open list, for the next frame
  bool close = false;        // Escape in the open list, for the next frame
};

// At the start of each frame of the window.
void BeginDialogFrame(DialogKeys* keys);
// Around each control that takes the focus, in their order: gives it the focus when Tab
// reaches it, and marks it with a focus frame while it has it.
void BeforeStop(DialogKeys* keys);
void AfterStop(DialogKeys* keys);
// A list that opens below its box (ImGui's combo) of that width, as a stop: as BeginCombo.
bool BeginListStop(DialogKeys* keys, const char* label, const char* preview, float width);
// The entries of a list inside BeginCombo and EndCombo, one highlighted: the entry under
// the mouse or the arrow keys, else the selected one. Returns the one chosen in this frame
// (by the mouse, Space, or Enter on the highlighted one), or -1.
int32_t ListEntries(DialogKeys* keys, const std::vector<std::string>& entries, int32_t selected);

}  // namespace orvik
