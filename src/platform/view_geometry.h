// Where the emulated screen lands on a real one. Each classic mode fills a 4:3 picture
// as a monitor of its time showed it: pixels are 5:6 (taller than wide) in the 320 x 200
// and 640 x 400 modes and square in the others. All sizes here are physical pixels.
#pragma once

#include <cstdint>

namespace orvik {

enum class ScaleMode {
  Fit,            // the largest picture of the mode's aspect that fits (default)
  Integer,        // whole-number factors on both axes, as close to the aspect as they come
  IntegerHeight,  // a whole-number multiple of the height, the width from the aspect
  Stretch,        // the whole output, aspect ignored
};

enum class Filter {
  Nearest,        // blocky pixels, uneven where the scale is not a whole number
  SharpBilinear,  // nearest to a whole-number multiple, then linear for the rest (default)
  Linear,
};

struct PixelAspect {
  uint32_t x, y;  // one pixel is x wide for every y high
};

struct ViewRect {
  int32_t x, y, w, h;
};

PixelAspect PixelAspectOf(uint32_t width, uint32_t height);
// The rectangle of an output of outW x outH that shows a width x height screen.
ViewRect ComputeView(ScaleMode scale, uint32_t width, uint32_t height, int32_t outW, int32_t outH);
// The screen's picture at 1x: its width, and its height from the pixel aspect.
void PictureSize(uint32_t width, uint32_t height, uint32_t* pictureW, uint32_t* pictureH);

// Option texts: "fit", "integer", "integer-height", "stretch"; "nearest",
// "sharp-bilinear", "linear". Parse returns false for any other text.
bool ParseScaleMode(const char* text, ScaleMode* scale);
bool ParseFilter(const char* text, Filter* filter);
const char* ScaleModeName(ScaleMode scale);
const char* FilterName(Filter filter);
ScaleMode NextScaleMode(ScaleMode scale);
Filter NextFilter(Filter filter);

}  // namespace orvik
