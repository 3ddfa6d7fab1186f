// veyrun-icon [--size 32|256] FILE...: writes the program's icon as a PNG (FILE.png, for
// the desktop's icon theme; at the size given before it, 32 by default) or a Windows icon
// (FILE.ico, for the .exe's resources, in the sizes Windows shows: 16, 24, 32, 48, 64 and
// 256). Run by the build; not installed.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/demo_resources.h"

namespace {

struct Icon {
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, fully opaque
  uint32_t side;
};

Icon Drawn(const uint32_t* pixels, uint32_t side) {
  Icon icon{std::vector<uint32_t>(pixels, pixels + side * side), side};
  for (uint32_t& pixel : icon.pixels) pixel |= 0xFF000000;
  return icon;
}
const Icon small = Drawn(orvik::DemoIcon, orvik::DemoIconSize);
const Icon large = Drawn(orvik::DemoIconLarge, orvik::DemoIconLargeSize);

// The large icon at a smaller size: each pixel the mean of the area it covers, in linear
// light, so thin bright lines keep their brightness rather than turning dark.
Icon Reduced(const Icon& from, uint32_t side) {
  auto linear = [](uint32_t value) { return std::pow(value / 255.0, 2.2); };
  const double step = double(from.side) / side;
  Icon icon{std::vector<uint32_t>(side * side), side};
  for (uint32_t y = 0; y < side; ++y) {
    for (uint32_t x = 0; x < side; ++x) {
      double sum[3] = {0, 0, 0};
      for (uint32_t sy = uint32_t(y * step); sy < std::ceil((y + 1) * step); ++sy) {
        const double wy = std::min(sy + 1.0, (y + 1) * step) - std::max(double(sy), y * step);
        for (uint32_t sx = uint32_t(x * step); sx < std::ceil((x + 1) * step); ++sx) {
          const double wx = std::min(sx + 1.0, (x + 1) * step) - std::max(double(sx), x * step);
          const uint32_t pixel = from.pixels[sy * from.side + sx];
          for (int c = 0; c < 3; ++c) sum[c] += wx * wy * linear((pixel >> (8 * c)) & 0xFF);
        }
      }
      uint32_t pixel = 0xFF000000;
      for (int c = 0; c < 3; ++c) {
        const double value = std::pow(sum[c] / (step * step), 1 / 2.2) * 255.0 + 0.5;
        pixel |= uint32_t(std::clamp(value, 0.0, 255.0)) << (8 * c);
      }
      icon.pixels[y * side + x] = pixel;
    }
  }
  return icon;
}

bool WritePng(const char* file, const Icon& icon, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = icon.side;
  image.height = icon.side;
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in little-endian memory
  if (!png_image_write_to_file(&image, file, 0, icon.pixels.data(), 0, nullptr)) {
    *error = image.message;
    return false;
  }
  return true;
}

void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

// A 32-bit image of an icon file: a bottom-up bitmap with the colour rows and an
// all-clear transparency mask of 4-byte rows (twice the height, as icons count it).
std::vector<uint8_t> IcoImage(const Icon& icon) {
  const uint32_t side = icon.side, maskBytes = (side + 31) / 32 * 4 * side;
  std::vector<uint8_t> out;
  Put(&out, 40, 4);  // the bitmap header
  Put(&out, side, 4);
  Put(&out, side * 2, 4);
  Put(&out, 1, 2);
  Put(&out, 32, 2);
  Put(&out, 0, 4);  // uncompressed
  Put(&out, side * side * 4 + maskBytes, 4);
  Put(&out, 0, 16);  // resolution and palette counts
  for (uint32_t y = side; y-- > 0;) {
    for (uint32_t x = 0; x < side; ++x) Put(&out, icon.pixels[y * side + x], 4);
  }
  out.resize(out.size() + maskBytes, 0);
  return out;
}

// The icon directory, one entry per size (256 is written as 0), then the images: the
// sizes drawn as they are, the others reduced from the large one.
bool WriteIco(const char* file, std::string* error) {
  const Icon icons[] = {Reduced(large, 16), Reduced(large, 24), small,
                        Reduced(large, 48), Reduced(large, 64), large};
  std::vector<uint8_t> out;
  Put(&out, 0, 2);  // reserved
  Put(&out, 1, 2);  // an icon
  Put(&out, uint32_t(std::size(icons)), 2);
  std::vector<uint8_t> images;
  for (const Icon& icon : icons) {
    const std::vector<uint8_t> image = IcoImage(icon);
    Put(&out, icon.side % 256, 1);
    Put(&out, icon.side % 256, 1);
    Put(&out, 0, 2);  // no palette, reserved
    Put(&out, 1, 2);  // planes
    Put(&out, 32, 2);
    Put(&out, uint32_t(image.size()), 4);
    Put(&out, uint32_t(6 + 16 * std::size(icons) + images.size()), 4);  // where it starts
    images.insert(images.end(), image.begin(), image.end());
  }
  out.insert(out.end(), images.begin(), images.end());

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
