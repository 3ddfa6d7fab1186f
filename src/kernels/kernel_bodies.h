// The vector kernels, written once over the operations of simd.h. Included only by
// kernels_base.cpp and kernels_avx2.cpp, each compiled for its own instruction set;
// everything here has internal linkage, so the two copies never mix.
#pragma once

#include <cstring>

#include "kernels/pixel_math.h"
#include "kernels/simd.h"
#include "kernels/vector_kernels.h"

#if ORVIK_SIMD
namespace orvik {
namespace {

using simd::Vec;
constexpr int N = simd::VecPixels;

// ---- Whole frames; 64000 is a multiple of every vector width ----

void ScaleFrameV(uint32_t* frame, uint16_t level) {
  // The top byte is multiplied by 256, which keeps it.
  const Vec m = simd::Multiplier(level, level, level, 256);
  for (int32_t i = 0; i < FramePixels; i += N) {
    simd::Store(frame + i, simd::ScaleBytes(simd::Load(frame + i), m, m));
  }
}

void BrightenFrameV(uint32_t* frame, uint32_t grey) {
  const Vec add = simd::Splat32(grey);
  for (int32_t i = 0; i < FramePixels; i += N) {
    simd::Store(frame + i, simd::AddSaturateU8(simd::Load(frame + i), add));
  }
}

// Each byte of VecPixels pixels times its pixel's mask byte / 256, the top byte cleared
// as the scalar path's two masked products leave it: blue and red in one product of
// 16-bit lanes and green in another, with the mask byte << 8 as the multiplier (words,
// from MaskWord or MaskWords), which leaves floor(channel x mask / 256) in the high half.
inline Vec MaskHalves(Vec pixels, Vec words) {
  const Vec green = simd::Splat32(0x0000FF00);
  const Vec blueRed = simd::MulHighU16(simd::And(pixels, simd::Splat32(0x00FF00FF)), words);
  return simd::Or(blueRed, simd::And(simd::MulHighU16(simd::And(pixels, green), words), green));
}

inline Vec MaskVec(Vec pixels, const uint8_t* mask) {
  return MaskHalves(pixels, simd::MaskWord(mask));
}

// frame = picture masked; picture may be frame itself. The mask's bytes are widened four
// Vecs' worth at a time, which costs less than one Vec's at a time.
void MaskPixelsV(uint32_t* frame, const uint32_t* picture, const uint8_t* mask) {
  for (int32_t i = 0; i < FramePixels; i += 4 * N) {
    Vec words[4];
    simd::MaskWords(mask + i, words);
    for (int k = 0; k < 4; ++k) {
      simd::Store(frame + i + k * N, MaskHalves(simd::Load(picture + i + k * N), words[k]));
    }
  }
}

void MaskFrameV(uint32_t* frame, const uint8_t* mask) {
  MaskPixelsV(frame, frame, mask);
}

// Every byte of first times level / 256 plus that of second times (255 - level) / 256,
// each side rounded down on its own as the two tables do; no sum passes 254.
void CrossFadeV(uint32_t* first, const uint32_t* second, uint16_t level) {
  const Vec aLevel = simd::Splat16(level);
  const Vec bLevel = simd::Splat16(static_cast<uint16_t>(255 - level));
  for (int32_t i = 0; i < FramePixels; i += N) {
    simd::Store(first + i,
                simd::ScaleBytesSum(simd::Load(first + i), aLevel, simd::Load(second + i), bLevel));
  }
}

#if ORVIK_SIMD_AVX2
// What a lookup kernel does with its texels: stores them, masked or not, or mixes them,
// masked, into the destination as crossFade mixes a second frame into the first.
enum class Looked { Stored, Masked, Mixed };

// Sixteen map entries at a time: one byte add wraps u and v apart. The texels are read one
// by one (gathers are slower than plain loads on many processors) and stored eight at once.
template <Looked What>
void TextureLookupRows(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                       uint8_t uOffset, uint8_t vOffset, const uint8_t* mask, uint16_t level) {
  const __m256i offsets = _mm256_set1_epi16(static_cast<int16_t>(vOffset << 8 | uOffset));
  const Vec aLevel = simd::Splat16(level);
  const Vec bLevel = simd::Splat16(static_cast<uint16_t>(255 - level));
  const auto texel = [texture](uint64_t entries, int k) {
    return static_cast<int32_t>(texture[(entries >> (16 * k)) & 0xFFFF]);
  };
  for (int32_t i = 0; i < FramePixels; i += 16) {
    uint64_t e[4];
    simd::Store(e, _mm256_add_epi8(simd::Load(map + i), offsets));
    for (int w = 0; w < 4; w += 2) {
      uint32_t* d = destination + i + 4 * w;
      Vec texels = _mm256_setr_epi32(texel(e[w], 0), texel(e[w], 1), texel(e[w], 2), texel(e[w], 3),
                                     texel(e[w + 1], 0), texel(e[w + 1], 1), texel(e[w + 1], 2),
                                     texel(e[w + 1], 3));
      if constexpr (What != Looked::Stored) texels = MaskVec(texels, mask + i + 4 * w);
      if constexpr (What == Looked::Mixed)
        texels = simd::ScaleBytesSum(simd::Load(d), aLevel, texels, bLevel);
      simd::Store(d, texels);
    }
  }
}

void TextureLookupV(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                    uint8_t uOffset, uint8_t vOffset) {
  TextureLookupRows<Looked::Stored>(destination, map, texture, uOffset, vOffset, nullptr, 0);
}

void TextureLookupMaskedV(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                          uint8_t uOffset, uint8_t vOffset, const uint8_t* mask) {
  TextureLookupRows<Looked::Masked>(destination, map, texture, uOffset, vOffset, mask, 0);
}

void CrossFadeLookupV(uint32_t* first, const uint16_t* map, const uint32_t* texture,
                      uint8_t uOffset, uint8_t vOffset, const uint8_t* mask, uint16_t level) {
  TextureLookupRows<Looked::Mixed>(first, map, texture, uOffset, vOffset, mask, level);
}
#else
// Pixels i to i + VecPixels - 1 of a lookup, masked in registers.
inline Vec MaskedTexels(const uint16_t* map, const uint32_t* texture, const MapWords& words,
                        const uint8_t* mask, int32_t i) {
  int32_t index[N];
  for (int w = 0; w < N / 4; ++w) {
    const uint64_t e = words.At(map, i + 4 * w);
    for (int k = 0; k < 4; ++k) index[4 * w + k] = static_cast<int32_t>(MapWords::Entry(e, k));
  }
  return MaskVec(simd::Gather(texture, index), mask + i);
}

// The lookup and the mask in one pass: the frame is written once and never read back.
void TextureLookupMaskedV(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                          uint8_t uOffset, uint8_t vOffset, const uint8_t* mask) {
  const MapWords words(uOffset, vOffset);
  for (int32_t i = 0; i < FramePixels; i += N) {
    simd::Store(destination + i, MaskedTexels(map, texture, words, mask, i));
  }
}

// The lookup masked and mixed in registers: the looked-up layer is never written out.
void CrossFadeLookupV(uint32_t* first, const uint16_t* map, const uint32_t* texture,
                      uint8_t uOffset, uint8_t vOffset, const uint8_t* mask, uint16_t level) {
  const Vec aLevel = simd::Splat16(level);
  const Vec bLevel = simd::Splat16(static_cast<uint16_t>(255 - level));
  const MapWords words(uOffset, vOffset);
  for (int32_t i = 0; i < FramePixels; i += N) {
    simd::Store(first + i, simd::ScaleBytesSum(simd::Load(first + i), aLevel,
                                               MaskedTexels(map, texture, words, mask, i), bLevel));
  }
}
#endif

// One strip of a Vec's width of columns at a time, down the rows, in 16-bit lanes: each
// row's sums of its left and right neighbours, and of those and the byte itself, are made
// once; a byte's eight neighbours are the three-byte sums of the rows above and below and
// the two-byte sum of its own row. The last strip overlaps the one before and computes the
// same bytes again.
void BlurBytesV(uint8_t* map, const uint8_t* source, uint8_t dim) {
  constexpr int32_t B = 4 * N;  // bytes in a Vec
  struct Sums {
    Vec sidesLow, sidesHigh, threeLow, threeHigh;
  };
  const auto across = [](const uint8_t* p) {
    const Vec left = simd::Load(p - 1), centre = simd::Load(p), right = simd::Load(p + 1);
    Sums s;
    s.sidesLow = simd::Add16(simd::WidenLow(left), simd::WidenLow(right));
    s.sidesHigh = simd::Add16(simd::WidenHigh(left), simd::WidenHigh(right));
    s.threeLow = simd::Add16(s.sidesLow, simd::WidenLow(centre));
    s.threeHigh = simd::Add16(s.sidesHigh, simd::WidenHigh(centre));
    return s;
  };
  const Vec less = simd::Splat16(dim);
  // At most eight bytes of 255 in a lane: the sums stay within 16 bits.
  const auto dimmed = [less](Vec above, Vec sides, Vec below) {
    return simd::SubSaturateU16(
        simd::ShiftRight16(simd::Add16(simd::Add16(above, sides), below), 3), less);
  };
  for (int32_t strip = 1; strip < FrameWidth - 1; strip += B) {
    const int32_t x = strip < FrameWidth - 1 - B ? strip : FrameWidth - 1 - B;
    const uint8_t* s = source + x;
    Sums above = across(s);
    Sums middle = across(s + FrameWidth);
    for (int32_t y = 1; y < FrameHeight - 1; ++y) {
      const Sums below = across(s + (y + 1) * FrameWidth);
      simd::Store(map + y * FrameWidth + x,
                  simd::NarrowU16(dimmed(above.threeLow, middle.sidesLow, below.threeLow),
                                  dimmed(above.threeHigh, middle.sidesHigh, below.threeHigh)));
      above = middle;
      middle = below;
    }
  }
}

#if ORVIK_SIMD_AVX2
// Sixteen columns at a time by one byte shuffle of the sixteen source bytes from the first
// column's, where those sixteen hold all the columns' sources (as in any enlargement);
// other groups of sixteen are read byte by byte.
void ResampleBytesV(uint8_t* target, const uint8_t* source, const int32_t* columns,
                    const int32_t* rows) {
  constexpr int32_t Groups = FrameWidth / 16;
  __m128i order[Groups];
  int32_t first[Groups];
  bool shuffled[Groups];
  for (int32_t g = 0; g < Groups; ++g) {
    first[g] = columns[16 * g];
    shuffled[g] = first[g] + 16 <= FrameWidth;
    uint8_t offsets[16];
    for (int32_t j = 0; j < 16; ++j) {
      const int32_t offset = columns[16 * g + j] - first[g];
      shuffled[g] = shuffled[g] && offset >= 0 && offset < 16;
      offsets[j] = static_cast<uint8_t>(offset);
    }
    order[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets));
  }
  for (int32_t y = 0; y < FrameHeight; ++y) {
    const uint8_t* from = source + rows[y] * FrameWidth;
    uint8_t* to = target + y * FrameWidth;
    for (int32_t g = 0; g < Groups; ++g) {
      if (shuffled[g]) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + first[g]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * g),
                         _mm_shuffle_epi8(bytes, order[g]));
      } else {
        for (int32_t j = 16 * g; j < 16 * g + 16; ++j) to[j] = from[columns[j]];
      }
    }
  }
}
#endif

