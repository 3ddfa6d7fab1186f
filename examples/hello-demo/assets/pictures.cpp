/*
 * Draws the demo's pictures in memory and writes them out, either as raw image files or as C++
 * arrays. Text goes from glyph rows through DrawText to Add, which lays light over what is already
 * in the picture; the logo is then softened by Glow, while the icon is computed pixel by pixel
 * from a formula. The caller passes the logo and font to WriteRawImage, whereas WriteResources
 * makes the bitmap and icons itself. No changing state is shared between calls, and the stars
 * start from a fixed seed, so repeated runs draw the same pictures.
 */
#include "pictures.h"

#include <orvik/platform/demo_resources.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../hello.h"

namespace hello {

namespace {

// The glyphs of GlyphOrder, 5 x 7 pixels each, as rows of '#' (set) and '.' (clear).
const char* const glyphRows[GlyphCount] = {
    "..... ..... ..... ..... ..... ..... .....",  // space
    ".###. #...# #...# ##### #...# #...# #...#", "####. #...# #...# ####. #...# #...# ####.",
    ".###. #...# #.... #.... #.... #...# .###.", "####. #...# #...# #...# #...# #...# ####.",
    "##### #.... #.... ####. #.... #.... #####", "##### #.... #.... ####. #.... #.... #....",
    ".###. #...# #.... #.### #...# #...# .####", "#...# #...# #...# ##### #...# #...# #...#",
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.", "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#", "#.... #.... #.... #.... #.... #.... #####",
    "#...# ##.## #.#.# #.#.# #...# #...# #...#", "#...# #...# ##..# #.#.# #..## #...# #...#",
    ".###. #...# #...# #...# #...# #...# .###.", "####. #...# #...# ####. #.... #.... #....",
    ".###. #...# #...# #...# #.#.# #..#. .##.#", "####. #...# #...# ####. #.#.. #..#. #...#",
    ".#### #.... #.... .###. ....# ....# ####.", "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "#...# #...# #...# #...# #...# #...# .###.", "#...# #...# #...# #...# #...# .#.#. ..#..",
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.", "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..", "##### ....# ...#. ..#.. .#... #.... #####",
    ".###. #...# #..## #.#.# ##..# #...# .###.", "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    ".###. #...# ....# ...#. ..#.. .#... #####", "##### ...#. ..#.. ...#. ....# #...# .###.",
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.", "##### #.... ####. ....# ....# #...# .###.",
    "..##. .#... #.... ####. #...# #...# .###.", "##### ....# ...#. ..#.. .#... .#... .#...",
    ".###. #...# #...# .###. #...# #...# .###.", ".###. #...# #...# .#### ....# ...#. .##..",
    "..... ..... ..... ..... ..... .##.. .##..",  // .
    "..... ..... ..... ..... .##.. ..#.. .#...",  // ,
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",  // !
    ".###. #...# ....# ...#. ..#.. ..... ..#..",  // ?
    "..... ..... ..... ##### ..... ..... .....",  // -
    "..#.. ..#.. .#... ..... ..... ..... .....",  // '
    "..... .##.. .##.. ..... .##.. .##.. .....",  // :
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",  // )
    "..... ....# ...#. ..#.. .#... #.... .....",  // /
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",  // +
};

// Starts all black, which the additive drawing relies on: on zero pixels Add leaves exactly the
// colour it is given.
Picture Blank(int32_t width, int32_t height) {
  return Picture{width, height, std::vector<uint32_t>(size_t(width) * height, 0)};
}

uint32_t Rgb(double r, double g, double b) {
  // Clamping first keeps a channel from spilling into its neighbour when a caller's sum exceeds 1.
  // The fraction is cut off, not rounded: 0.5 becomes 127.
  auto channel = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255.0); };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Adds a colour to a pixel, each channel saturating, as the toolkit's additive sprites do.
void Add(Picture* picture, int32_t x, int32_t y, uint32_t colour) {
  // Pixels outside the picture are dropped, so callers may draw across an edge.
  if (x < 0 || y < 0 || x >= picture->width || y >= picture->height) return;
  uint32_t& pixel = picture->pixels[size_t(y) * picture->width + x];
  uint32_t sum = 0;
  for (int32_t shift = 0; shift <= 16; shift += 8) {
    // Each channel is summed on its own, so that no carry reaches the next one: 0xF0 + 0x20 gives
    // 0xFF, not 0x110.
    sum |= std::min(255u, ((pixel >> shift) & 0xFF) + ((colour >> shift) & 0xFF)) << shift;
  }
  pixel = sum;
}

// Sets the text's pixels into a picture, each a scale x scale block, its colour by the
// block's row within the line (0 at the top, 1 at the bottom). A glyph advances 6 pixels.
template <typename Colour>
void DrawText(Picture* picture, const char* text, int32_t left, int32_t top, int32_t scale,
              Colour colour) {
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    // A character without a glyph gets index 0, the space, and still takes up its place in the
    // line.
    const char* rows = glyphRows[GlyphIndex(text[i])];
    for (int32_t gy = 0; gy < 7; ++gy) {
      for (int32_t gx = 0; gx < 5; ++gx) {
        // A row is five characters and a separator, hence the stride of 6: row 2, column 3 is at
        // index 15.
        if (rows[gy * 6 + gx] != '#') continue;
        for (int32_t sy = 0; sy < scale; ++sy) {
          // Divided by the last row's number so that both ends are reached: at scale 3 the rows
          // run from 0 to 20 and t from 0 to 1.
          const double t = double(gy * scale + sy) / (7 * scale - 1);
          for (int32_t sx = 0; sx < scale; ++sx) {
            Add(picture, left + (i * 6 + gx) * scale + sx, top + gy * scale + sy, colour(t));
          }
        }
      }
    }
  }
}

