#include "platform/screen_files.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvik {

// 5- and 6-bit channels are widened by repeating their top bits, so white stays 255. One
// loop per pixel size, so that the common 32-bit line is a plain byte shuffle.
void ScreenLineToRgb(const SurfaceDesc& screen, const uint8_t* line, uint8_t* rgb) {
  if (screen.bits == 16) {
    const bool is555 = screen.greenMask == 0x03E0;
    for (uint32_t x = 0; x < screen.width; ++x, rgb += 3) {
      const uint16_t q = uint16_t(line[2 * x] | line[2 * x + 1] << 8);
      const uint32_t r = is555 ? (q >> 10) & 31 : q >> 11;
      const uint32_t g = is555 ? ((q >> 5) & 31) << 1 | ((q >> 9) & 1) : (q >> 5) & 63;
      const uint32_t b = q & 31;
      rgb[0] = uint8_t(r << 3 | r >> 2);
      rgb[1] = uint8_t(g << 2 | g >> 4);
      rgb[2] = uint8_t(b << 3 | b >> 2);
    }
    return;
  }
  const uint32_t step = screen.bits / 8;
  for (uint32_t x = 0; x < screen.width; ++x, rgb += 3, line += step) {
    rgb[0] = line[2];
    rgb[1] = line[1];
    rgb[2] = line[0];
  }
}

namespace {

// libpng reports errors by longjmp, so nothing here may need a destructor.
bool EncodePng(png_structp png, png_infop info, std::FILE* file, const SurfaceDesc& screen,
               uint8_t* rgb) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, screen.width, screen.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // One cheap filter instead of trying all five on every row, and deflate looking only for
  // runs: what the filter leaves of the demo's flat areas and gradients is mostly runs of
  // zeros, which pack as small as with the fastest full search, a fifth faster.
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (uint32_t y = 0; y < screen.height; ++y) {
    ScreenLineToRgb(screen, screen.base + size_t(y) * screen.pitch, rgb);
    png_write_row(png, rgb);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WriteScreenPng(const std::string& path, const SurfaceDesc& screen, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> rgb(size_t(screen.width) * 3);
  bool ok = info != nullptr && EncodePng(png, info, file, screen, rgb.data());
  // Runs after failures too: with info null, png alone is freed.
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only now.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    *error = "cannot write " + path + ": the PNG encoder or the disk failed";
    std::remove(path.c_str());
  }
  return ok;
}

void ScreenHash::Add(const SurfaceDesc& screen) {
  const uint32_t lineBytes = screen.width * (screen.bits / 8);
  for (uint32_t y = 0; y < screen.height; ++y) {
    const uint8_t* line = screen.base + size_t(y) * screen.pitch;
    // Raw bytes count: the same picture in 555 and in 565 can hash differently.
    for (uint32_t i = 0; i < lineBytes; ++i) value = (value ^ line[i]) * 0x100000001b3ull;
  }
  ++screens;
}

}  // namespace orvik
