// Per-pixel helpers and plain loops of the toolkit's scalar paths, on 0x00RRGGBB pixels;
// the vector kernels fall back on them too.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/base.h"
#include "kernels/vector_kernels.h"

namespace orvik {

// The toolkit's frames are always the demo's 320 x 200 work frame.
constexpr int32_t FrameWidth = WorkWidth;
constexpr int32_t FrameHeight = WorkHeight;
constexpr int32_t FramePixels = WorkPixels;

// Internal linkage: the AVX2 kernels use these too, compiled for AVX2 (see simd.h).
namespace {

// Blue, green and red of a and b added, each limited to 255; the top byte is 0. The low
// seven bits of each byte add without reaching the next byte; the top bit and the
// overflow of each byte follow from that.
inline uint32_t AddSaturate(uint32_t a, uint32_t b) {
  const uint32_t low = (a & 0x7F7F7F) + (b & 0x7F7F7F);
  const uint32_t sum = low ^ ((a ^ b) & 0x808080);
  const uint32_t overflow = ((a & b) | ((a ^ b) & low)) & 0x808080;
  return sum | ((overflow >> 7) * 0xFF);
}

// The additive sprites' pixel: black is skipped, the rest added with the sprite's top byte.
inline uint32_t AddOne(uint32_t d, uint32_t s) {
  return s == 0 ? d : (s & 0xFF000000) | AddSaturate(d, s);
}

// Blue, green and red looked up in a level table's entries; the top byte kept.
inline uint32_t ScaleChannels(uint32_t p, const uint8_t (&entry)[256]) {
  return (p & 0xFF000000) | static_cast<uint32_t>(entry[(p >> 16) & 0xFF]) << 16 |
         static_cast<uint32_t>(entry[(p >> 8) & 0xFF]) << 8 | entry[p & 0xFF];
}

// Blue, green and red times level / 256, level 0..256, the top byte cleared. Red and blue
// share one 32-bit product; each c x level fits in 16 bits, so they stay apart.
inline uint32_t ScaleColour(uint32_t p, uint32_t level) {
  return (((p & 0x00FF00FF) * level) >> 8 & 0x00FF00FF) +
         (((p & 0x0000FF00) * level) >> 8 & 0x0000FF00);
}

// The same with the top byte kept, which gives a level table's entries by multiplying.
inline uint32_t ScaleChannelsBy(uint32_t p, uint32_t level) {
  return (p & 0xFF000000) | ScaleColour(p, level);
}

// The additive sprites' rows at the sprite's own size: columns x rows pixels from s
// (spriteStride apart) added to d (frame rows apart), black skipped; with Levelled each
// other pixel is first scaled by level (0..255). Every pixel is written, black ones with
// the frame's own value, so the compiler vectorises the loop where a skip would not.
template <bool Levelled>
inline void AddAreaPlain(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t spriteStride,
                         int32_t columns, int32_t rows, uint32_t level) {
  for (int32_t r = 0; r < rows; ++r, d += FrameWidth, s += spriteStride) {
    for (int32_t c = 0; c < columns; ++c) {
      const uint32_t raw = s[c];
      const uint32_t p = Levelled ? ScaleChannelsBy(raw, level) : raw;
      d[c] = raw == 0 ? d[c] : (p & 0xFF000000) | AddSaturate(d[c], p);
    }
  }
}

// Blue, green and red of count pixels times level / 256 (level 0..256), the top byte kept.
// Byte by byte, each byte of a pixel with its own multiplier (256 for the top byte): the
// compiler vectorises that with 16-bit products, where a 32-bit product would not.
inline void ScalePixelsPlain(uint32_t* d, uint32_t level, int32_t count) {
  const uint64_t lanes = uint64_t{256} << 48 | level * 0x0000000100010001ull;
  // In memory the multipliers lie in the order of the pixel's bytes, on either byte order.
  uint16_t multiplier[4];
  std::memcpy(multiplier, &lanes, 8);
  auto* bytes = reinterpret_cast<uint8_t*>(d);
  for (int32_t i = 0; i < count * 4; i += 4) {
    for (int k = 0; k < 4; ++k)
      bytes[i + k] = static_cast<uint8_t>(bytes[i + k] * multiplier[k] >> 8);
  }
}

// grey (its top byte 0) added to count pixels with saturation, byte by byte, which the
// compiler vectorises without 32-bit products.
inline void AddGreyPlain(uint32_t* d, uint32_t grey, int32_t count) {
  uint8_t add[4];
  std::memcpy(add, &grey, 4);
  auto* bytes = reinterpret_cast<uint8_t*>(d);
  for (int32_t i = 0; i < count * 4; i += 4) {
    for (int k = 0; k < 4; ++k) {
      const auto sum = static_cast<uint8_t>(bytes[i + k] + add[k]);
      bytes[i + k] = sum < add[k] ? 255 : sum;
    }
  }
}

// Both bytes of a 16-bit half of a pixel times m / 256, multiplied apart: 16-bit products
// (m is a byte, so the compiler knows they fit), which it has vector instructions for
// where it has none for 32-bit ones.
inline uint16_t TimesHalf(uint32_t half, uint8_t m) {
  return static_cast<uint16_t>(((half & 0xFF) * m >> 8) | ((half >> 8) * m & 0xFF00));
}

// Pixel i of in, as 16-bit halves, times m / 256 into pixel i of out, half by half: the
// half with blue lies first in memory on little-endian processors, and the top byte is
// cleared. in may be out.
inline void MaskHalvesPlain(uint16_t* out, const uint16_t* in, int32_t i, uint8_t m) {
  constexpr int low = std::endian::native == std::endian::little ? 0 : 1, high = 1 - low;
  out[2 * i + low] = TimesHalf(in[2 * i + low], m);
  out[2 * i + high] = TimesHalf(in[2 * i + high] & 0xFF, m);
}

// The plain path of MaskFrame over count pixels, written so that the compiler vectorises
// it for whatever instruction set the file that includes it is built for. The mask is a
// separate array: saying so (restrict) lets the loop vectorise, where a byte pointer could
// alias the frame.
inline void MaskPixelsPlain(uint32_t* __restrict frame, const uint8_t* __restrict mask,
                            int32_t count) {
  auto* __restrict halves = reinterpret_cast<uint16_t*>(frame);
  for (int32_t i = 0; i < count; ++i) MaskHalvesPlain(halves, halves, i, mask[i]);
}

inline void MaskFramePlain(uint32_t* frame, const uint8_t* mask) {
  MaskPixelsPlain(frame, mask, FramePixels);
}

// The plain cross-fade of levels 0..255 over count pixels: each byte of first times
// level / 256 plus that of second times (255 - level) / 256, each rounded down on its
// own, so no sum passes 254. Half by half, as the mask, all halves alike.
inline void CrossFadePlain(uint32_t* first, const uint32_t* second, uint32_t level, int32_t count) {
  auto* __restrict a = reinterpret_cast<uint16_t*>(first);
  const auto* __restrict b = reinterpret_cast<const uint16_t*>(second);
  const auto l = static_cast<uint8_t>(level), other = static_cast<uint8_t>(255 - level);
  for (int32_t i = 0; i < count * 2; ++i)
    a[i] = static_cast<uint16_t>(TimesHalf(a[i], l) + TimesHalf(b[i], other));
}

// The texture lookup without vector instructions, four map entries at a time. Texels are
// read one by one (vector gathers are slower than plain loads on many processors) and
// stored in pairs, which halves the stores that bound this loop.
// Four map entries of a 64-bit word with the offsets added: the low seven bits of each byte
// add apart and the top bit follows by exclusive or, so u and v wrap on their own.
struct MapWords {
  uint64_t offsets;
  // Where entry k of the word lies: low half first on little-endian processors.
  static constexpr bool little = std::endian::native == std::endian::little;
  static constexpr int entry[4] = {little ? 0 : 48, little ? 16 : 32, little ? 32 : 16,
                                   little ? 48 : 0};