// A soft glow around what is drawn: each pixel's light spread over its neighbours,
// added beneath it.
void Glow(Picture* picture, int32_t radius, double strength) {
  // Light is gathered from a copy, because pixels already brightened would otherwise feed their
  // glow on to the ones after them.
  const Picture source = *picture;
  for (int32_t y = 0; y < source.height; ++y) {
    for (int32_t x = 0; x < source.width; ++x) {
      double r = 0, g = 0, b = 0;
      for (int32_t dy = -radius; dy <= radius; ++dy) {
        for (int32_t dx = -radius; dx <= radius; ++dx) {
          const int32_t sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) continue;
          const uint32_t p = source.pixels[size_t(sy) * source.width + sx];
          // The weight falls with the squared distance: at strength 0.06 the pixel itself counts
          // 0.06, one directly beside it 0.03. The work per pixel grows with the square of the
          // radius, 49 reads at radius 3.
          const double w = strength / (1.0 + dx * dx + dy * dy);
          r += w * ((p >> 16) & 0xFF) / 255.0;
          g += w * ((p >> 8) & 0xFF) / 255.0;
          b += w * (p & 0xFF) / 255.0;
        }
      }
      Add(picture, x, y, Rgb(r, g, b));
    }
  }
}

// The scroller's and the title's colours: gold at the top to a deep orange at the foot.
uint32_t Gold(double t) {
  // Red stays full while the others fall: green from 0.95 to 0.40, blue from 0.55 to 0.05.
  return Rgb(1.0, 0.95 - 0.55 * t, 0.55 - 0.5 * t);
}

// Stars of the configuration window's and the icon's skies, from a fixed sequence.
uint32_t Next(uint32_t* state) {
  *state = *state * 1103515245u + 12345u;
  // The upper bits are returned, as the low bits of such a generator repeat after short periods.
  // The result is 0 to 32767, which callers reduce with a remainder.
  return (*state >> 16) & 0x7FFF;
}

}  // namespace

Picture LogoPicture() {
  Picture logo = Blank(LogoWidth, LogoHeight);
  const char* title = "HELLO DEMO";
  // The last glyph's empty column is left out so that the text centres: (10 * 6 - 1) * 3 = 177
  // pixels, starting at x = 7 and y = 9.
  const int32_t scale = 3, width = (int32_t(std::strlen(title)) * 6 - 1) * scale;
  DrawText(&logo, title, (LogoWidth - width) / 2, (LogoHeight - 7 * scale) / 2, scale, Gold);
  // Comes after the text, since it spreads what is already drawn. A radius of 3 fits within the
  // margins, so the glow is not cut off.
  Glow(&logo, 3, 0.06);
  return logo;
}

Picture FontPicture() {
  Picture font = Blank(GlyphWidth, GlyphHeight * GlyphCount);
  for (int32_t i = 0; i < GlyphCount; ++i) {
    const char glyph[2] = {GlyphOrder[i], '\0'};
    // At scale 3 a glyph is 15 x 21, so a 16 x 24 cell keeps one free column at the right, one
    // free row above and two below. Cell i holds the glyph that GlyphIndex numbers i.
    DrawText(&font, glyph, 0, i * GlyphHeight + 1, 3, Gold);
  }
  return font;
}

