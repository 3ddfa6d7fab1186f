// veyrun-icon [--size 32|256] FILE...: writes the program's icon as a PNG (FILE.png, for
// the desktop's icon theme; at the size given before it, 32 by default) or a Windows icon
// (FILE.ico, for the .exe's resources, with both sizes). Run by the build; not installed.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/demo_resources.h"

namespace {

struct Icon {
  const uint32_t* pixels;  // 0x00RRGGBB
  uint32_t side;
};
const Icon small{orvik::DemoIcon, orvik::DemoIconSize};
const Icon large{orvik::DemoIconLarge, orvik::DemoIconLargeSize};

// 0xAARRGGBB, fully opaque.
std::vector<uint32_t> Opaque(const Icon& icon) {
  std::vector<uint32_t> pixels(icon.pixels, icon.pixels + icon.side * icon.side);
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000;
  return pixels;
}

bool WritePng(const char* file, const Icon& icon, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = icon.side;
  image.height = icon.side;
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in little-endian memory
  const std::vector<uint32_t> pixels = Opaque(icon);
  if (!png_image_write_to_file(&image, file, 0, pixels.data(), 0, nullptr)) {
    *error = image.message;
    return false;
  }
  return true;
}

void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

// A 32-bit image of an icon file: a bottom-up bitmap with the colour rows and an
// all-clear transparency mask (twice the height, as icons count it).
std::vector<uint8_t> IcoImage(const Icon& icon) {
  const uint32_t side = icon.side, maskBytes = side / 8 * side;  // rows already 4-byte aligned
  std::vector<uint8_t> out;
  Put(&out, 40, 4);  // the bitmap header
  Put(&out, side, 4);
  Put(&out, side * 2, 4);
  Put(&out, 1, 2);
  Put(&out, 32, 2);
  Put(&out, 0, 4);  // uncompressed
  Put(&out, side * side * 4 + maskBytes, 4);
  Put(&out, 0, 16);  // resolution and palette counts
  const std::vector<uint32_t> pixels = Opaque(icon);
  for (uint32_t y = side; y-- > 0;) {
    for (uint32_t x = 0; x < side; ++x) Put(&out, pixels[y * side + x], 4);
  }
  out.resize(out.size() + maskBytes, 0);
  return out;
}

// The icon directory, one entry per size (256 is written as 0), then the images.
bool WriteIco(const char* file, std::string* error) {
  const std::vector<uint8_t> images[] = {IcoImage(small), IcoImage(large)};
  const uint32_t sides[] = {small.side, large.side};
  std::vector<uint8_t> out;
  Put(&out, 0, 2);  // reserved
  Put(&out, 1, 2);  // an icon
  Put(&out, 2, 2);  // two images
  uint32_t at = 6 + 16 * 2;
  for (int i = 0; i < 2; ++i) {
    Put(&out, sides[i] % 256, 1);
    Put(&out, sides[i] % 256, 1);
    Put(&out, 0, 2);  // no palette, reserved
    Put(&out, 1, 2);  // planes
    Put(&out, 32, 2);
    Put(&out, uint32_t(images[i].size()), 4);
    Put(&out, at, 4);  // where the image starts
    at += uint32_t(images[i].size());
  }
  for (const std::vector<uint8_t>& image : images)
    out.insert(out.end(), image.begin(), image.end());

  std::FILE* stream = std::fopen(file, "wb");
  if (stream == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), stream) == out.size();
  if (std::fclose(stream) != 0 || !written) {
    *error = "cannot write the file";
    return false;
  }
  return true;
}

bool EndsWith(const std::string& text, const char* end) {
  const size_t length = std::strlen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: veyrun-icon [--size 32|256] FILE.png|FILE.ico...\n");
    return 2;
  }
  const Icon* icon = &small;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      const std::string size = argv[++i];
      if (size != "32" && size != "256") {
        std::fprintf(stderr, "veyrun-icon: --size %s: 32 or 256\n", size.c_str());
        return 2;
      }
      icon = size == "32" ? &small : &large;
      continue;
    }
    std::string error = "name the file .png or .ico";
    const bool written = (EndsWith(arg, ".png") && WritePng(argv[i], *icon, &error)) ||
                         (EndsWith(arg, ".ico") && WriteIco(argv[i], &error));
    if (!written) {
      std::fprintf(stderr, "veyrun-icon: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
  }
  return 0;
}
