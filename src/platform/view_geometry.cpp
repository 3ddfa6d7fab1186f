/*
 * Works out the rectangle in which an emulated screen is shown, and translates scaling and filter
 * choices to and from their option texts. ComputeView takes the pixel aspect from the screen size,
 * tries whole-number factors from the largest down where the mode asks for them, and otherwise
 * fits the picture to the tighter side. Sums are done in 64-bit integers and rounded to nearest.
 */
#include "platform/view_geometry.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace orvik {

namespace {

// Indexed by the enumeration's values, so both tables must keep its order and length.
const char* const scaleNames[] = {"fit", "integer", "integer-height", "stretch"};
const char* const filterNames[] = {"nearest", "sharp-bilinear", "linear"};

// The index of the name, in the order of the enumeration; -1 for none.
template <size_t N>
int NameIndex(const char* const (&names)[N], const char* text) {
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(text, names[i]) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Clamps to between one pixel and the output, so rounding can neither lose the picture nor push it
// over the edge.
ViewRect Centred(int64_t w, int64_t h, int32_t outW, int32_t outH) {
  w = std::clamp<int64_t>(w, 1, std::max(outW, 1));
  h = std::clamp<int64_t>(h, 1, std::max(outH, 1));
  return {static_cast<int32_t>((outW - w) / 2), static_cast<int32_t>((outH - h) / 2),
          static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

}  // namespace

PixelAspect PixelAspectOf(uint32_t width, uint32_t height) {
  if ((width == 320 && height == 200) || (width == 640 && height == 400)) return {5, 6};
  return {1, 1};
}

// 320 x 200 gives 320 x 240, and 640 x 400 gives 640 x 480.
void PictureSize(uint32_t width, uint32_t height, uint32_t* pictureW, uint32_t* pictureH) {
  const PixelAspect a = PixelAspectOf(width, height);
  *pictureW = width;
  *pictureH = static_cast<uint32_t>(uint64_t{height} * a.y / a.x);
}

ViewRect ComputeView(ScaleMode scale, uint32_t width, uint32_t height, int32_t outW, int32_t outH) {
  // Also keeps the divisions below from a zero divisor, and a negative outW from turning into a
  // huge unsigned factor.
  if (width == 0 || height == 0 || outW <= 0 || outH <= 0) return {0, 0, 0, 0};
  const PixelAspect a = PixelAspectOf(width, height);
  // The picture's aspect as the fraction aw : ah.
  const int64_t aw = int64_t{width} * a.x, ah = int64_t{height} * a.y;
  if (scale == ScaleMode::Stretch) return {0, 0, outW, outH};
  if (scale == ScaleMode::Integer) {
    // x factor n, y factor n scaled by the pixel aspect and rounded: 5:6 gives 5 x 6 exactly.
    for (int64_t n = outW / width; n >= 1; --n) {
      // 320 x 200 on 1920 x 1080: n = 6 and 5 give heights of 1400 and 1200, too tall; n = 4 gives
      // ny = 5, so 1280 x 1000.
      const int64_t ny = std::max<int64_t>(1, (n * a.y * 2 + a.x) / (2 * a.x));
      if (int64_t{height} * ny <= outH) return Centred(width * n, height * ny, outW, outH);
    }
  }
  if (scale == ScaleMode::IntegerHeight) {
    for (int64_t n = outH / height; n >= 1; --n) {
      const int64_t h = int64_t{height} * n;
      // The same screen and output give n = 5 and 1333 x 1000.
      const int64_t w = (h * aw * 2 + ah) / (2 * ah);
      if (w <= outW) return Centred(w, h, outW, outH);
    }
  }
  // Fit, and the fallback when not even one whole-number step fits.
  if (int64_t{outW} * ah >= int64_t{outH} * aw)
    return Centred((int64_t{outH} * aw * 2 + ah) / (2 * ah), outH, outW, outH);
  return Centred(outW, (int64_t{outW} * ah * 2 + aw) / (2 * aw), outW, outH);
}

// Leaves *scale as it was when the text is unknown.
bool ParseScaleMode(const char* text, ScaleMode* scale) {
  const int i = NameIndex(scaleNames, text);
  if (i >= 0) *scale = static_cast<ScaleMode>(i);
  return i >= 0;
}

bool ParseFilter(const char* text, Filter* filter) {
  const int i = NameIndex(filterNames, text);
  if (i >= 0) *filter = static_cast<Filter>(i);
  return i >= 0;
}

const char* ScaleModeName(ScaleMode scale) {
  return scaleNames[static_cast<int>(scale)];
}
const char* FilterName(Filter filter) {
  return filterNames[static_cast<int>(filter)];
}
// Wraps round from the last mode to the first.
ScaleMode NextScaleMode(ScaleMode scale) {
  return static_cast<ScaleMode>((static_cast<int>(scale) + 1) % std::size(scaleNames));
}
Filter NextFilter(Filter filter) {
  return static_cast<Filter>((static_cast<int>(filter) + 1) % std::size(filterNames));
}

}  // namespace orvik
