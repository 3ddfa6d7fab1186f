// The viewer's overlays over the demo window's picture: the note, the information, the
// timeline, the list of keys, the hint at the start and the paused mark. They are drawn on
// the presented image only, never into the emulated screen, and a still screen is drawn
// again only when what they show has changed.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/overlay_layout.h"
#include "platform/sdl/sdl_imgui.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/viewer_keys.h"

namespace orvik {

namespace {

constexpr uint64_t noteMs = 3000;  // how long a note shows, its fade included
constexpr uint64_t hintMs = 4000;
constexpr uint64_t timelineMs = 3000;
constexpr uint64_t fadeMs = 600;
constexpr float fontSize = 20;  // design pixels
constexpr int fadeSteps = 16;   // a fade is drawn in this many steps, not on every poll

struct Overlay {
  ImGuiContext* context = nullptr;
  SDL_Renderer* renderer = nullptr;
  float unit = 1;
  std::string note;
  uint64_t noteUntil = 0;  // 0: not shown yet, its time starts when it first is
  uint64_t hintUntil = 0;
  uint64_t timelineUntil = 0;
  bool infoShown = false, keysShown = false;
  PlayInfo info;
  OverlayLayout layout;  // as last drawn, for clicks on the timeline
} overlay;

// Everything the overlays show at one moment; two equal looks draw the same pixels.
struct Look {
  float width = 0, height = 0;
  std::string note, info, timeline;
  int noteAlpha = 0, hintAlpha = 0, timelineAlpha = 0;  // 0..fadeSteps
  int elapsedMs = 0;
  bool paused = false, keys = false;
  bool operator==(const Look&) const = default;
};

// Full until the last fadeMs before until, then down to 0 in steps.
int Fade(uint64_t now, uint64_t until) {
  if (now >= until) return 0;
  return std::min<int>(fadeSteps, int((until - now) * fadeSteps / fadeMs) + 1);
}

std::string MinutesSeconds(double seconds) {
  const int whole = std::max(0, int(seconds));
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

std::string InfoText(const PlayInfo& i, const std::string& view) {
  char text[512];
  std::snprintf(text, sizeof text,
                "Position %u, row %u, part %d%s%s\n"
                "Frames per second: %u drawn, %u skipped\n"
                "Mode %s, %s\n"
                "Sound: %s\n"
                "Volume %d/64%s",
                i.position, i.row, i.part, i.paused ? ", paused" : "", i.loop ? ", looping" : "",
                i.drawnPerSecond, i.skippedPerSecond, i.mode.c_str(), view.c_str(), i.sound.c_str(),
                i.volume, i.muted ? ", muted" : "");
  return text;
}

double Total(const PlayInfo& i) {
  return i.positionStarts.empty() ? 0 : i.positionStarts.back();
}

Look LookNow(float width, float height, const std::string& view) {
  const uint64_t now = SDL_GetTicks64();
  if (!overlay.note.empty() && overlay.noteUntil == 0) overlay.noteUntil = now + noteMs;
  if (!overlay.note.empty() && now >= overlay.noteUntil) overlay.note.clear();
  const PlayInfo& i = overlay.info;
  Look look;
  look.width = width;
  look.height = height;
  look.note = overlay.note;
  look.noteAlpha = overlay.note.empty() ? 0 : Fade(now, overlay.noteUntil);
  look.paused = i.paused;
  look.keys = overlay.keysShown;
  // The list of keys stands alone in the middle; the note and the paused mark stay.
  if (look.keys) return look;
  look.hintAlpha = Fade(now, overlay.hintUntil);
  if (overlay.infoShown) look.info = InfoText(i, view);
  look.timelineAlpha = overlay.infoShown ? fadeSteps : Fade(now, overlay.timelineUntil);
  if (look.timelineAlpha > 0 && Total(i) > 0) {
    look.elapsedMs = int(i.elapsed * 1000);
    char text[96];
    std::snprintf(text, sizeof text, "%s / %s   position %u, part %d%s",
                  MinutesSeconds(i.elapsed).c_str(), MinutesSeconds(Total(i)).c_str(), i.position,
                  i.part, i.loop ? ", looping" : "");
    look.timeline = text;
  } else {
    look.timelineAlpha = 0;
  }
  return look;
}

const char* const hintText = "F1: keys";
const char* const pausedText = "Paused";

// At the display's size, its lines broken at spaces to fit wrap (0: never broken).
TextSize Measure(const char* text, float wrap = 0) {
  if (!*text) return {};
  const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, wrap, text);
  return {size.x, size.y};
}

ImU32 White(float opacity, int level = 255) {
  return IM_COL32(level, level, level, int(255 * opacity));
}

// A dark box, and the text in it at the box's factor, broken as Measure broke it.
void DrawBox(const OverlayBox& box, const std::string& text, float opacity, float wrap = 0) {
  if (box.w <= 0) return;
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  draw->AddRectFilled(ImVec2(box.x, box.y), ImVec2(box.x + box.w, box.y + box.h),
                      IM_COL32(0, 0, 0, int(180 * opacity)), 4 * box.scale);
  if (!text.empty())
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize() * box.scale,
                  ImVec2(box.TextX(), box.TextY()), White(opacity), text.c_str(), nullptr,
                  wrap * box.scale);
}

void DrawTimeline(const OverlayLayout& l, const PlayInfo& i, const std::string& text,
                  float opacity) {
  DrawBox(l.timeline, text, opacity);
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const double total = Total(i);
  const float top = l.barY, bottom = l.barY + l.barH;
  draw->AddRectFilled(ImVec2(l.barX, top), ImVec2(l.barX + l.barW, bottom), White(opacity, 70));
  draw->AddRectFilled(ImVec2(l.barX, top), ImVec2(TimelineX(l, i.elapsed, total), bottom),
                      IM_COL32(90, 170, 255, int(255 * opacity)));
  // Each part from its start: a mark, and its number where the stretch has room for it.
  const auto startX = [&](uint32_t position) {
    return TimelineX(l, i.positionStarts[std::min<size_t>(position, i.positionStarts.size() - 1)],
                     total);
  };
  const float size = ImGui::GetFontSize() * l.timeline.scale * 0.6f;
  for (size_t part = 0; part < i.partStarts.size(); ++part) {
    const float x = startX(i.partStarts[part]);
    const float endX =
        part + 1 < i.partStarts.size() ? startX(i.partStarts[part + 1]) : l.barX + l.barW;
    if (part > 0)
      draw->AddRectFilled(ImVec2(x - 1, top - l.barH / 3), ImVec2(x + 1, bottom), White(opacity));
    const std::string number = std::to_string(part + 1);
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, number.c_str());
    if (endX - x > extent.x + 4) {
      draw->AddText(ImGui::GetFont(), size,
                    ImVec2((x + endX - extent.x) / 2, top + (l.barH - extent.y) / 2),
                    White(opacity), number.c_str());
    }
  }
}

