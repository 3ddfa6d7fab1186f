// The raw image readers on arbitrary, often short, pixel data.
#include <vector>

#include "data/data.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The loaders give the size themselves; the first two bytes choose one here.
  const uint16_t width = data[0], height = data[1];
  std::FILE* stream = InputStream(data + 2, size - 2);
  if (!stream) return 0;
  orvik::ImageRecord image{};
  orvik::LoadRawImage(stream, &image, width, height);
  orvik::FreeImage(&image);
  std::rewind(stream);
  std::vector<uint32_t> pixels(size);
  orvik::ReadRawPixels(stream, pixels.data(), static_cast<uint32_t>(pixels.size()));
  std::fclose(stream);
  return 0;
}