// ---- Sprites ----

// Black (tested on raw) keeps the frame pixel; the rest add s with saturation and take
// its top byte. Black widens the frame's mask to the whole pixel and adds zero.
inline Vec AddVecTested(Vec d, Vec raw, Vec s) {
  const Vec keep = simd::Or(simd::Equal32(raw, simd::Zero()), simd::Splat32(0x00FFFFFF));
  return simd::AddSaturateU8(simd::And(d, keep), s);
}

inline Vec AddVec(Vec d, Vec s) {
  return AddVecTested(d, s, s);
}

// Runs a per-pixel operation over the rows of an area. A row's last, partly filled vector
// is computed from the untouched pixels before the row is walked and stored after it:
// each result depends only on its own pixel, so the overlap is written twice alike.
template <class VectorOp, class PixelOp>
inline void EachPixel(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns,
                      int32_t rows, VectorOp vectorOp, PixelOp pixelOp) {
  for (int32_t r = 0; r < rows; ++r, d += FrameWidth, s += spriteStride) {
    if (columns < N) {
      for (int32_t c = 0; c < columns; ++c) d[c] = pixelOp(d[c], s[c]);
      continue;
    }
    const int32_t last = columns - N;
    const Vec tail = vectorOp(simd::Load(d + last), simd::Load(s + last));
    int32_t c = 0;
    // Two vectors a step: two independent chains keep the vector unit busy.
    for (; c + 2 * N <= last; c += 2 * N) {
      const Vec first = vectorOp(simd::Load(d + c), simd::Load(s + c));
      const Vec second = vectorOp(simd::Load(d + c + N), simd::Load(s + c + N));
      simd::Store(d + c, first);
      simd::Store(d + c + N, second);
    }
    for (; c < last; c += N) simd::Store(d + c, vectorOp(simd::Load(d + c), simd::Load(s + c)));
    simd::Store(d + last, tail);
  }
}

