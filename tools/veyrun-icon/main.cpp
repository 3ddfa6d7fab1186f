// veyrun-icon FILE: writes the program's window icon as a PNG, for the desktop entry.
// Run by the build; not installed.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/demo_resources.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veyrun-icon FILE\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = orvik::DemoIconSize;
  image.height = orvik::DemoIconSize;
  image.format = PNG_FORMAT_BGRA;  // 0x00RRGGBB in little-endian memory, made opaque
  std::vector<uint32_t> icon(orvik::DemoIcon,
                             orvik::DemoIcon + orvik::DemoIconSize * orvik::DemoIconSize);
  for (uint32_t& pixel : icon) pixel |= 0xFF000000;
  if (!png_image_write_to_file(&image, argv[1], 0, icon.data(), 0, nullptr)) {
    std::fprintf(stderr, "veyrun-icon: %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
