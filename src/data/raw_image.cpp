#include <cstdlib>

#include "data/data.h"
#include "data/data_error.h"

namespace orvik {

void ReadRawPixels(std::FILE* stream, uint32_t* destination, uint32_t count) {
  // Bytes missing at the end of the stream keep the previous pixel's value, so a short
  // entry repeats its last colour (black before the first pixel).
  uint8_t rgb[3] = {0, 0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    (void)std::fread(rgb, 1, 3, stream);
    destination[i] = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
  }
}

void LoadRawImage(std::FILE* stream, ImageRecord* image, uint16_t width, uint16_t height) {
  const size_t count = size_t{width} * height;
  image->pixels = static_cast<uint32_t*>(std::malloc(count ? count * 4 : 1));
  if (!image->pixels) {
    image->width = image->height = 0;
    SetDataError("raw image %ux%u: out of memory", unsigned{width}, unsigned{height});
    return;
  }
  image->width = width;
  image->height = height;
  ReadRawPixels(stream, image->pixels, static_cast<uint32_t>(count));
}

void FreeImage(ImageRecord* image) {
  std::free(image->pixels);
  *image = ImageRecord{};
}

}  // namespace orvik
