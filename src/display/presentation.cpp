// Presentation: the geometry fixed at display set-up, and the per-frame conversion and
// writing of a frame into the locked primary surface.
#include "display/display.h"
#include "display/pixel_writers.h"
#include "platform/platform.h"

namespace orvik {

uint32_t frameBytesPerPixel = 0, outputBytesPerPixel = 0;
uint32_t surfacePitch = 0, rowSkip = 0, centreOffset = 0, doubledCentreOffset = 0, columnOffset = 0;
uint32_t is555 = 0;
uint32_t interlace = 0;

namespace {

// What display set-up chose for the run: where frame rows go and how they are written.
struct Presentation {
  Placement placement = Placement::None;
  RowWriter writeRow = nullptr;
  SurfaceDesc surface{};  // filled by each lock
};
Presentation presentation;

// A 320-wide frame is doubled in the 640-wide modes (11..16); a 512-wide one is never
// doubled and fits only the modes from 512 x 384 up (8..16).
Placement PlacementFor(uint32_t workFormat, uint32_t outputMode) {
  if (outputMode < 2 || outputMode > 16) return Placement::None;
  if (workFormat <= 1) return outputMode >= 11 ? Placement::Doubled : Placement::Single;
  if (workFormat <= 3 && outputMode >= 8) return Placement::Single;
  return Placement::None;
}

// 16-bit frames show only in 16-bit modes; 32-bit frames in all, converted to 565 for 16 bits.
PixelWriting WritingFor(uint32_t frameBits, uint32_t outputBits) {
  if (frameBits == 16) return outputBits == 16 ? PixelWriting::Copy16 : PixelWriting::None;
  switch (outputBits) {
    case 16:
      return PixelWriting::Convert16;
    case 24:
      return PixelWriting::Pack24;
    case 32:
      return PixelWriting::Copy32;
    default:
      return PixelWriting::None;
  }
}

}  // namespace

void ChoosePresentation(uint32_t workFormat, uint32_t outputMode, uint32_t pitch,
                        uint32_t greenMask, int32_t interlaced) {
  SetWorkFormat(workFormat);
  LookUpOutputMode(outputMode);
  frameBytesPerPixel = ((frameBits - 1) >> 3) + 1;
  outputBytesPerPixel = ((outputBits - 1) >> 3) + 1;
  surfacePitch = pitch;
  // Unsigned, as the geometry is: in the pairs that have a writer no difference is negative.
  rowSkip = surfacePitch - frameWidth * outputBytesPerPixel;
  centreOffset = ((outputHeight - frameHeight) >> 1) * surfacePitch;
  doubledCentreOffset = ((outputHeight - 2 * frameHeight) >> 1) * surfacePitch;
  columnOffset = ((outputWidth - frameWidth) >> 1) * outputBytesPerPixel;
  is555 = outputBits == 16 && greenMask == 0x03E0 ? 1 : 0;
  interlace = static_cast<uint32_t>(interlaced);

  const PixelWriting writing = WritingFor(frameBits, outputBits);
  presentation.placement =
      writing == PixelWriting::None ? Placement::None : PlacementFor(workFormat, outputMode);
  presentation.writeRow =
      presentation.placement == Placement::None
          ? nullptr
          : ChooseRowWriter(writing, is555 == 1, presentation.placement == Placement::Doubled);
}

void WriteFrame(uint8_t* base, const void* frame) {
  const auto* row = static_cast<const uint8_t*>(frame);
  const uint32_t rowBytes = frameWidth * frameBytesPerPixel;
  switch (presentation.placement) {
    case Placement::None:
      return;
    case Placement::Single: {
      uint8_t* line = base + centreOffset + columnOffset;
      for (uint32_t r = 0; r < frameHeight; ++r, row += rowBytes, line += surfacePitch) {
        presentation.writeRow(line, nullptr, row, frameWidth);
      }
      return;
    }
    case Placement::Doubled: {
      // The line below repeats the doubled line, unless interlaced leaves it untouched.
      uint8_t* line = base + doubledCentreOffset;
      for (uint32_t r = 0; r < frameHeight; ++r, row += rowBytes, line += 2 * surfacePitch) {
        presentation.writeRow(line, interlace == 1 ? nullptr : line + surfacePitch, row,
                              frameWidth);
      }
      return;
    }
  }
}

void PresentFrame(const uint32_t* frame) {
  displayDriver->WaitVerticalBlank();
  if (!displayDriver->Lock(&presentation.surface)) return;
  WriteFrame(presentation.surface.base, frame);
  displayDriver->Unlock();
}

}  // namespace orvik
