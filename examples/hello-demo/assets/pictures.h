// The content generator's pictures: a small pixel typeface, and the images it draws with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hello {

// Pixels 0x00RRGGBB, row by row from the top.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

Picture LogoPicture();    // the title, glowing on black
Picture FontPicture();    // every glyph of GlyphOrder in its cell, stacked top to bottom
Picture BitmapPicture();  // the configuration window's picture
Picture IconPicture(int32_t size);

// Writes a picture as a raw image: 3 bytes a pixel, red, green, blue. False with why.
bool WriteRawImage(const std::string& path, const Picture& picture, std::string* error);
// Writes the program's own pictures as a C++ source of the arrays the framework's
// SDL2 backend shows: the configuration window's picture and the icons. False with why.
bool WriteResources(const std::string& path, std::string* error);

}  // namespace hello