// Two bars, and the word.
void DrawPaused(const OverlayBox& box) {
  if (box.w <= 0) return;
  DrawBox(box, "", 1);
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const float h = ImGui::GetFontSize() * box.scale, x = box.TextX(), y = box.TextY();
  draw->AddRectFilled(ImVec2(x + h * 0.1f, y + h * 0.15f), ImVec2(x + h * 0.3f, y + h * 0.85f),
                      White(1));
  draw->AddRectFilled(ImVec2(x + h * 0.45f, y + h * 0.15f), ImVec2(x + h * 0.65f, y + h * 0.85f),
                      White(1));
  draw->AddText(ImGui::GetFont(), h, ImVec2(x + h * 0.65f + overlayGap * box.scale, y), White(1),
                pausedText);
}

void DrawKeys(const OverlayLayout& l) {
  DrawBox(l.keys, "", 1);
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const float size = ImGui::GetFontSize() * l.keys.scale;
  float y = l.keys.TextY();
  for (size_t k = 0; k < viewerKeyCount; ++k) {
    draw->AddText(ImGui::GetFont(), size, ImVec2(l.keys.TextX(), y), IM_COL32(255, 220, 120, 255),
                  viewerKeys[k].keys);
    draw->AddText(ImGui::GetFont(), size, ImVec2(l.doColumnX, y), White(1), viewerKeys[k].does);
    y += ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, viewerKeys[k].does).y;
  }
}

