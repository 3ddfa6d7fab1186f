// The second part: a message waves across the screen over three copper bars and a field
// of drifting stars. It comes out of the white flash of the first part and fades to black
// over the song's last half position.
#include <orvik/core/core.h>
#include <orvik/display/display.h>
#include <orvik/gfx/gfx.h>

#include <cmath>
#include <vector>

#include "hello.h"
#include "parts.h"

namespace hello {

namespace {

const char message[] =
    "HELLO, DEMO MAKERS!   THIS IS THE TEMPLATE OF THE ORVIK FRAMEWORK: TWO PARTS, A SONG "
    "WRITTEN IN CODE AND A DATA LIBRARY PACKED AT BUILD TIME.   COPY IT, CHANGE IT, MAKE IT "
    "YOURS...   ";
constexpr int32_t MessageLength = sizeof message - 1;
constexpr int32_t ScrollSpeed = 3;  // pixels a tick
constexpr int32_t BarCount = 3, BarHeight = 25;
constexpr int32_t DustCount = 120;

// A speck of the star field: x in 1/256 pixels, drifting left by its layer's speed.
struct Dust {
  int32_t x, y, speed;
};

struct ScrollerState {
  int32_t scrolled = 0;  // pixels of the message gone by
  uint32_t ticks = 0;
  Dust dust[DustCount];
};

ScrollerState scroller, scrollerLoaded;
std::vector<uint32_t> fontPixels;
orvik::ImageRecord glyphs[GlyphCount];
std::vector<uint32_t> barPixels[BarCount];
orvik::ImageRecord bars[BarCount];

// A copper bar: a band across the frame, brightest at its middle row.
void MakeBar(int32_t bar, uint32_t colour) {
  barPixels[bar].resize(size_t(orvik::WorkWidth) * BarHeight);
  for (int32_t y = 0; y < BarHeight; ++y) {
    const double light = std::sin(3.14159265358979 * (y + 0.5) / BarHeight);
    uint32_t shade = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
      shade |= uint32_t(((colour >> shift) & 0xFF) * light) << shift;
    }
    std::fill_n(barPixels[bar].data() + y * orvik::WorkWidth, orvik::WorkWidth, shade);
  }
  bars[bar] = {barPixels[bar].data(), uint16_t(orvik::WorkWidth), uint16_t(BarHeight)};
}

}  // namespace

void ScrollerLoad() {
  orvik::ImageRecord font{};
  LoadEntryImage(FontEntry, GlyphWidth, GlyphHeight * GlyphCount, &font);
  fontPixels.assign(font.pixels, font.pixels + size_t(GlyphWidth) * GlyphHeight * GlyphCount);
  orvik::FreeImage(&font);
  // Each glyph is an image of its own, a cell of the stacked font.
  for (int32_t i = 0; i < GlyphCount; ++i) {
    glyphs[i] = {fontPixels.data() + size_t(i) * GlyphWidth * GlyphHeight, uint16_t(GlyphWidth),
                 uint16_t(GlyphHeight)};
  }
  MakeBar(0, 0xC02060);
  MakeBar(1, 0x2070E0);
  MakeBar(2, 0x30C080);
  for (Dust& speck : scroller.dust) {
    speck.speed = 64 + orvik::rand() % 3 * 96;
    speck.x = orvik::rand() % orvik::WorkWidth * 256;
    speck.y = orvik::rand() % orvik::WorkHeight;
  }
  scrollerLoaded = scroller;
}

void ScrollerBegin() {
  scroller = scrollerLoaded;
}

void ScrollerTick(uint32_t, uint32_t) {
  ++scroller.ticks;
  scroller.scrolled = (scroller.scrolled + ScrollSpeed) % (MessageLength * GlyphWidth);
  for (Dust& speck : scroller.dust) {
    speck.x -= speck.speed;
    if (speck.x < 0) speck.x += orvik::WorkWidth * 256;
  }
}

uint32_t* ScrollerDraw(uint32_t position, uint32_t row) {
  uint32_t* frame = orvik::workFrame;
  std::fill_n(frame, orvik::WorkPixels, 0u);
  for (const Dust& speck : scroller.dust) {
    const uint32_t light = uint32_t(speck.speed / 2);
    orvik::PutPixel(frame, speck.x / 256, speck.y, light << 16 | light << 8 | light);
  }
  // The bars swing up and down out of step; each lies wholly inside the frame.
  for (int32_t bar = 0; bar < BarCount; ++bar) {
    const double swing = std::sin(scroller.ticks * 0.04 + bar * 2.1);
    const int32_t top = orvik::TruncToInt32(100 - BarHeight / 2 + 80 * swing);
    orvik::AddSprite(frame, bars[bar], 0, top);
  }
  // The message: every glyph on the screen, each on the wave at its column.
  const int32_t first = scroller.scrolled / GlyphWidth;
  for (int32_t i = 0; i <= orvik::WorkWidth / GlyphWidth + 1; ++i) {
    const int32_t x = i * GlyphWidth - scroller.scrolled % GlyphWidth;
    const double wave = std::sin((x + scroller.ticks * 4) * 0.018);
    const int32_t y = orvik::TruncToInt32(100 - GlyphHeight / 2 + 50 * wave);
    const char c = message[(first + i) % MessageLength];
    orvik::AddSpriteClipped(frame, glyphs[GlyphIndex(c)], x, y);
  }

  if (position == StarsEnd && row < 8) orvik::BrightenFrame(frame, uint8_t(255 - row * 32));
  if (position == ScrollerEnd - 1 && row >= 32) orvik::ScaleFrame(frame, int32_t(63 - row) * 8);
  return frame;
}

}  // namespace hello
