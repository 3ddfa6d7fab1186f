// veyrun-icon FILE...: writes the program's window icon as a PNG (FILE.png, for the desktop
// entry) or a Windows icon (FILE.ico, for the .exe's resources). Run by the build; not
// installed.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/demo_resources.h"

namespace {

constexpr uint32_t side = orvik::DemoIconSize;

// 0xAARRGGBB, fully opaque.
std::vector<uint32_t> OpaqueIcon() {
  std::vector<uint32_t> icon(orvik::DemoIcon, orvik::DemoIcon + side * side);
  for (uint32_t& pixel : icon) pixel |= 0xFF000000;
  return icon;
}

bool WritePng(const char* file, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = side;
  image.height = side;
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in little-endian memory
  const std::vector<uint32_t> icon = OpaqueIcon();
  if (!png_image_write_to_file(&image, file, 0, icon.data(), 0, nullptr)) {
    *error = image.message;
    return false;
  }
  return true;
}

void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

// One 32-bit image: the icon directory, its one entry, then a bottom-up bitmap with the
// colour rows and an all-clear transparency mask (twice the height, as icons count it).
bool WriteIco(const char* file, std::string* error) {
  const uint32_t maskBytes = side / 8 * side;  // rows of 32 pixels are already 4-byte aligned
  const uint32_t imageBytes = 40 + side * side * 4 + maskBytes;
  std::vector<uint8_t> out;
  Put(&out, 0, 2);  // reserved
  Put(&out, 1, 2);  // an icon
  Put(&out, 1, 2);  // one image
  Put(&out, side, 1);
  Put(&out, side, 1);
  Put(&out, 0, 2);  // no palette, reserved
  Put(&out, 1, 2);  // planes
  Put(&out, 32, 2);
  Put(&out, imageBytes, 4);
  Put(&out, 6 + 16, 4);  // where the image starts
  Put(&out, 40, 4);      // the bitmap header
  Put(&out, side, 4);
  Put(&out, side * 2, 4);
  Put(&out, 1, 2);
  Put(&out, 32, 2);
  Put(&out, 0, 4);  // uncompressed
  Put(&out, side * side * 4 + maskBytes, 4);
  Put(&out, 0, 16);  // resolution and palette counts
  const std::vector<uint32_t> icon = OpaqueIcon();
  for (uint32_t y = side; y-- > 0;) {
    for (uint32_t x = 0; x < side; ++x) Put(&out, icon[y * side + x], 4);
  }
  out.resize(out.size() + maskBytes, 0);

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
    std::fprintf(stderr, "usage: veyrun-icon FILE.png|FILE.ico...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string file = argv[i];
    std::string error = "name the file .png or .ico";
    const bool written = (EndsWith(file, ".png") && WritePng(argv[i], &error)) ||
                         (EndsWith(file, ".ico") && WriteIco(argv[i], &error));
    if (!written) {
      std::fprintf(stderr, "veyrun-icon: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
  }
  return 0;
}
