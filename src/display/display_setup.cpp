#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/base.h"
#include "display/display.h"
#include "platform/platform.h"

namespace orvik {

uint32_t* workFrame = nullptr;
uint32_t* secondFrame = nullptr;

namespace {

// The block that holds all four frames, and the two after workFrame and secondFrame.
struct FrameBlock {
  uint8_t* frameBlock;
  uint32_t* thirdFrame;    // allocated with the others; no part draws into it
  uint16_t* scratchFrame;  // unused: presentation converts each row on its way to the screen
};
FrameBlock frames{};

[[noreturn]] void FailSetUp(const char* text, const std::string& detail) {
  ShowMessage(text, nullptr, detail);
  EndProcess(1);
}

}  // namespace

void DisplayOpen() {
  host->ConfigClose();
  LookUpOutputMode(settings.outputMode);
  std::string why;
  if (!host->DemoOpen(&why))
    FailSetUp("DirectDraw Error!", "the demo window cannot be opened: " + why);
  const DisplayMode mode{displayFormats.outputWidth, displayFormats.outputHeight,
                         displayFormats.outputBits};
  char modeText[48];
  std::snprintf(modeText, sizeof modeText, "%ux%ux%u", mode.width, mode.height, mode.bits);
  if (!displayDriver->SetMode(mode)) {
    FailSetUp("Mode unsupported!", std::string("the display does not offer the mode ") + modeText);
  }
  host->ShowCursor(false);
  SurfaceDesc primary{};
  if (!displayDriver->CreatePrimary(&primary)) {
    FailSetUp("DirectDraw Error!", std::string("no screen surface in the mode ") + modeText);
  }

  ChoosePresentation(settings.workFormat, settings.outputMode, primary.pitch, primary.greenMask,
                     settings.interlaced);
  const size_t frameBytes = size_t(displayFormats.frameWidth) * displayFormats.frameHeight *
                            presentation.frameBytesPerPixel;
  uint8_t* block = static_cast<uint8_t*>(std::calloc(4, frameBytes));
  if (block == nullptr) FailSetUp("Not enough memory for the frame buffers!", "");
  frames = {.frameBlock = block,
            .thirdFrame = reinterpret_cast<uint32_t*>(block + 2 * frameBytes),
            .scratchFrame = reinterpret_cast<uint16_t*>(block + 3 * frameBytes)};
  workFrame = reinterpret_cast<uint32_t*>(block);
  secondFrame = reinterpret_cast<uint32_t*>(block + frameBytes);

  // A second for the monitor to settle on the new mode before the music starts.
  WaitMilliseconds(1000);
}

void DisplayRelease() {
  displayDriver->Restore();
}

void ReleaseFrames() {
  std::free(frames.frameBlock);
  frames = {};
  workFrame = secondFrame = nullptr;
}

}  // namespace orvik