void AddAreaV(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns, int32_t rows) {
  EachPixel(d, s, spriteStride, columns, rows, AddVec, AddOne);
}

// Levelled sprite pixels added; black is tested on the levelled pixel, or with BlackFirst
// on the sprite's own, before the level, as the resized sprites test it.
template <bool BlackFirst>
void AddAreaLevelRows(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns,
                      int32_t rows, uint16_t level) {
  const Vec m = simd::Multiplier(level, level, level, 256);
  EachPixel(
      d, s, spriteStride, columns, rows,
      [m](Vec dv, Vec sv) {
        return AddVecTested(dv, BlackFirst ? sv : simd::ScaleBytes(sv, m, m),
                            simd::ScaleBytes(sv, m, m));
      },
      [level](uint32_t dp, uint32_t sp) {
        const uint32_t scaled = ScaleChannelsBy(sp, level);
        if (!BlackFirst) return AddOne(dp, scaled);
        return sp == 0 ? dp : (scaled & 0xFF000000) | AddSaturate(dp, scaled);
      });
}

void AddAreaLevelV(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns,
                   int32_t rows, uint16_t level) {
  AddAreaLevelRows<false>(d, s, spriteStride, columns, rows, level);
}

void AddAreaLevelBlackFirstV(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns,
                             int32_t rows, uint16_t level) {
  AddAreaLevelRows<true>(d, s, spriteStride, columns, rows, level);
}