Picture BitmapPicture() {
  Picture bitmap = Blank(orvik::DemoBitmapWidth, orvik::DemoBitmapHeight);
  for (int32_t y = 0; y < bitmap.height; ++y) {
    for (int32_t x = 0; x < bitmap.width; ++x) {
      bitmap.pixels[size_t(y) * bitmap.width + x] =
          Rgb(0.02, 0.03, 0.10 + 0.15 * y / bitmap.height);
    }
  }
  uint32_t state = 7;
  for (int32_t i = 0; i < 60; ++i) {
    // Each star takes three numbers in the order x, y, light; changing the order or adding a call
    // changes the whole sky.
    const int32_t x = int32_t(Next(&state) % uint32_t(bitmap.width));
    const int32_t y = int32_t(Next(&state) % uint32_t(bitmap.height));
    // From 0.2 to 0.794, so even the faintest star shows against the sky.
    const double light = 0.2 + 0.6 * (Next(&state) % 100) / 100.0;
    Add(&bitmap, x, y, Rgb(light, light, light));
  }
  DrawText(&bitmap, "HELLO DEMO", 10, 14, 3, Gold);
  // 15 characters at scale 1 are 89 pixels wide, which from x = 55 centres the line under the
  // title to within a pixel. The colour ignores the row and stays flat.
  DrawText(&bitmap, "MADE WITH ORVIK", 55, 44, 1, [](double) { return Rgb(0.6, 0.7, 1.0); });
  return bitmap;
}

Picture IconPicture(int32_t size) {
  Picture icon = Blank(size, size);
  // The midpoint between the first and last pixel, so dx and dy run from exactly -1 to 1 and the
  // star is symmetric. The size must be above 1, or the divisions below are by zero.
  const double centre = (size - 1) / 2.0;
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const double dx = (x - centre) / centre, dy = (y - centre) / centre;
      const double d = std::sqrt(dx * dx + dy * dy);
      // A glowing star: a round core and four rays along the axes.
      const double core = std::max(0.0, 1.0 - d * 2.2);
      // On an axis the smaller square is 0 and the ray is 1 - d, fading out at the edge; at dx =
      // dy = 0.5 it is down to about 0.002. The core ends at d = 1 / 2.2, about 0.45, beyond which
      // only rays remain.
      const double rays = std::max(0.0, 1.0 - d) * 0.08 / (0.08 + std::min(dx * dx, dy * dy) * 40);
      const double light = std::min(1.0, core + rays);
      // Without light this is the dark blue ground; at full light red is clamped to 1, giving a
      // pale warm white.
      icon.pixels[size_t(y) * size + x] = Rgb(0.05 + light, 0.05 + 0.85 * light, 0.2 + 0.5 * light);
    }
  }
  return icon;
}

bool WriteRawImage(const std::string& path, const Picture& picture, std::string* error) {
  std::vector<uint8_t> bytes;
  for (uint32_t pixel : picture.pixels) {
    // Taken out by shifts, so the file's byte order does not depend on the machine's. The logo
    // comes to 192 * 40 * 3 = 23040 bytes, the size LoadEntryImage checks for.
    bytes.insert(bytes.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr;
  if (written) {
    written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that it runs even after a short write; it can fail
    // too, when buffered bytes cannot be written.
    written = std::fclose(file) == 0 && written;
  }
  if (!written) *error = "cannot write " + path;
  return written;
}

bool WriteResources(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    *error = "cannot write " + path;
    return false;
  }
  std::fprintf(file,
               "// Made by hello-assets: the configuration window's picture and the icons.\n"
               "#include <orvik/platform/demo_resources.h>\n\nnamespace orvik {\n\n");
  const std::pair<const char*, Picture> arrays[] = {
      {"DemoBitmap", BitmapPicture()},
      {"DemoIcon", IconPicture(orvik::DemoIconSize)},
      {"DemoIconLarge", IconPicture(orvik::DemoIconLargeSize)}};
  for (const auto& [name, picture] : arrays) {
    std::fprintf(file, "const uint32_t %s[%zu] = {\n", name, picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      // Eight values a line: the indent comes before values 0, 8, 16 and the line break after 7,
      // 15, 23. The comma after the last value is allowed in an initialiser.
      std::fprintf(file, "%s0x%06X,%s", i % 8 ? " " : "    ", picture.pixels[i],
                   i % 8 == 7 ? "\n" : "");
    }
    std::fprintf(file, "};\n\n");
  }
  std::fprintf(file, "}  // namespace orvik\n");
  // Closing flushes what is still buffered, so a full disk may show only here.
  if (std::fclose(file) != 0) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace hello
