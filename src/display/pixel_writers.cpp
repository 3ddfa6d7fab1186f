/*
 * Converts frame rows to screen bytes through a function chosen once, so the loop over pixels
 * tests no format. ChooseRowWriter prefers a vector kernel where one exists and otherwise returns
 * a plain row copy or a WriteRow instance, whose Writing type supplies the source type and the
 * bytes of a pixel. The 565 and 555 conversions are shared with the vector kernels, which use them
 * for the pixels left over at row ends.
 */
#include "display/pixel_writers.h"

#include <cstring>
#include <type_traits>

#include "display/display.h"
#include "gfx/vector_kernels.h"

namespace orvik {

// Keeps the top 5, 6 and 5 bits of red, green and blue without rounding: 0x00FF8040 becomes
// 0xFC08.
uint16_t To565(uint32_t p) {
  return static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// Drops the lowest green bit and moves red and green down one, leaving bit 15 clear: 0xFC08
// becomes 0x7E08.
uint16_t To555(uint16_t q) {
  return static_cast<uint16_t>(((q & 0xF800) >> 1) | ((q & 0x07C0) >> 1) | (q & 0x001F));
}

namespace {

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

// Must equal the number of bytes Put writes, because WriteRow advances by it; a new writing that
// is not two bytes wide needs its own case.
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
  // x counts source pixels and at counts screen bytes, so a doubled 320-pixel row in 24 bits ends
  // at 320 x 2 x 3 = 1920.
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
  // The line below is ignored, so this suits single width only, where WriteFrame passes null for
  // it.
  std::memcpy(line, row, Bytes * width);
}

}  // namespace

RowWriter ChooseRowWriter(PixelWriting writing, bool is555, bool doubled) {
  const VectorKernels* vector = Vector();
  switch (writing) {
    case PixelWriting::Copy16:
      if (is555) return Pick<Repack555>(doubled);
      return doubled ? WriteRow<Copy16, true> : CopyRow<2>;
    case PixelWriting::Convert16:
      // The two flags index the table as 0 or 1, 555 first and doubling second.
      if (vector != nullptr) return vector->convert16[is555][doubled];
      return is555 ? Pick<Convert555>(doubled) : Pick<Convert565>(doubled);
    case PixelWriting::Pack24:
      // The kernel set built without AVX2 holds null here, so the entry itself is tested as well.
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

}  // namespace orvik