// The two columns of the key list, every row, measured.
void MeasureKeys(TextSize* keys, TextSize* does) {
  for (size_t k = 0; k < viewerKeyCount; ++k) {
    const TextSize key = Measure(viewerKeys[k].keys), does_ = Measure(viewerKeys[k].does);
    keys->w = std::max(keys->w, key.w);
    does->w = std::max(does->w, does_.w);
    keys->h += std::max(key.h, does_.h);
  }
  does->h = keys->h;
}

Look drawn;  // the look of the last drawing

}  // namespace

void SdlOverlayOpen(SDL_Renderer* renderer, float pixelScale, float unit) {
  overlay.renderer = renderer;
  overlay.unit = unit;
  overlay.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(overlay.context);
  SdlImGuiInit(renderer, fontSize * unit, pixelScale);
  drawn = Look{};
}

void SdlOverlayClose() {
  if (!overlay.context) return;
  ImGui::SetCurrentContext(overlay.context);
  SdlImGuiShutdown();
  ImGui::DestroyContext(overlay.context);
  overlay.context = nullptr;
  overlay.renderer = nullptr;
}

void SdlOverlayNote(const std::string& text) {
  overlay.note = text;
  overlay.noteUntil = 0;
}

void SdlOverlayInfo(const PlayInfo& info) {
  overlay.info = info;
}

void SdlOverlayShowHint() {
  overlay.hintUntil = SDL_GetTicks64() + hintMs;
}

void SdlOverlayShowTimeline() {
  overlay.timelineUntil = SDL_GetTicks64() + timelineMs;
}

void SdlOverlaySwitchInfo() {
  overlay.infoShown = !overlay.infoShown;
}

void SdlOverlaySwitchKeys() {
  overlay.keysShown = !overlay.keysShown;
}

bool SdlOverlayKeysShown() {
  return overlay.keysShown;
}

bool SdlOverlayChanged(float width, float height, const std::string& view) {
  return !(LookNow(width, height, view) == drawn);
}

void SdlOverlayDraw(float width, float height, const std::string& view) {
  drawn = LookNow(width, height, view);
  const Look& look = drawn;
  if (!overlay.context) return;
  ImGui::SetCurrentContext(overlay.context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  io.DeltaTime = 1.0f / 30;
  ImGui::NewFrame();
  OverlayContent content;
  // In a small window the note and the information break their lines rather than shrink
  // below this factor, where their words allow.
  constexpr float smallest = 0.7f;
  const float wrap =
      (width - 2 * overlayMargin * overlay.unit) / smallest - 2 * overlayPadding * overlay.unit;
  if (look.noteAlpha > 0) content.note = Measure(look.note.c_str(), wrap);
  if (look.paused) {
    content.paused = Measure(pausedText);
    content.paused.w += content.paused.h * 0.65f + overlayGap * overlay.unit;
  }
  content.info = Measure(look.info.c_str(), wrap);
  if (look.hintAlpha > 0) content.hint = Measure(hintText);
  content.timelineText = Measure(look.timeline.c_str());
  if (look.keys) MeasureKeys(&content.keyColumn, &content.doColumn);
  overlay.layout = LayOutOverlays(width, height, overlay.unit, content);
  const OverlayLayout& l = overlay.layout;
  const auto opacity = [](int alpha) { return float(alpha) / fadeSteps; };
  DrawBox(l.note, look.note, opacity(look.noteAlpha), wrap);
  DrawPaused(l.paused);
  DrawBox(l.info, look.info, 1, wrap);
  DrawBox(l.hint, hintText, opacity(look.hintAlpha));
  if (l.timeline.w > 0) DrawTimeline(l, overlay.info, look.timeline, opacity(look.timelineAlpha));
  if (look.keys) DrawKeys(l);
  ImGui::Render();
  SdlImGuiRender(overlay.renderer);
}

int32_t SdlOverlayTimelineAt(float x, float y) {
  const PlayInfo& i = overlay.info;
  if (drawn.timelineAlpha == 0 || i.positionStarts.size() < 2) return -1;
  const double time = TimelineTimeAt(overlay.layout, x, y, Total(i));
  if (time < 0) return -1;
  // The last entry is the end; a click at the very end goes to the last position.
  return int32_t(std::min<uint32_t>(PositionAtTime(i.positionStarts, time),
                                    uint32_t(i.positionStarts.size() - 2)));
}

}  // namespace orvik
