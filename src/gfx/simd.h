// A few 128-bit vector operations on packed pixels, mapped to SSE2 on x86-64 and to
// NEON on 64-bit ARM, both part of those processors' base instruction sets. On other
// processors ORVIK_SIMD is 0 and the toolkit uses its scalar loops only.
// A Vec holds four 32-bit pixels, sixteen bytes or eight 16-bit lanes as each operation says.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ORVIK_SIMD 1
#define ORVIK_SIMD_SSE2 1
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#define ORVIK_SIMD 1
#define ORVIK_SIMD_NEON 1
#else
#define ORVIK_SIMD 0
#endif

#if ORVIK_SIMD
namespace orvik::simd {

#if ORVIK_SIMD_SSE2
using Vec = __m128i;

inline Vec Load(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void Store(void* p, Vec v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
inline Vec Zero() {
  return _mm_setzero_si128();
}
inline Vec Splat32(uint32_t x) {
  return _mm_set1_epi32(static_cast<int32_t>(x));
}
// Eight 16-bit lanes b, g, r, x, b, g, r, x: one multiplier per byte of two pixels.
inline Vec Splat16Pixel(uint16_t b, uint16_t g, uint16_t r, uint16_t x) {
  return _mm_setr_epi16(b, g, r, x, b, g, r, x);
}
inline Vec And(Vec a, Vec b) {
  return _mm_and_si128(a, b);
}
inline Vec Or(Vec a, Vec b) {
  return _mm_or_si128(a, b);
}
// Per 32-bit lane: all ones where a == b.
inline Vec Equal32(Vec a, Vec b) {
  return _mm_cmpeq_epi32(a, b);
}
// Per bit: a where mask is set, else b.
inline Vec Select(Vec mask, Vec a, Vec b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline Vec AddSaturateU8(Vec a, Vec b) {
  return _mm_adds_epu8(a, b);
}
// Bytes 0..7 (pixels 0 and 1) or 8..15 (pixels 2 and 3) widened to 16-bit lanes.
inline Vec WidenLow(Vec v) {
  return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
inline Vec WidenHigh(Vec v) {
  return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}
inline Vec Add16(Vec a, Vec b) {
  return _mm_add_epi16(a, b);
}
// Low 16 bits of each lane product.
inline Vec MulLow16(Vec a, Vec b) {
  return _mm_mullo_epi16(a, b);
}
inline Vec ShiftRight8x16(Vec v) {
  return _mm_srli_epi16(v, 8);
}
// Two vectors of 16-bit lanes back to sixteen bytes, saturated to 0..255.
inline Vec Narrow16(Vec low, Vec high) {
  return _mm_packus_epi16(low, high);
}
// The mask bytes m[0..3] spread over the 16-bit lanes of pixels 0, 1 (low) and 2, 3 (high).
inline void SpreadMask4(const uint8_t* m, Vec* low, Vec* high) {
  int32_t word;
  std::memcpy(&word, m, 4);
  Vec v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
  v = _mm_unpacklo_epi16(v, v);
  *low = _mm_unpacklo_epi32(v, v);
  *high = _mm_unpackhi_epi32(v, v);
}

#else  // NEON
using Vec = uint8x16_t;

inline Vec Load(const void* p) {
  return vld1q_u8(static_cast<const uint8_t*>(p));
}
inline void Store(void* p, Vec v) {
  vst1q_u8(static_cast<uint8_t*>(p), v);
}
inline Vec Zero() {
  return vdupq_n_u8(0);
}
inline Vec Splat32(uint32_t x) {
  return vreinterpretq_u8_u32(vdupq_n_u32(x));
}
inline Vec Splat16Pixel(uint16_t b, uint16_t g, uint16_t r, uint16_t x) {
  const uint16_t lanes[8] = {b, g, r, x, b, g, r, x};
  return vreinterpretq_u8_u16(vld1q_u16(lanes));
}
inline Vec And(Vec a, Vec b) {
  return vandq_u8(a, b);
}
inline Vec Or(Vec a, Vec b) {
  return vorrq_u8(a, b);
}
inline Vec Equal32(Vec a, Vec b) {
  return vreinterpretq_u8_u32(vceqq_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
}
inline Vec Select(Vec mask, Vec a, Vec b) {
  return vbslq_u8(mask, a, b);
}
inline Vec AddSaturateU8(Vec a, Vec b) {
  return vqaddq_u8(a, b);
}
inline Vec WidenLow(Vec v) {
  return vreinterpretq_u8_u16(vmovl_u8(vget_low_u8(v)));
}
inline Vec WidenHigh(Vec v) {
  return vreinterpretq_u8_u16(vmovl_u8(vget_high_u8(v)));
}
inline Vec Add16(Vec a, Vec b) {
  return vreinterpretq_u8_u16(vaddq_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
}
inline Vec MulLow16(Vec a, Vec b) {
  return vreinterpretq_u8_u16(vmulq_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
}
inline Vec ShiftRight8x16(Vec v) {
  return vreinterpretq_u8_u16(vshrq_n_u16(vreinterpretq_u16_u8(v), 8));
}
inline Vec Narrow16(Vec low, Vec high) {
  return vcombine_u8(vqmovn_u16(vreinterpretq_u16_u8(low)), vqmovn_u16(vreinterpretq_u16_u8(high)));
}
inline void SpreadMask4(const uint8_t* m, Vec* low, Vec* high) {
  // Index 255 is out of range for the table lookup and gives a zero byte.
  static const uint8_t kLow[16] = {0, 255, 0, 255, 0, 255, 0, 255, 1, 255, 1, 255, 1, 255, 1, 255};
  static const uint8_t kHigh[16] = {2, 255, 2, 255, 2, 255, 2, 255, 3, 255, 3, 255, 3, 255, 3, 255};
  uint32_t word;
  std::memcpy(&word, m, 4);
  const Vec v = vreinterpretq_u8_u32(vdupq_n_u32(word));
  *low = vqtbl1q_u8(v, vld1q_u8(kLow));
  *high = vqtbl1q_u8(v, vld1q_u8(kHigh));
}
#endif

// Each byte of four pixels times its 16-bit multiplier lane, shifted right by 8. Exact
// floor(byte x multiplier / 256) as long as every product fits in 16 bits.
inline Vec ScaleBytes(Vec pixels, Vec multiplierLow, Vec multiplierHigh) {
  const Vec low = ShiftRight8x16(MulLow16(WidenLow(pixels), multiplierLow));
  const Vec high = ShiftRight8x16(MulLow16(WidenHigh(pixels), multiplierHigh));
  return Narrow16(low, high);
}

}  // namespace orvik::simd
#endif
