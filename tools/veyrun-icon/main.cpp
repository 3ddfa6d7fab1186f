// veyrun-icon FILE: writes the program's window icon as a PNG with transparency, for
// the desktop entry. Run by the build; not installed.
#include <png.h>

#include <cstdio>

#include "platform/stand_in_pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veyrun-icon FILE\n");
    return 2;
  }
  const std::vector<uint32_t> icon = orvik::StandInIcon();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = orvik::IconSize;
  image.height = orvik::IconSize;
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in little-endian memory
  if (!png_image_write_to_file(&image, argv[1], 0, icon.data(), 0, nullptr)) {
    std::fprintf(stderr, "veyrun-icon: %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
