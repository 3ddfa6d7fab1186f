// The work frame formats and the output mode table with its texts.
#include <cstring>

#include "base/base.h"
#include "display/display.h"

namespace orvik {

// Turns the stored work format and output mode numbers into sizes in displayFormats, and a mode's
// text back into its number. SetWorkFormat fills the frame half and LookUpOutputMode the output
// half; ChoosePresentation calls both before it derives its geometry from them.
DisplayFormats displayFormats{};

namespace {

struct FrameFormat {
  uint32_t width, height, bits;
};

// Indexed by workFormat: 0 and 2 are RGB 565, 1 and 3 XRGB 8888.
constexpr FrameFormat WorkFormats[] = {
    {320, 200, 16}, {320, 200, 32}, {512, 384, 16}, {512, 384, 32}};

struct OutputMode {
  uint32_t width, height, bits;
  const char* text;
  const char* interlacedText;  // the doubled 640-wide modes only
};

// These bounds must match the table's 15 rows (16 - 2 + 1). Row order matters too: PlacementFor
// compares mode numbers, with 8 as the first 512-wide row and 11 as the first 640-wide one.
constexpr uint32_t FirstMode = 2;
constexpr uint32_t LastMode = 16;
// Indexed by outputMode - FirstMode.
constexpr OutputMode OutputModes[] = {
    {320, 200, 16, "320x200x16", nullptr},
    {320, 200, 24, "320x200x24", nullptr},
    {320, 200, 32, "320x200x32", nullptr},
    {320, 240, 16, "320x240x16", nullptr},
    {320, 240, 24, "320x240x24", nullptr},
    {320, 240, 32, "320x240x32", nullptr},
    {512, 384, 16, "512x384x16", nullptr},
    {512, 384, 24, "512x384x24", nullptr},
    {512, 384, 32, "512x384x32", nullptr},
    {640, 400, 16, "640x400x16", "640x400x16 interlaced"},
    {640, 400, 24, "640x400x24", "640x400x24 interlaced"},
    {640, 400, 32, "640x400x32", "640x400x32 interlaced"},
    {640, 480, 16, "640x480x16", "640x480x16 interlaced"},
    {640, 480, 24, "640x480x24", "640x480x24 interlaced"},
    {640, 480, 32, "640x480x32", "640x480x32 interlaced"},
};

// Guards the unsigned subtraction of FirstMode, which would wrap for modes 0 and 1.
bool IsOutputMode(uint32_t mode) {
  return mode >= FirstMode && mode <= LastMode;
}

}  // namespace

void SetWorkFormat(uint32_t workFormat) {
  if (workFormat > 3) return;
  displayFormats.frameWidth = WorkFormats[workFormat].width;
  displayFormats.frameHeight = WorkFormats[workFormat].height;
  displayFormats.frameBits = WorkFormats[workFormat].bits;
}

const char* OutputModeText(uint32_t mode) {
  return IsOutputMode(mode) ? OutputModes[mode - FirstMode].text : nullptr;
}

// Mode 12, for example, reads row 10 and gives 640, 400 and 24.
void LookUpOutputMode(uint32_t mode) {
  if (!IsOutputMode(mode)) return;
  displayFormats.outputWidth = OutputModes[mode - FirstMode].width;
  displayFormats.outputHeight = OutputModes[mode - FirstMode].height;
  displayFormats.outputBits = OutputModes[mode - FirstMode].bits;
}

// Matches whole strings, so "640x480x16 interlaced" passes the first loop unmatched and is found
// in the second at row 12, mode 14. Unknown text changes no setting.
void ModeFromText(const char* text) {
  for (uint32_t mode = FirstMode; mode <= LastMode; ++mode) {
    if (std::strcmp(text, OutputModes[mode - FirstMode].text) == 0) {
      settings.outputMode = static_cast<uint8_t>(mode);
      return;
    }
  }
  for (uint32_t mode = FirstMode; mode <= LastMode; ++mode) {
    const char* interlaced = OutputModes[mode - FirstMode].interlacedText;
    // The null test must come first, since strcmp needs two real strings.
    if (interlaced != nullptr && std::strcmp(text, interlaced) == 0) {
      settings.outputMode = static_cast<uint8_t>(mode);
      settings.interlaced = 1;
      return;
    }
  }
}

}  // namespace orvik
