#include "platform/overlay_layout.h"

#include <algorithm>

namespace orvik {

namespace {

// The box around text of that size at the largest factor up to 1 that fits the area.
OverlayBox FitBox(TextSize text, float unit, float areaW, float areaH) {
  if (text.w <= 0 || text.h <= 0) return {};
  const float pad = 2 * overlayPadding * unit;
  const float scale = std::min({areaW / (text.w + pad), areaH / (text.h + pad), 1.0f});
  return {0, 0, (text.w + pad) * scale, (text.h + pad) * scale, scale, pad / 2 * scale};
}

}  // namespace

OverlayLayout LayOutOverlays(float windowW, float windowH, float unit,
                             const OverlayContent& content) {
  OverlayLayout l;
  const float margin = overlayMargin * unit, gap = overlayGap * unit;
  const float areaW = std::max(1.0f, windowW - 2 * margin);
  const float areaH = std::max(1.0f, windowH - 2 * margin);

  // Along the bottom: a line of text over a bar half as high, across the whole width.
  float bottom = windowH - margin;
  if (content.timelineText.w > 0) {
    const float barH = content.timelineText.h / 2;
    TextSize strip{std::max(content.timelineText.w, areaW - 2 * overlayPadding * unit),
                   content.timelineText.h + gap + barH};
    l.timeline = FitBox(strip, unit, areaW, areaH);
    l.timeline.w = areaW;
    l.timeline.x = margin;
    l.timeline.y = bottom - l.timeline.h;
    const float s = l.timeline.scale;
    l.barX = l.timeline.TextX();
    l.barW = areaW - 2 * l.timeline.pad;
    l.barH = barH * s;
    l.barY = l.timeline.y + l.timeline.h - l.timeline.pad - l.barH;
    bottom = l.timeline.y - gap;
  }
  const float aboveBottom = std::max(1.0f, bottom - margin);
  l.info = FitBox(content.info, unit, areaW, aboveBottom);
  l.info.x = margin;
  l.info.y = bottom - l.info.h;
  // The hint beside the information where there is room, else over it.
  const float besideW = l.info.w > 0 ? areaW - l.info.w - gap : areaW;
  const bool over = besideW < content.hint.w / 2;
  const float hintBottom = over ? l.info.y - gap : bottom;
  l.hint = FitBox(content.hint, unit, over ? areaW : besideW, std::max(1.0f, hintBottom - margin));
  l.hint.x = windowW - margin - l.hint.w;
  l.hint.y = hintBottom - l.hint.h;

  // Along the top: the paused mark at the right, in half the width at most beside a note,
  // and the note in the rest.
  l.paused = FitBox(content.paused, unit, content.note.w > 0 ? (areaW - gap) / 2 : areaW, areaH);
  l.paused.x = windowW - margin - l.paused.w;
  l.paused.y = margin;
  const float noteW = l.paused.w > 0 ? std::max(1.0f, areaW - l.paused.w - gap) : areaW;
  l.note = FitBox(content.note, unit, noteW, areaH);
  l.note.x = margin;
  l.note.y = margin;

  // The list of keys in the middle, over everything.
  const TextSize list{content.keyColumn.w + gap + content.doColumn.w,
                      std::max(content.keyColumn.h, content.doColumn.h)};
  if (content.keyColumn.w > 0) {
    l.keys = FitBox(list, unit, areaW, areaH);
    l.keys.x = (windowW - l.keys.w) / 2;
    l.keys.y = (windowH - l.keys.h) / 2;
    l.doColumnX = l.keys.TextX() + (content.keyColumn.w + gap) * l.keys.scale;
  }
  return l;
}

double TimelineTimeAt(const OverlayLayout& layout, float x, float y, double total) {
  const OverlayBox& t = layout.timeline;
  if (t.w <= 0 || layout.barW <= 0 || x < t.x || x >= t.x + t.w || y < t.y || y >= t.y + t.h)
    return -1;
  return std::clamp(double(x - layout.barX) / layout.barW, 0.0, 1.0) * total;
}

float TimelineX(const OverlayLayout& layout, double time, double total) {
  const double at = total > 0 ? std::clamp(time / total, 0.0, 1.0) : 0;
  return layout.barX + float(at * layout.barW);
}

uint32_t PositionAtTime(const std::vector<double>& positionStarts, double time) {
  const auto after = std::upper_bound(positionStarts.begin(), positionStarts.end(), time);
  return after == positionStarts.begin() ? 0 : uint32_t(after - positionStarts.begin() - 1);
}

}  // namespace orvik