  MapWords(uint8_t uOffset, uint8_t vOffset)
      : offsets(0x0001000100010001ull * (uint64_t{vOffset} << 8 | uOffset)) {}
  // Entries i to i + 3, offset.
  uint64_t At(const uint16_t* map, int32_t i) const {
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    uint64_t e;
    std::memcpy(&e, map + i, 8);
    return ((e & low7) + (offsets & low7)) ^ ((e ^ offsets) & ~low7);
  }
  static uint32_t Entry(uint64_t word, int k) { return (word >> entry[k]) & 0xFFFF; }
};

// count pixels, a multiple of 4.
inline void LookUpPixelsPlain(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                              uint8_t uOffset, uint8_t vOffset, int32_t count) {
  const MapWords words(uOffset, vOffset);
  // Where pixel k of a pair lies in a 64-bit store.
  constexpr int firstOfPair = MapWords::little ? 0 : 32, secondOfPair = MapWords::little ? 32 : 0;
  for (int32_t i = 0; i < count; i += 4) {
    const uint64_t e = words.At(map, i);
    const auto texel = [&](int k) { return uint64_t{texture[MapWords::Entry(e, k)]}; };
    const uint64_t first = texel(0) << firstOfPair | texel(1) << secondOfPair;
    const uint64_t second = texel(2) << firstOfPair | texel(3) << secondOfPair;
    std::memcpy(destination + i, &first, 8);
    std::memcpy(destination + i + 2, &second, 8);
  }
}

inline void TextureLookupPlain(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                               uint8_t uOffset, uint8_t vOffset) {
  LookUpPixelsPlain(destination, map, texture, uOffset, vOffset, FramePixels);
}

// Calls stack(std::integral_constant<int, n>{}) for n = layerCount, 0 to 3, so that each
// count gets a loop of its own.
template <class Stack>
inline void WithLayerCount(int32_t layerCount, Stack stack) {
  switch (layerCount) {
    case 0:
      return stack(std::integral_constant<int, 0>{});
    case 1:
      return stack(std::integral_constant<int, 1>{});
    case 2:
      return stack(std::integral_constant<int, 2>{});
    default:
      return stack(std::integral_constant<int, 3>{});
  }
}

// One frame row of up to three keyed layer rows stacked over backdrop, back to front: each
// pixel is the frontmost layer's that is not the key colour; then grey is added to blue,
// green and red with saturation, the top byte kept. Loops the compiler vectorises, the
// second over a row still in the cache.
inline void StackKeyedRowPlain(uint32_t* __restrict d, const uint32_t* const* layers,
                               int32_t layerCount, uint32_t backdrop, uint32_t grey) {
  WithLayerCount(layerCount, [&](auto count) {
    const uint32_t* __restrict back = count > 0 ? layers[0] : nullptr;
    const uint32_t* __restrict middle = count > 1 ? layers[1] : nullptr;
    const uint32_t* __restrict front = count > 2 ? layers[2] : nullptr;
    for (int32_t x = 0; x < FrameWidth; ++x) {
      uint32_t p = backdrop;
      if constexpr (count > 0) p = back[x] != KeyColour ? back[x] : p;
      if constexpr (count > 1) p = middle[x] != KeyColour ? middle[x] : p;
      if constexpr (count > 2) p = front[x] != KeyColour ? front[x] : p;
      d[x] = p;
    }
  });
  if (grey != 0) AddGreyPlain(d, grey, FrameWidth);
}

// The colour of the toolkit's additive lines.
constexpr uint32_t LineColour = 0x0F0F0F;

// Each step of the line inside the frame: the position across is formed as k * slope +
// minor0 in double precision, and above -1 and below the frame's size it is cut toward
// zero to a pixel, which add(pixel) replaces.
template <class AddPixel>
inline void WalkLine(const LineSteps& line, AddPixel add) {
  int64_t at = line.at;
  for (int64_t k = line.first; k < line.end; ++k, at += line.step) {
    const double minor = static_cast<double>(k) * line.slope + line.minor0;
    if (minor > -1.0 && minor < line.minorSize) {
      uint32_t& p = line.frame[at + static_cast<int32_t>(minor) * line.minorStride];
      p = add(p);
    }
  }
}

inline void AddLineStepsPlain(const LineSteps& line) {
  WalkLine(line, [](uint32_t p) { return (p & 0xFF000000) | AddSaturate(p, LineColour); });
}

// The rows of a flat fill. Each row's span ends are held to 0..320 before they become
// integers (a not-a-number to 0), without branches; for a float right, x < right holds
// exactly for the x below ceil(right). Few branches whose way changes with the span's
// length: a short span is three stores that may repeat a pixel, a longer one four pixels a
// store with the ends overlapping. The vector sets run this loop compiled for their
// instruction sets, where ceil is one instruction.
inline void FillFlatRowsPlain(const FlatRows& rows) {
  // Locals, which the stores into the frame cannot change.
  uint32_t* const frame = rows.frame;
  const int32_t last = rows.last, direction = rows.direction;
  const float stepLeft = rows.stepLeft, stepRight = rows.stepRight;
  const uint32_t colour = rows.colour;
  const uint32_t four[4] = {colour, colour, colour, colour};
  const auto held = [](float x) {
    const float positive = x > 0.0f ? x : 0.0f;
    return positive < float{FrameWidth} ? positive : float{FrameWidth};
  };
  float left = rows.left, right = rows.right;
  for (int32_t y = rows.first;; y += direction) {
    uint32_t* row = frame + y * FrameWidth;
    const auto begin = static_cast<int32_t>(held(left));
    const auto end = static_cast<int32_t>(std::ceil(held(right)));
    const int32_t count = end - begin;
    if (count >= 4) {
      std::memcpy(row + begin, four, sizeof four);
      for (int32_t x = begin + 4; x < end - 4; x += 4) std::memcpy(row + x, four, sizeof four);
      std::memcpy(row + end - 4, four, sizeof four);
    } else if (count > 0) {
      row[begin] = row[begin + count / 2] = row[end - 1] = colour;
    }
    if (y == last) break;
    left += stepLeft;
    right += stepRight;
  }
}

// The vector paths compute the tables' entries by multiplying, which is exact for these levels.
inline bool LevelIsExact(int32_t level) {
  return level >= 0 && level <= 256;
}

// MaskPixelsPlain's multiply of a copy of picture, into frame, in one pass.
inline void CopyMaskedPlain(uint32_t* __restrict frame, const uint32_t* __restrict picture,
                            const uint8_t* __restrict mask) {
  auto* __restrict out = reinterpret_cast<uint16_t*>(frame);
  const auto* __restrict in = reinterpret_cast<const uint16_t*>(picture);
  for (int32_t i = 0; i < FramePixels; ++i) MaskHalvesPlain(out, in, i, mask[i]);
}

// Sixteen bytes at a time, the last sixteen ending with the stretch (copied twice where
// they overlap); a stretch shorter than that byte by byte. Fixed-size copies compile to
// single moves.
inline void CopyStretch(uint8_t* target, const uint8_t* source, int32_t length) {
  if (length < 16) {
    for (int32_t i = 0; i < length; ++i) target[i] = source[i];
    return;
  }
  for (int32_t i = 0; i < length - 16; i += 16) std::memcpy(target + i, source + i, 16);
  std::memcpy(target + length - 16, source + length - 16, 16);
}

// The plain resampling of the kernels' resampleBytes: each stretch of columns that reads
// consecutive source columns (an enlargement repeats one about every so many) is a copy.
inline void ResampleBytesPlain(uint8_t* target, const uint8_t* source, const int32_t* columns,
                               const int32_t* rows) {
  int32_t starts[FrameWidth + 1], stretches = 0;
  for (int32_t x = 0; x < FrameWidth; ++x) {
    if (x == 0 || columns[x] != columns[x - 1] + 1) starts[stretches++] = x;
  }
  starts[stretches] = FrameWidth;
  for (int32_t y = 0; y < FrameHeight; ++y) {
    const uint8_t* from = source + rows[y] * FrameWidth;
    uint8_t* to = target + y * FrameWidth;
    for (int32_t r = 0; r < stretches; ++r) {
      const int32_t x = starts[r];
      CopyStretch(to + x, from + columns[x], starts[r + 1] - x);
    }
  }
}

// The plain blur of the kernels' blurBytes: per row the column sums of three rows, then
// three of those less the byte itself; both loops vectorise.
inline void BlurBytesPlain(uint8_t* __restrict map, const uint8_t* __restrict source, uint8_t dim) {
  uint16_t columns[FrameWidth];
  for (int32_t y = 1; y < FrameHeight - 1; ++y) {
    const uint8_t* up = source + (y - 1) * FrameWidth;
    const uint8_t* mid = up + FrameWidth;
    const uint8_t* down = mid + FrameWidth;
    uint8_t* row = map + y * FrameWidth;
    for (int32_t x = 0; x < FrameWidth; ++x) columns[x] = uint16_t(up[x] + mid[x] + down[x]);
    for (int32_t x = 1; x < FrameWidth - 1; ++x) {
      // At most 8 x 255: the sums stay within 16 bits.
      const auto a = uint16_t(uint16_t(columns[x - 1] + columns[x] + columns[x + 1] - mid[x]) >> 3);
      row[x] = uint8_t(a > dim ? a - dim : 0);
    }
  }
}

}  // namespace
}  // namespace orvik
