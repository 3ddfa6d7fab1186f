// What the demo and its content generator agree on: the library's entries with their
// sizes, the scroller's typeface and the song positions the parts hand over at.
#pragma once

#include <cstdint>
#include <cstring>

namespace hello {

// The data library's entries, raw images of 3-byte red, green, blue pixels.
constexpr const char* LogoEntry = "logo.raw";  // the title, additive on black
constexpr int32_t LogoWidth = 192, LogoHeight = 40;
constexpr const char* FontEntry = "font.raw";  // the glyphs, stacked top to bottom
constexpr int32_t GlyphWidth = 16, GlyphHeight = 24;
// The glyphs in the order the font stacks them; any other character is shown as a space.
constexpr char GlyphOrder[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-':()/+";
constexpr int32_t GlyphCount = sizeof GlyphOrder - 1;
inline int32_t GlyphIndex(char c) {
  const char* found = std::strchr(GlyphOrder, c);
  return c != '\0' && found != nullptr ? int32_t(found - GlyphOrder) : 0;
}

// The song, as the parts follow it: the star field plays positions 0 and 1, the scroller
// 2 to 4, and the demo ends when position 5 begins.
constexpr uint32_t StarsEnd = 2;
constexpr uint32_t ScrollerEnd = 5;
constexpr uint32_t SongLength = 6;  // orders; the last one is the closing chord

}  // namespace hello
