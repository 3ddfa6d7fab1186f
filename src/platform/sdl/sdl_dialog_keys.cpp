#include "platform/sdl/sdl_dialog_keys.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace orvik {

namespace {

// The stop just drawn: whether it has the focus, and where its box is.
void NoteStop(DialogKeys* keys, bool focused, ImDrawList* draw, ImVec2 a, ImVec2 b) {
  if (focused) {
    keys->focused = keys->stops;
    // The classic focus frame, just inside the control's edge.
    draw->AddRect(ImVec2(a.x + 3, a.y + 3), ImVec2(b.x - 3, b.y - 3), IM_COL32(90, 90, 90, 255));
  }
  ++keys->stops;
}

}  // namespace

void BeginDialogFrame(DialogKeys* keys) {
  keys->lastStops = keys->stops;
  keys->stops = 0;
  keys->request = -1;
  if (keys->step != 0 && keys->lastStops > 0) {
    // From nothing focused, Tab goes to the first control and Shift+Tab to the last.
    const int32_t from = keys->focused >= 0 ? keys->focused : keys->step > 0 ? -1 : 0;
    keys->request = (from + keys->step + keys->lastStops) % keys->lastStops;
  }
  keys->step = 0;
  keys->focused = -1;
  if (!keys->listOpen) keys->highlighted = -1;
  keys->listOpen = false;
}

void BeforeStop(DialogKeys* keys) {
  if (keys->stops == keys->request) ImGui::SetKeyboardFocusHere();
}

void AfterStop(DialogKeys* keys) {
  NoteStop(keys, ImGui::IsItemFocused(), ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(),
           ImGui::GetItemRectMax());
}

bool BeginListStop(DialogKeys* keys, const char* label, const char* preview, float width) {
  BeforeStop(keys);
  const ImGuiID id = ImGui::GetID(label);
  const ImVec2 a = ImGui::GetCursorScreenPos();
  const ImVec2 b(a.x + width, a.y + ImGui::GetFrameHeight());
  ImDrawList* draw = ImGui::GetWindowDrawList();
  ImGui::SetNextItemWidth(width);
  const bool open = ImGui::BeginCombo(label, preview);
  // Once the list is open the last item is its window, not the box: ask by the box's id.
  NoteStop(keys, ImGui::GetFocusID() == id, draw, a, b);
  return open;
}

int32_t ListEntries(DialogKeys* keys, const std::vector<std::string>& entries, int32_t selected) {
  keys->listOpen = true;
  int32_t chosen = -1, hovered = -1, focused = -1;
  // The selected entry is drawn marked only while no other is highlighted: ImGui marks
  // the one under the mouse or the arrow keys itself, in the same colour.
  const int32_t marked = keys->highlighted >= 0 ? keys->highlighted : selected;
  for (int32_t i = 0; i < int32_t(entries.size()); ++i) {
    ImGui::PushID(i);
    if (ImGui::Selectable(entries[i].c_str(), i == marked)) chosen = i;
    if (i == selected) {
      ImGui::SetItemDefaultFocus();  // the arrow keys start from the chosen entry
      if (ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
    }
    if (ImGui::IsItemHovered()) hovered = i;
    if (ImGui::IsItemFocused()) focused = i;
    ImGui::PopID();
  }
  keys->highlighted = hovered >= 0 ? hovered : focused;
  if (keys->pick) chosen = hovered >= 0 ? hovered : focused >= 0 ? focused : selected;
  if (keys->pick || keys->close) ImGui::CloseCurrentPopup();
  keys->pick = keys->close = false;
  return chosen;
}

}  // namespace orvik