void BlendAreaV(uint32_t* d, const uint32_t* s, int32_t spriteStride, int32_t columns, int32_t rows,
                uint16_t level) {
  const auto other = static_cast<uint16_t>(255 - level);
  const Vec mSprite = simd::Multiplier(level, level, level, 0);
  const Vec mFrame = simd::Multiplier(other, other, other, 0);
  EachPixel(
      d, s, spriteStride, columns, rows,
      [mSprite, mFrame](Vec dv, Vec sv) {
        const Vec mixed = simd::Or(simd::ScaleBytesSum(sv, mSprite, dv, mFrame),
                                   simd::And(sv, simd::Splat32(0xFF000000)));
        return simd::Select(simd::Equal32(sv, simd::Splat32(KeyColour)), dv, mixed);
      },
      [level, other](uint32_t dp, uint32_t sp) {
        if (sp == KeyColour) return dp;
        const uint32_t mixed =
            (ScaleChannelsBy(sp, level) & 0xFFFFFF) + (ScaleChannelsBy(dp, other) & 0xFFFFFF);
        return (sp & 0xFF000000) | mixed;
      });
}

// Rows of gathered source pixels; the last vector of a row overlaps as in EachPixel.
template <bool Scaled>
void AddScaledRows(const ScaledSpan& span) {
  const auto level = static_cast<uint16_t>(Scaled ? span.level : 0);
  const Vec m = simd::Multiplier(level, level, level, 256);
  const auto addOne = [&](uint32_t dp, uint32_t raw) {
    const uint32_t sp = Scaled ? ScaleChannelsBy(raw, level) : raw;
    return raw == 0 ? dp : (sp & 0xFF000000) | AddSaturate(dp, sp);
  };
  const auto addVec = [&](Vec dv, Vec raw) {
    if constexpr (Scaled) return AddVecTested(dv, raw, simd::ScaleBytes(raw, m, m));
    return AddVec(dv, raw);
  };
  uint32_t* d = span.firstPixel;
  for (int32_t j = span.firstRow; j < span.endRow; ++j, d += FrameWidth) {
    const uint32_t* source = span.pixels + ((j * span.stepY) >> 8) * span.spriteWidth;
    const int32_t* columns = span.sourceColumns;
    if (span.columns < N) {
      for (int32_t i = 0; i < span.columns; ++i) d[i] = addOne(d[i], source[columns[i]]);
      continue;
    }
    const int32_t last = span.columns - N;
    const Vec tail = addVec(simd::Load(d + last), simd::Gather(source, columns + last));
    for (int32_t i = 0; i < last; i += N) {
      simd::Store(d + i, addVec(simd::Load(d + i), simd::Gather(source, columns + i)));
    }
    simd::Store(d + last, tail);
  }
}

