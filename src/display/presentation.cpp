// Presentation: the geometry fixed at display set-up, and the per-frame conversion and
// writing of a frame into the locked primary surface.
#include "display/display.h"
#include "display/pixel_writers.h"
#include "platform/platform.h"

namespace orvik {

PresentationGeometry presentation{};

namespace {

// What display set-up chose for the run: where frame rows go and how they are written.
struct Writer {
  Placement placement = Placement::None;
  RowWriter writeRow = nullptr;
  SurfaceDesc surface{};  // filled by each lock
};
Writer writer;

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
  const DisplayFormats& f = displayFormats;
  const uint32_t outputBytes = ((f.outputBits - 1) >> 3) + 1;
  // Unsigned, as the geometry is: in the pairs that have a writer no difference is negative.
  presentation = {
      .frameBytesPerPixel = ((f.frameBits - 1) >> 3) + 1,
      .outputBytesPerPixel = outputBytes,
      .surfacePitch = pitch,
      .rowSkip = pitch - f.frameWidth * outputBytes,
      .centreOffset = ((f.outputHeight - f.frameHeight) >> 1) * pitch,
      .doubledCentreOffset = ((f.outputHeight - 2 * f.frameHeight) >> 1) * pitch,
      .columnOffset = ((f.outputWidth - f.frameWidth) >> 1) * outputBytes,
      .is555 = f.outputBits == 16 && greenMask == 0x03E0 ? 1u : 0u,
      .interlace = static_cast<uint32_t>(interlaced),
  };

  const PixelWriting writing = WritingFor(f.frameBits, f.outputBits);
  writer.placement =
      writing == PixelWriting::None ? Placement::None : PlacementFor(workFormat, outputMode);
  writer.writeRow = writer.placement == Placement::None
                        ? nullptr
                        : ChooseRowWriter(writing, presentation.is555 == 1,
                                          writer.placement == Placement::Doubled);
}

ScreenRect PresentedFrameRect() {
  const DisplayFormats& f = displayFormats;
  switch (writer.placement) {
    case Placement::Single:
      return {presentation.columnOffset / presentation.outputBytesPerPixel,
              (f.outputHeight - f.frameHeight) >> 1, f.frameWidth, f.frameHeight};
    case Placement::Doubled:
      return {0, (f.outputHeight - 2 * f.frameHeight) >> 1, 2 * f.frameWidth, 2 * f.frameHeight};
    case Placement::None:
      break;
  }
  return {0, 0, f.outputWidth, f.outputHeight};
}

void WriteFrame(uint8_t* base, const void* frame) {
  const uint32_t width = displayFormats.frameWidth, height = displayFormats.frameHeight;
  const uint32_t pitch = presentation.surfacePitch;
  const uint32_t rowBytes = width * presentation.frameBytesPerPixel;
  const auto* row = static_cast<const uint8_t*>(frame);
  switch (writer.placement) {
    case Placement::None:
      return;
    case Placement::Single: {
      uint8_t* line = base + presentation.centreOffset + presentation.columnOffset;
      for (uint32_t r = 0; r < height; ++r, row += rowBytes, line += pitch) {
        writer.writeRow(line, nullptr, row, width);
      }
      return;
    }
    case Placement::Doubled: {
      // The line below repeats the doubled line, unless interlaced leaves it untouched.
      const bool interlaced = presentation.interlace == 1;
      uint8_t* line = base + presentation.doubledCentreOffset;
      for (uint32_t r = 0; r < height; ++r, row += rowBytes, line += 2 * pitch) {
        writer.writeRow(line, interlaced ? nullptr : line + pitch, row, width);
      }
      return;
    }
  }
}

void PresentFrame(const uint32_t* frame) {
  displayDriver->WaitVerticalBlank();
  if (!displayDriver->Lock(&writer.surface)) return;
  WriteFrame(writer.surface.base, frame);
  displayDriver->Unlock();
}

}  // namespace orvik
