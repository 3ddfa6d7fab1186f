/*
 * Turns strings into fields of ink coverage from 0 to 1 using FreeType. Layout places the glyphs
 * and measures their ink; TextField draws that result centred on a point, and FitTextSize uses
 * only the measurements to pick a size. All of them share the faces opened by TextInit, which must
 * succeed first, and TextDone releases them.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace veyrun {

namespace {

// A null handle means not open, which lets TextDone clean up after a partial start.
struct TextState {
  FT_Library library = nullptr;
  FT_Face faces[4] = {};
};
TextState text;

// Each face's file and the Debian package that holds it; tools/CMakeLists.txt checks the same
// files when the build is configured.
const struct {
  const char* file;
  const char* package;
} FaceFiles[4] = {{"DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
                  {"DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"},
                  {"DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
                  {"DejaVuSerif-Italic.ttf", "fonts-dejavu-extra"}};

// Coverage is a copy, because FreeType reuses the face's glyph slot at the next load.
struct Glyph {
  std::vector<uint8_t> coverage;
  int32_t width, rows, left, top;  // top: rows above the baseline
  int32_t penX;
};

// Lays the text out on a baseline at y = 0; ink bounds in [x0, x1) x [y0, y1).
std::vector<Glyph> Layout(Face face, int32_t pixelSize, const std::string& s, int32_t spacing,
                          int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
  FT_Face f = text.faces[static_cast<int>(face)];
  // The size is a setting of the shared face, so it is set again for every layout.
  FT_Set_Pixel_Sizes(f, 0, pixelSize);
  std::vector<Glyph> glyphs;
  // The pen counts in 64ths of a pixel, which keeps fractions of kerning from being lost between
  // glyphs.
  int64_t pen = 0;
  FT_UInt previous = 0;
  *x0 = *y0 = 1 << 30;
  *x1 = *y1 = -(1 << 30);
  for (unsigned char ch : s) {
    const FT_UInt index = FT_Get_Char_Index(f, ch);
    if (previous && index && FT_HAS_KERNING(f)) {
      FT_Vector kern;
      FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &kern);
      pen += kern.x;
    }
    if (FT_Load_Glyph(f, index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = f->glyph;
    Glyph g;
    g.width = slot->bitmap.width;
    g.rows = slot->bitmap.rows;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.penX = static_cast<int32_t>(pen >> 6);
    g.coverage.resize(g.width * g.rows);
    for (int32_t r = 0; r < g.rows; ++r) {
      for (int32_t c = 0; c < g.width; ++c) {
        // Rows in the source are pitch bytes apart, which may differ from the width; the copy is
        // tightly packed.
        g.coverage[r * g.width + c] = slot->bitmap.buffer[r * slot->bitmap.pitch + c];
      }
    }
    // A space has no ink: it moves the pen but must not stretch the bounds.
    if (g.width > 0 && g.rows > 0) {
      *x0 = std::min(*x0, g.penX + g.left);
      *x1 = std::max(*x1, g.penX + g.left + g.width);
      *y0 = std::min(*y0, -g.top);
      *y1 = std::max(*y1, -g.top + g.rows);
    }
    // An advance of 640 with spacing 2 moves the pen 768 units, or 12 pixels.
    pen += slot->advance.x + spacing * 64;
    previous = index;
    glyphs.push_back(std::move(g));
  }
  // Without ink the bounds still hold their inverted starting values, so they become an empty box
  // at zero.
  if (*x1 < *x0) *x0 = *x1 = *y0 = *y1 = 0;
  return glyphs;
}

}  // namespace

bool TextInit(const std::string& fontDir, std::string* error) {
  if (FT_Init_FreeType(&text.library) != 0) {
    *error = "FreeType could not be initialised";
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string path = fontDir + "/" + FaceFiles[i].file;
    if (FT_New_Face(text.library, path.c_str(), 0, &text.faces[i]) != 0) {
      *error = "cannot open the font " + path + " (install the Debian package " +
               FaceFiles[i].package + ")";
      TextDone();
      return false;
    }
  }
  return true;
}

void TextDone() {
  // Faces go before the library that owns them, and clearing the handles makes a second call do
  // nothing.
  for (auto& f : text.faces) {
    if (f) FT_Done_Face(f);
    f = nullptr;
  }
  if (text.library) FT_Done_FreeType(text.library);
  text.library = nullptr;
}

Field TextField(Face face, int32_t pixelSize, const std::string& s, int32_t width, int32_t height,
                double cx, double cy, int32_t letterSpacing) {
  int32_t x0, y0, x1, y1;
  const std::vector<Glyph> glyphs = Layout(face, pixelSize, s, letterSpacing, &x0, &y0, &x1, &y1);
  Field out(width, height);
  // Centres the ink, not the advance widths. Ink from 1 to 10 with cx at 100 gives an offset of
  // 95, so it covers columns 96 to 104.
  const int32_t ox = static_cast<int32_t>(std::floor(cx - (x0 + x1) * 0.5 + 0.5));
  const int32_t oy = static_cast<int32_t>(std::floor(cy - (y0 + y1) * 0.5 + 0.5));
  for (const Glyph& g : glyphs) {
    for (int32_t r = 0; r < g.rows; ++r) {
      for (int32_t c = 0; c < g.width; ++c) {
        const int32_t x = ox + g.penX + g.left + c, y = oy - g.top + r;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        double& v = out.At(x, y);
        // Neighbouring glyphs may overlap, so coverage adds up and is held at 1.
        v = std::min(1.0, v + g.coverage[r * g.width + c] / 255.0);
      }
    }
  }
  return out;
}

int32_t FitTextSize(Face face, const std::string& s, int32_t maxWidth, int32_t maxHeight,
                    int32_t letterSpacing) {
  // Size 4 is returned even if it does not fit, so a caller may still get text larger than the
  // box.
  int32_t best = 4;
  for (int32_t size = 4; size <= 400; ++size) {
    int32_t x0, y0, x1, y1;
    Layout(face, size, s, letterSpacing, &x0, &y0, &x1, &y1);
    // Stops at the first size that is too large. A string without ink has zero bounds and ends at
    // 400.
    if (x1 - x0 > maxWidth || y1 - y0 > maxHeight) break;
    best = size;
  }
  return best;
}

}  // namespace veyrun
