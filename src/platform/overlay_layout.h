// Where the viewer's overlays sit in the demo window: the note at the top left, the paused
// mark at the top right, the timeline along the bottom with the information above it on
// the left and the start's hint on the right, and the list of keys in the middle. Sizes
// are logical pixels. Text is measured at the display's size (unit: logical pixels per
// design pixel, 2 on a display scaled to 200 %); each box draws it at a factor of at most
// 1, less where the window is too small to hold it, so that nothing runs past its edge.
#pragma once

#include <cstdint>
#include <vector>

namespace orvik {

constexpr float overlayMargin = 12;  // design pixels from the window's edge to a box
constexpr float overlayPadding = 8;  // from a box's edge to its text
constexpr float overlayGap = 6;      // between boxes, and between two columns of text

struct TextSize {
  float w = 0, h = 0;
};

// A box and the factor its text is drawn at; w == 0: not shown.
struct OverlayBox {
  float x = 0, y = 0, w = 0, h = 0;
  float scale = 1;
  float pad = 0;  // from its edge to its text, at that factor
  float TextX() const { return x + pad; }
  float TextY() const { return y + pad; }
};

// What the overlays hold, measured at the display's size; a size of 0 is not shown.
struct OverlayContent {
  TextSize note, paused, info, hint;
  TextSize timelineText;         // the line over the bar
  TextSize keyColumn, doColumn;  // the list's two columns, every row
};

struct OverlayLayout {
  OverlayBox note, paused, info, hint, timeline, keys;
  float doColumnX = 0;                           // of the key list's second column
  float barX = 0, barY = 0, barW = 0, barH = 0;  // the timeline's bar
};

OverlayLayout LayOutOverlays(float windowW, float windowH, float unit,
                             const OverlayContent& content);

// The song's time at x along the bar, held to 0..total; -1 when (x, y) is off the timeline.
double TimelineTimeAt(const OverlayLayout& layout, float x, float y, double total);
// The bar's x for a time of the song.
float TimelineX(const OverlayLayout& layout, double time, double total);
// The song position that plays at a time: the last one whose start is no later (starts
// rise, the first is 0); 0 for an empty list.
uint32_t PositionAtTime(const std::vector<double>& positionStarts, double time);

}  // namespace orvik
