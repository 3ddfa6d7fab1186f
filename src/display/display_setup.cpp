#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "display/display.h"
#include "platform/platform.h"

namespace orvik {

uint8_t* frameBlock = nullptr;
uint32_t* workFrame = nullptr;
uint32_t* secondFrame = nullptr;
uint32_t* thirdFrame = nullptr;
uint16_t* scratchFrame = nullptr;

namespace {

[[noreturn]] void FailSetUp(const char* text, const std::string& detail) {
  ShowMessage(text, nullptr, detail);
  EndProcess(1);
}

}  // namespace

void DisplayOpen() {
  host->ConfigClose();
  LookUpOutputMode(settings.outputMode);
  host->DemoOpen();
  char mode[48];
  std::snprintf(mode, sizeof mode, "%ux%ux%u", outputWidth, outputHeight, outputBits);
  if (!displayDriver->SetMode({outputWidth, outputHeight, outputBits})) {
    FailSetUp("Mode unsupported!", std::string("the display does not offer the mode ") + mode);
  }
  host->ShowCursor(false);
  SurfaceDesc primary{};
  if (!displayDriver->CreatePrimary(&primary)) {
    FailSetUp("DirectDraw Error!", std::string("no screen surface in the mode ") + mode);
  }

  frameBytesPerPixel = ((frameBits - 1) >> 3) + 1;
  outputBytesPerPixel = ((outputBits - 1) >> 3) + 1;
  const size_t frameBytes = size_t(frameWidth) * frameHeight * frameBytesPerPixel;
  frameBlock = static_cast<uint8_t*>(std::calloc(4, frameBytes));
  if (frameBlock == nullptr) FailSetUp("Not enough memory for the frame buffers!", "");
  workFrame = reinterpret_cast<uint32_t*>(frameBlock);
  secondFrame = reinterpret_cast<uint32_t*>(frameBlock + frameBytes);
  thirdFrame = reinterpret_cast<uint32_t*>(frameBlock + 2 * frameBytes);
  scratchFrame = reinterpret_cast<uint16_t*>(frameBlock + 3 * frameBytes);

  ChoosePresentation(settings.workFormat, settings.outputMode, primary.pitch, primary.greenMask,
                     settings.interlaced);
  // A second for the monitor to settle on the new mode before the music starts.
  WaitMilliseconds(1000);
}

void DisplayRelease() {
  displayDriver->Restore();
}

void ReleaseFrames() {
  std::free(frameBlock);
  frameBlock = nullptr;
  workFrame = secondFrame = thirdFrame = nullptr;
  scratchFrame = nullptr;
}

void DemoWindowProc(const HostMessage& message) {
  switch (message.event) {
    case HostEvent::KeyEscape:
      abortRequested = 1;
      break;
    case HostEvent::Close:
      EndProcess(0);
    default:
      break;
  }
}

}  // namespace orvik