void AddScaledV(const ScaledSpan& span) {
  if (span.level >= 0) {
    AddScaledRows<true>(span);
  } else {
    AddScaledRows<false>(span);
  }
}

void AddRotatedRunV(uint32_t* d, const uint32_t* pixels, int32_t spriteWidth, uint32_t u,
                    uint32_t v, uint32_t pu, uint32_t pv, int32_t count) {
  int32_t index[N];
  int32_t i = 0;
  for (; i + N <= count; i += N) {
    for (int k = 0; k < N; ++k) {
      u += pu;
      v += pv;
      index[k] = (static_cast<int32_t>(v) >> 16) * spriteWidth + (static_cast<int32_t>(u) >> 16);
    }
    simd::Store(d + i, AddVec(simd::Load(d + i), simd::Gather(pixels, index)));
  }
  for (; i < count; ++i) {
    u += pu;
    v += pv;
    d[i] = AddOne(
        d[i],
        pixels[(static_cast<int32_t>(v) >> 16) * spriteWidth + (static_cast<int32_t>(u) >> 16)]);
  }
}

// One pixel at a time, each added in the vector unit.
void AddLineStepsV(const LineSteps& line) {
  WalkLine(line, [](uint32_t p) { return simd::AddSaturatePixel(p, LineColour); });
}

// Each layer is read once and the row written once; grey's top byte is zero, so adding it
// keeps the pixel's. A frame row is a whole number of vectors.
static_assert(FrameWidth % N == 0);
void StackKeyedRowV(uint32_t* d, const uint32_t* const* layers, int32_t layerCount,
                    uint32_t backdrop, uint32_t grey) {
  const Vec key = simd::Splat32(KeyColour), add = simd::Splat32(grey),
            behind = simd::Splat32(backdrop);
  WithLayerCount(layerCount, [&](auto count) {
    for (int32_t x = 0; x < FrameWidth; x += N) {
      Vec p = behind;
      for (int k = 0; k < count; ++k) {
        const Vec s = simd::Load(layers[k] + x);
        p = simd::Select(simd::Equal32(s, key), p, s);
      }
      simd::Store(d + x, simd::AddSaturateU8(p, add));
    }
  });
}

// ---- Presentation rows ----

