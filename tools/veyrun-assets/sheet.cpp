/*
 * Lays the images out in rows on one wide picture and saves it as a PNG. WriteSheet first gives
 * every asset a place and a scale, since the height of the picture is known only after the last
 * row. It then paints the board, the images and their names into one pixel buffer and hands that
 * to WritePng, which passes it to libpng row by row. Both return false with a message in error
 * when writing fails.
 */
#include "sheet.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "text.h"

namespace veyrun {

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width,
              int32_t height, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failed setup and a failed later
  // call share one cleanup path.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    *error = "cannot write the PNG image " + path;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(width * 3);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * width + x];
      row[3 * x] = (p >> 16) & 255;
      row[3 * x + 1] = (p >> 8) & 255;
      row[3 * x + 2] = p & 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show up only here.
  if (std::fclose(file) != 0) {
    *error = "cannot finish writing " + path;
    return false;
  }
  return true;
}

bool WriteSheet(const std::vector<Asset>& assets, const std::string& path, std::string* error) {
  const int32_t sheetWidth = 1320, gap = 10, label = 14;
  struct Place {
    int32_t x, y, sx, sy;
  };
  std::vector<Place> places;
  int32_t x = gap, y = gap, rowHeight = 0;
  for (const Asset& a : assets) {
    const int32_t big = std::max(a.image.width, a.image.height);
    const int32_t s = big <= 40 ? 4 : (big <= 100 ? 2 : 1);
    // Very flat images are stretched in height: a 4 by 3 image becomes 16 by 24 pixels.
    const int32_t sy = a.image.height < 8 ? 8 : s;
    // At least 90 pixels are reserved to give the name room.
    const int32_t w = std::max(a.image.width * s, 90), h = a.image.height * sy + label;
    if (x + w > sheetWidth - gap) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    // The stored y is the top of the image; the name goes in the 14 rows above it.
    places.push_back({x, y + label, s, sy});
    x += w + gap;
    rowHeight = std::max(rowHeight, h);
  }
  const int32_t sheetHeight = y + rowHeight + gap;
  std::vector<uint32_t> pixels(sheetWidth * sheetHeight);
  for (int32_t py = 0; py < sheetHeight; ++py) {
    for (int32_t px = 0; px < sheetWidth; ++px) {
      pixels[py * sheetWidth + px] = ((px / 8 + py / 8) % 2) ? 0x8A8A8A : 0x6E6E6E;
    }
  }
  for (size_t i = 0; i < assets.size(); ++i) {
    const Asset& a = assets[i];
    const Place& p = places[i];
    const std::vector<uint32_t> image = ToXrgb(a.image);
    for (int32_t iy = 0; iy < a.image.height * p.sy; ++iy) {
      for (int32_t ix = 0; ix < a.image.width * p.sx; ++ix) {
        const uint32_t v = image[(iy / p.sy) * a.image.width + ix / p.sx];
        if (v != 0x00FF00FF) pixels[(p.y + iy) * sheetWidth + p.x + ix] = v;
      }
    }
    const Field name = TextField(Face::SansBold, 10, a.name, 200, label, 100, label / 2.0);
    // The name is drawn centred in a field 200 wide, so its first inked column is found and lined
    // up with the image's left side. With no ink, left stays 200 and nothing is drawn.
    int32_t left = 200;
    for (int32_t ty = 0; ty < label; ++ty) {
      for (int32_t tx = 0; tx < 200; ++tx) {
        if (name.At(tx, ty) > 0) left = std::min(left, tx);
      }
    }
    for (int32_t ty = 0; ty < label; ++ty) {
      for (int32_t tx = left; tx < 200; ++tx) {
        const int32_t sx = p.x + tx - left, sy = p.y - label + ty;
        if (sx >= sheetWidth) continue;
        const double c = name.At(tx, ty);
        if (c <= 0) continue;
        uint32_t& d = pixels[sy * sheetWidth + sx];
        // The board is grey, so one byte stands for all three channels. Half coverage over 0x6E
        // gives 55 + 127.5, stored as 182.
        const uint32_t g = static_cast<uint32_t>(((d & 255) * (1 - c)) + 255 * c);
        d = g << 16 | g << 8 | g;
      }
    }
  }
  return WritePng(path, pixels, sheetWidth, sheetHeight, error);
}

}  // namespace veyrun
