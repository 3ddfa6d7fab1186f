// Where the viewer's overlays land at several window sizes and display scales: inside the
// window, apart from each other, at full size where they fit and smaller where not; and
// the timeline's bar against the song's times.
#include "platform/overlay_layout.h"

#include <gtest/gtest.h>

#include "platform/text_scale.h"

namespace orvik {
namespace {

// Text sizes as the 20-pixel interface font measures the overlays, at the display's scale.
OverlayContent Everything(float unit) {
  const auto at = [unit](float w, float h) { return TextSize{w * unit, h * unit}; };
  OverlayContent c;
  c.note = at(240, 23);
  c.paused = at(95, 23);
  c.info = at(600, 115);
  c.hint = at(75, 23);
  c.timelineText = at(310, 23);
  c.keyColumn = at(200, 345);
  c.doColumn = at(420, 345);
  return c;
}

bool Inside(const OverlayBox& b, float w, float h) {
  return b.x >= 0 && b.y >= 0 && b.x + b.w <= w + 0.01f && b.y + b.h <= h + 0.01f;
}

bool Apart(const OverlayBox& a, const OverlayBox& b) {
  return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

TEST(OverlayLayout, EveryBoxFitsTheWindowAndKeepsClearOfTheOthers) {
  const struct {
    float w, h, unit;
    bool fullSize;  // the information and the key list are drawn at their own size
  } windows[] = {
      {1920, 1080, 1, true}, {1024, 768, 1, true},  {640, 480, 1, false},  {320, 240, 1, false},
      {640, 480, 2, false},  {3840, 2160, 2, true}, {2048, 1536, 2, true}, {100, 60, 1, false},
  };
  for (const auto& win : windows) {
    SCOPED_TRACE(testing::Message() << win.w << "x" << win.h << " at " << win.unit);
    const OverlayLayout l = LayOutOverlays(win.w, win.h, win.unit, Everything(win.unit));
    for (const OverlayBox* box : {&l.note, &l.paused, &l.info, &l.hint, &l.timeline, &l.keys}) {
      EXPECT_GT(box->w, 0);
      EXPECT_TRUE(Inside(*box, win.w, win.h)) << box->x << "," << box->y << " " << box->w;
      EXPECT_LE(box->scale, 1);
    }
    EXPECT_TRUE(Apart(l.note, l.paused));
    EXPECT_TRUE(Apart(l.info, l.timeline));
    EXPECT_TRUE(Apart(l.hint, l.timeline));
    EXPECT_TRUE(Apart(l.hint, l.info));
    EXPECT_EQ(l.info.scale == 1 && l.keys.scale == 1, win.fullSize);
    // The bar lies inside the timeline's box, below its line of text.
    EXPECT_GE(l.barX, l.timeline.x);
    EXPECT_LE(l.barX + l.barW, l.timeline.x + l.timeline.w + 0.01f);
    EXPECT_GT(l.barY, l.timeline.TextY());
    EXPECT_LE(l.barY + l.barH, l.timeline.y + l.timeline.h + 0.01f);
    // The list's second column begins past the first.
    EXPECT_GT(l.doColumnX, l.keys.TextX() + 200 * win.unit * l.keys.scale);
  }
}

TEST(OverlayLayout, BoxesNotShownTakeNoPlace) {
  OverlayContent c;
  c.hint = {75, 23};
  const OverlayLayout l = LayOutOverlays(1024, 768, 1, c);
  EXPECT_EQ(l.timeline.w, 0);
  EXPECT_EQ(l.info.w, 0);
  EXPECT_EQ(l.keys.w, 0);
  // Without the timeline the hint sits in the bottom right corner.
  EXPECT_FLOAT_EQ(l.hint.x + l.hint.w, 1024 - overlayMargin);
  EXPECT_FLOAT_EQ(l.hint.y + l.hint.h, 768 - overlayMargin);
  EXPECT_EQ(TimelineTimeAt(l, 500, 760, 100), -1);
}

TEST(OverlayLayout, TheBarMapsThePointerToTheSongsTime) {
  const OverlayLayout l = LayOutOverlays(800, 600, 1, Everything(1));
  const float y = l.barY + l.barH / 2;
  EXPECT_DOUBLE_EQ(TimelineTimeAt(l, l.barX, y, 120), 0);
  EXPECT_DOUBLE_EQ(TimelineTimeAt(l, l.barX + l.barW / 4, y, 120), 30);
  EXPECT_DOUBLE_EQ(TimelineTimeAt(l, l.barX + l.barW, y, 120), 120);
  EXPECT_DOUBLE_EQ(TimelineTimeAt(l, l.timeline.x + 1, y, 120), 0) << "held to the start";
  EXPECT_EQ(TimelineTimeAt(l, l.barX + 10, l.timeline.y - 1, 120), -1) << "above the timeline";
  EXPECT_FLOAT_EQ(TimelineX(l, 60, 120), l.barX + l.barW / 2);
  EXPECT_FLOAT_EQ(TimelineX(l, 500, 120), l.barX + l.barW);

  const std::vector<double> starts = {0, 2.5, 5, 7.5, 10};
  const struct {
    double time;
    uint32_t position;
  } cases[] = {{0, 0}, {2.4, 0}, {2.5, 1}, {6, 2}, {9.99, 3}, {10, 4}, {50, 4}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(PositionAtTime(starts, c.time), c.position) << c.time;
  EXPECT_EQ(PositionAtTime({}, 3), 0u);
}

TEST(TextScale, TheDesktopsScaleFromGdkScaleOrXftDpi) {
  const struct {
    const char* gdk;
    const char* resources;
    float scale;
  } cases[] = {
      {nullptr, nullptr, 1},
      {nullptr, "Xft.dpi:\t192\nXft.antialias:\t1\n", 2},
      {nullptr, "Xcursor.size:\t24\nXft.dpi:\t144\n", 1.5f},
      {nullptr, "Xft.dpi:\t72\n", 1},       // never below 1
      {nullptr, "Xft.dpi:\t9600\n", 4},     // nor above 4
      {nullptr, "foo.Xft.dpi:\t192\n", 1},  // another name ending alike
      {nullptr, "Xft.dpi:\tnan\n", 1},
      {"2", nullptr, 2},
      {"2", "Xft.dpi:\t96\n", 2},
      {"1", "Xft.dpi:\t192\n", 2},
      {"x", nullptr, 1},
      {"-3", nullptr, 1},
      {"", nullptr, 1},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(DesktopTextScale(c.gdk, c.resources), c.scale)
        << (c.gdk ? c.gdk : "-") << " " << (c.resources ? c.resources : "-");
  }
}

}  // namespace
}  // namespace orvik