template <bool Is555>
inline Vec To16(Vec p) {
  using simd::And, simd::Or, simd::ShiftRight32, simd::Splat32;
  if constexpr (Is555) {
    return Or(
        Or(And(ShiftRight32(p, 9), Splat32(0x7C00)), And(ShiftRight32(p, 6), Splat32(0x03E0))),
        And(ShiftRight32(p, 3), Splat32(0x001F)));
  } else {
    return Or(
        Or(And(ShiftRight32(p, 8), Splat32(0xF800)), And(ShiftRight32(p, 5), Splat32(0x07E0))),
        And(ShiftRight32(p, 3), Splat32(0x001F)));
  }
}

template <bool Is555>
inline uint16_t To16One(uint32_t p) {
  return Is555 ? To555(To565(p)) : To565(p);
}

// Stores one vector at offset bytes into the line, and into the line below if there is one.
inline void StoreLines(uint8_t* line, uint8_t* below, uint32_t offset, Vec v) {
  simd::Store(line + offset, v);
  if (below != nullptr) simd::Store(below + offset, v);
}

inline void CopyLines(uint8_t* line, uint8_t* below, uint32_t offset, const void* bytes,
                      size_t count) {
  std::memcpy(line + offset, bytes, count);
  if (below != nullptr) std::memcpy(below + offset, bytes, count);
}

// How many pixels of the given screen size to write one by one before at reaches a vector
// boundary (stores that straddle cache lines cost twice); 0 when whole pixels never get there.
inline uint32_t HeadPixels(const uint8_t* at, uint32_t pixelBytes, uint32_t width) {
  const auto misalignment = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(at) % sizeof(Vec));
  if (misalignment == 0 || misalignment % pixelBytes != 0) return 0;
  const uint32_t head = (sizeof(Vec) - misalignment) / pixelBytes;
  return head < width ? head : width;
}

template <bool Is555, bool Doubled>
void Convert16RowV(uint8_t* line, uint8_t* below, const void* row, uint32_t width) {
  const auto* source = static_cast<const uint32_t*>(row);
  uint32_t x = 0, at = 0;
  for (const uint32_t head = HeadPixels(line, Doubled ? 4 : 2, width); x < head; ++x) {
    const uint16_t q = To16One<Is555>(source[x]);
    for (int copy = 0; copy < (Doubled ? 2 : 1); ++copy, at += 2) CopyLines(line, below, at, &q, 2);
  }
  if constexpr (Doubled) {
    // A pixel in both halves of a 32-bit word is the pixel written twice.
    for (; x + N <= width; x += N, at += 4 * N) {
      const Vec q = To16<Is555>(simd::Load(source + x));
      StoreLines(line, below, at, simd::Or(q, simd::ShiftLeft32(q, 16)));
    }
  } else {
    for (; x + 2 * N <= width; x += 2 * N, at += 4 * N) {
      simd::Store(line + at, simd::Narrow32To16(To16<Is555>(simd::Load(source + x)),
                                                To16<Is555>(simd::Load(source + x + N))));
    }
  }
  for (; x < width; ++x) {
    const uint16_t q = To16One<Is555>(source[x]);
    for (int copy = 0; copy < (Doubled ? 2 : 1); ++copy, at += 2) CopyLines(line, below, at, &q, 2);
  }
}

void Copy32DoubledRowV(uint8_t* line, uint8_t* below, const void* row, uint32_t width) {
  const auto* source = static_cast<const uint32_t*>(row);
  uint32_t x = 0, at = 0;
  for (const uint32_t head = HeadPixels(line, 8, width); x < head; ++x, at += 8) {
    const uint32_t pair[2] = {source[x], source[x]};
    std::memcpy(line + at, pair, 8);
  }
  for (; x + N <= width; x += N, at += 8 * N) {
    Vec low, high;
    simd::Double32(simd::Load(source + x), &low, &high);
    simd::Store(line + at, low);
    simd::Store(line + at + 4 * N, high);
  }
  for (; x < width; ++x, at += 8) {
    const uint32_t pair[2] = {source[x], source[x]};
    std::memcpy(line + at, pair, 8);
  }
  if (below != nullptr) std::memcpy(below, line, at);
}

