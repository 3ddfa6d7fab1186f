// Presentation: the geometry fixed at display set-up, the row writers that convert each
// pixel of a frame row into a screen line at single or double width, the per-frame
// writing of a frame into the locked primary surface, and the frame copy.
#include <cstring>
#include <type_traits>

#include "display/display.h"
#include "kernels/vector_kernels.h"
#include "platform/platform.h"

namespace orvik {

PresentationGeometry presentation{};

namespace {

enum class Placement { None, Single, Doubled };
// How a pixel reaches the screen: 16-bit values (from a 16-bit frame, or converted from
// a 32-bit one), three bytes blue, green, red, or the whole 32-bit value.
enum class PixelWriting { None, Copy16, Convert16, Pack24, Copy32 };

// Writes one frame row into one screen line; the doubled writers also write the same
// pixels into the line below when below is not null.
using RowWriter = void (*)(uint8_t* line, uint8_t* below, const void* row, uint32_t width);

// Each pixel writing: its source pixel type and the screen bytes of one pixel.
struct Copy16 {
  using Source = uint16_t;
  static void Put(uint8_t* out, uint16_t q) { std::memcpy(out, &q, 2); }
};
struct Repack555 {
  using Source = uint16_t;
  static void Put(uint8_t* out, uint16_t q) { Copy16::Put(out, To555(q)); }
};
struct Convert565 {
  using Source = uint32_t;
  static void Put(uint8_t* out, uint32_t p) { Copy16::Put(out, To565(p)); }
};
struct Convert555 {
  using Source = uint32_t;
  static void Put(uint8_t* out, uint32_t p) { Copy16::Put(out, To555(To565(p))); }
};
struct Pack24 {
  using Source = uint32_t;
  static void Put(uint8_t* out, uint32_t p) {
    out[0] = static_cast<uint8_t>(p);
    out[1] = static_cast<uint8_t>(p >> 8);
    out[2] = static_cast<uint8_t>(p >> 16);
  }
};
struct Copy32 {
  using Source = uint32_t;
  static void Put(uint8_t* out, uint32_t p) { std::memcpy(out, &p, 4); }
};

template <class Writing>
constexpr uint32_t OutBytes() {
  if constexpr (std::is_same_v<Writing, Pack24>) return 3;
  if constexpr (std::is_same_v<Writing, Copy32>) return 4;
  return 2;
}

template <class Writing, bool Doubled>
void WriteRow(uint8_t* line, uint8_t* below, const void* row, uint32_t width) {
  const auto* source = static_cast<const typename Writing::Source*>(row);
  constexpr uint32_t bytes = OutBytes<Writing>();
  for (uint32_t x = 0, at = 0; x < width; ++x) {
    for (int copy = 0; copy < (Doubled ? 2 : 1); ++copy, at += bytes) {
      Writing::Put(line + at, source[x]);
      if (below != nullptr) Writing::Put(below + at, source[x]);
    }
  }
}

template <class Writing>
RowWriter Pick(bool doubled) {
  return doubled ? WriteRow<Writing, true> : WriteRow<Writing, false>;
}

// Unchanged values at single width are a plain copy of the row.
template <uint32_t Bytes>
void CopyRow(uint8_t* line, uint8_t*, const void* row, uint32_t width) {
  std::memcpy(line, row, Bytes * width);
}

// The writer for one pixel writing; 16-bit output is repacked to 555 when is555 is set.
// Null for PixelWriting::None.
RowWriter ChooseRowWriter(PixelWriting writing, bool is555, bool doubled) {
  const VectorKernels* vector = Vector();
  switch (writing) {
    case PixelWriting::Copy16:
      if (is555) return Pick<Repack555>(doubled);
      return doubled ? WriteRow<Copy16, true> : CopyRow<2>;
    case PixelWriting::Convert16:
      if (vector != nullptr) return vector->convert16[is555][doubled];
      return is555 ? Pick<Convert555>(doubled) : Pick<Convert565>(doubled);
    case PixelWriting::Pack24:
      if (vector != nullptr && vector->pack24[doubled] != nullptr) return vector->pack24[doubled];
      return Pick<Pack24>(doubled);
    case PixelWriting::Copy32:
      if (!doubled) return CopyRow<4>;
      if (vector != nullptr) return vector->copy32Doubled;
      return WriteRow<Copy32, true>;
    case PixelWriting::None:
      break;
  }
  return nullptr;
}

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

void BlockCopy(void* destination, const void* source, uint32_t byteCount) {
  auto* d = static_cast<uint8_t*>(destination);
  const auto* s = static_cast<const uint8_t*>(source);
  // Only whole 8-byte blocks with the vector moves, whole 32-bit words without.
  if (useMmx == 1) {
    const uint32_t blocks = byteCount / 8;
    if (Vector() != nullptr) {
      Vector()->copyBlocks(d, s, blocks);
    } else {
      std::memcpy(d, s, 8 * size_t{blocks});
    }
    return;
  }
  std::memcpy(d, s, 4 * size_t{byteCount / 4});
}

}  // namespace orvik