#if ORVIK_SIMD_AVX2
// Four pixels' low three bytes into twelve bytes with one byte shuffle. Each store writes
// sixteen bytes, so the last four pixels of a line go one by one: nothing is written past
// the line's last pixel.
template <bool Doubled>
void Pack24RowV(uint8_t* line, uint8_t* below, const void* row, uint32_t width) {
  const auto* source = static_cast<const uint32_t*>(row);
  const char z = -128;
  const __m128i single = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, z, z, z, z);
  const __m128i firstPair = _mm_setr_epi8(0, 1, 2, 0, 1, 2, 4, 5, 6, 4, 5, 6, z, z, z, z);
  const __m128i secondPair = _mm_setr_epi8(8, 9, 10, 8, 9, 10, 12, 13, 14, 12, 13, 14, z, z, z, z);
  // The line below is copied once the line is done: the overlapping sixteen-byte stores
  // would cost more than a copy of the finished line.
  const auto store = [&](uint32_t at, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + at), v);
  };
  uint32_t x = 0, at = 0;
  for (; x + 8 <= width; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    if constexpr (Doubled) {
      store(at, _mm_shuffle_epi8(p, firstPair));
      store(at + 12, _mm_shuffle_epi8(p, secondPair));
      at += 24;
    } else {
      store(at, _mm_shuffle_epi8(p, single));
      at += 12;
    }
  }
  for (; x < width; ++x) {
    for (int copy = 0; copy < (Doubled ? 2 : 1); ++copy, at += 3)
      std::memcpy(line + at, source + x, 3);
  }
  if (below != nullptr) std::memcpy(below, line, at);
}
#endif

// ---- Copies ----

void CopyBlocksV(uint8_t* d, const uint8_t* s, uint32_t blocks) {
  constexpr uint32_t perVec = 4 * N / 8;  // 8-byte blocks in one vector
  uint32_t i = 0;
  for (; i + 4 * perVec <= blocks; i += 4 * perVec) {
    const Vec a = simd::Load(s + 8 * i);
    const Vec b = simd::Load(s + 8 * i + 4 * N);
    const Vec c = simd::Load(s + 8 * i + 8 * N);
    const Vec e = simd::Load(s + 8 * i + 12 * N);
    simd::Store(d + 8 * i, a);
    simd::Store(d + 8 * i + 4 * N, b);
    simd::Store(d + 8 * i + 8 * N, c);
    simd::Store(d + 8 * i + 12 * N, e);
  }
  for (; i + perVec <= blocks; i += perVec) simd::Store(d + 8 * i, simd::Load(s + 8 * i));
  for (; i < blocks; ++i) std::memcpy(d + 8 * i, s + 8 * i, 8);
}

constexpr VectorKernels Kernels = {
    ScaleFrameV,
    BrightenFrameV,
    MaskFrameV,
    MaskFramePlain,
    CrossFadeV,
#if ORVIK_SIMD_AVX2
    TextureLookupV,
#else
    TextureLookupPlain,
#endif
    TextureLookupMaskedV,
    MaskPixelsV,
    BlurBytesV,
#if ORVIK_SIMD_AVX2
    ResampleBytesV,
#else
    ResampleBytesPlain,
#endif
    CrossFadeLookupV,
    AddAreaV,
    AddAreaLevelV,
    AddAreaLevelBlackFirstV,
    BlendAreaV,
    AddScaledV,
    AddRotatedRunV,
    AddLineStepsV,
    FillFlatRowsPlain,
    StackKeyedRowV,
    {{Convert16RowV<false, false>, Convert16RowV<false, true>},
     {Convert16RowV<true, false>, Convert16RowV<true, true>}},
#if ORVIK_SIMD_AVX2
    {Pack24RowV<false>, Pack24RowV<true>},
#else
    {nullptr, nullptr},
#endif
    Copy32DoubledRowV,
    CopyBlocksV,
};

}  // namespace
}  // namespace orvik
#endif
