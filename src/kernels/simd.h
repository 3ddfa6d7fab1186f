// Vector operations on packed 0x00RRGGBB pixels: SSE2 (x86-64, and WebAssembly's 128-bit
// SIMD through Emscripten's SSE2 header), AVX2 (when the file that includes this is
// compiled for it) or NEON (64-bit ARM). ORVIK_SIMD is 0 on other processors, and the
// toolkit then uses its scalar loops only.
//
// Everything here has internal linkage on purpose: the AVX2 kernels include this header
// in a file of their own compiled with AVX2, and no inline copy of that file may be
// merged by the linker into code that runs on processors without it.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#define ORVIK_SIMD 1
#define ORVIK_SIMD_AVX2 1
#elif defined(__SSE2__) || defined(_M_X64)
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
namespace {

// A Vec holds VecPixels pixels. Multipliers hold one 16-bit lane per pixel byte, in the
// order that ScaleBytes pairs them with the bytes of a Vec of pixels.
#if ORVIK_SIMD_AVX2
using Vec = __m256i;
constexpr int VecPixels = 8;

inline Vec Load(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
inline void Store(void* p, Vec v) {
  _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}
inline Vec Zero() {
  return _mm256_setzero_si256();
}
inline Vec Splat32(uint32_t x) {
  return _mm256_set1_epi32(static_cast<int32_t>(x));
}
inline Vec Multiplier(uint16_t b, uint16_t g, uint16_t r, uint16_t x) {
  return _mm256_setr_epi16(b, g, r, x, b, g, r, x, b, g, r, x, b, g, r, x);
}
inline Vec And(Vec a, Vec b) {
  return _mm256_and_si256(a, b);
}
inline Vec Or(Vec a, Vec b) {
  return _mm256_or_si256(a, b);
}
inline Vec Equal32(Vec a, Vec b) {
  return _mm256_cmpeq_epi32(a, b);
}
inline Vec Select(Vec mask, Vec a, Vec b) {
  return _mm256_blendv_epi8(b, a, mask);
}
inline Vec AddSaturateU8(Vec a, Vec b) {
  return _mm256_adds_epu8(a, b);
}
inline Vec ShiftRight32(Vec v, int n) {
  return _mm256_srli_epi32(v, n);
}
inline Vec ShiftLeft32(Vec v, int n) {
  return _mm256_slli_epi32(v, n);
}
// floor(byte x multiplier / 256): the byte goes to the top of its lane and the high half
// of the product is kept.
inline Vec ScaleBytes(Vec pixels, Vec multiplierLow, Vec multiplierHigh) {
  const Vec low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(Zero(), pixels), multiplierLow);
  const Vec high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(Zero(), pixels), multiplierHigh);
  return _mm256_packus_epi16(low, high);
}
// floor(a x ma / 256) + floor(b x mb / 256) per byte, multipliers 0..255; the caller keeps
// each sum below 256.
inline Vec ScaleBytesSum(Vec a, Vec ma, Vec b, Vec mb) {
  const Vec low = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(Zero(), a), ma),
                                   _mm256_mulhi_epu16(_mm256_unpacklo_epi8(Zero(), b), mb));
  const Vec high = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(Zero(), a), ma),
                                    _mm256_mulhi_epu16(_mm256_unpackhi_epi8(Zero(), b), mb));
  return _mm256_packus_epi16(low, high);
}
// The mask bytes of VecPixels pixels, each as byte << 8 in both 16-bit halves of its
// pixel's lane (see MaskHalves in kernel_bodies.h), by one byte shuffle.
inline Vec MaskWord(const uint8_t* m) {
  int64_t bytes;
  std::memcpy(&bytes, m, 8);
  const char z = -128;  // selects a zero byte
  return _mm256_shuffle_epi8(_mm256_set1_epi64x(bytes),
                             _mm256_setr_epi8(z, 0, z, 0, z, 1, z, 1, z, 2, z, 2, z, 3, z, 3,  //
                                              z, 4, z, 4, z, 5, z, 5, z, 6, z, 6, z, 7, z, 7));
}
// The same for 4 x VecPixels pixels, words[k] for pixels k x VecPixels onward, from one
// load: the dwords are put in the order that the in-lane unpacks undo.
inline void MaskWords(const uint8_t* m, Vec words[4]) {
  const Vec v = _mm256_permutevar8x32_epi32(Load(m), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
  const Vec low = _mm256_unpacklo_epi8(Zero(), v), high = _mm256_unpackhi_epi8(Zero(), v);
  words[0] = _mm256_unpacklo_epi16(low, low);
  words[1] = _mm256_unpackhi_epi16(low, low);
  words[2] = _mm256_unpacklo_epi16(high, high);
  words[3] = _mm256_unpackhi_epi16(high, high);
}
// The high halves of the 16-bit products.
inline Vec MulHighU16(Vec a, Vec b) {
  return _mm256_mulhi_epu16(a, b);
}
// Four vectors of 32-bit lanes holding 16-bit values, narrowed in pixel order.
inline Vec Narrow32To16(Vec a, Vec b) {
  const Vec signedA = _mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16);
  const Vec signedB = _mm256_srai_epi32(_mm256_slli_epi32(b, 16), 16);
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(signedA, signedB), 0xD8);
}
// Each pixel twice: pixels 0..3 doubled (low) and 4..7 doubled (high).
// Pixels base[index[0]], ..., base[index[VecPixels - 1]].
inline Vec Gather(const uint32_t* base, const int32_t* index) {
  return _mm256_setr_epi32(
      static_cast<int32_t>(base[index[0]]), static_cast<int32_t>(base[index[1]]),
      static_cast<int32_t>(base[index[2]]), static_cast<int32_t>(base[index[3]]),
      static_cast<int32_t>(base[index[4]]), static_cast<int32_t>(base[index[5]]),
      static_cast<int32_t>(base[index[6]]), static_cast<int32_t>(base[index[7]]));
}
inline void Double32(Vec v, Vec* low, Vec* high) {
  *low = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
  *high = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
}
// Bytes in 16-bit lanes: WidenLow and WidenHigh each take half of a Vec's bytes, and
// NarrowU16 (saturating) puts them back in their places.
inline Vec WidenLow(Vec bytes) {
  return _mm256_unpacklo_epi8(bytes, Zero());
}
inline Vec WidenHigh(Vec bytes) {
  return _mm256_unpackhi_epi8(bytes, Zero());
}
inline Vec NarrowU16(Vec low, Vec high) {
  return _mm256_packus_epi16(low, high);
}
inline Vec Splat16(uint16_t x) {
  return _mm256_set1_epi16(static_cast<int16_t>(x));
}
inline Vec Add16(Vec a, Vec b) {
  return _mm256_add_epi16(a, b);
}
inline Vec Sub16(Vec a, Vec b) {
  return _mm256_sub_epi16(a, b);
}
inline Vec SubSaturateU16(Vec a, Vec b) {
  return _mm256_subs_epu16(a, b);
}
inline Vec ShiftRight16(Vec v, int n) {
  return _mm256_srli_epi16(v, n);
}
// One pixel's bytes added with unsigned saturation.
inline uint32_t AddSaturatePixel(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(
      _mm_cvtsi32_si128(static_cast<int32_t>(a)), _mm_cvtsi32_si128(static_cast<int32_t>(b)))));
}

#elif ORVIK_SIMD_SSE2
using Vec = __m128i;
constexpr int VecPixels = 4;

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
inline Vec Multiplier(uint16_t b, uint16_t g, uint16_t r, uint16_t x) {
  return _mm_setr_epi16(b, g, r, x, b, g, r, x);
}
inline Vec And(Vec a, Vec b) {
  return _mm_and_si128(a, b);
}
inline Vec Or(Vec a, Vec b) {
  return _mm_or_si128(a, b);
}
inline Vec Equal32(Vec a, Vec b) {
  return _mm_cmpeq_epi32(a, b);
}
inline Vec Select(Vec mask, Vec a, Vec b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline Vec AddSaturateU8(Vec a, Vec b) {
  return _mm_adds_epu8(a, b);
}
inline Vec ShiftRight32(Vec v, int n) {
  return _mm_srli_epi32(v, n);
}
inline Vec ShiftLeft32(Vec v, int n) {
  return _mm_slli_epi32(v, n);
}
inline Vec ScaleBytes(Vec pixels, Vec multiplierLow, Vec multiplierHigh) {
  const Vec low = _mm_mulhi_epu16(_mm_unpacklo_epi8(Zero(), pixels), multiplierLow);
  const Vec high = _mm_mulhi_epu16(_mm_unpackhi_epi8(Zero(), pixels), multiplierHigh);
  return _mm_packus_epi16(low, high);
}
// The bytes widened into the low halves of the lanes and the multipliers (at most 255 here)
// moved up instead, which takes SSE2 fewer register copies.
inline Vec ScaleBytesSum(Vec a, Vec ma, Vec b, Vec mb) {
  const Vec maHigh = _mm_slli_epi16(ma, 8), mbHigh = _mm_slli_epi16(mb, 8);
  const Vec low = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(a, Zero()), maHigh),
                                _mm_mulhi_epu16(_mm_unpacklo_epi8(b, Zero()), mbHigh));
  const Vec high = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(a, Zero()), maHigh),
                                 _mm_mulhi_epu16(_mm_unpackhi_epi8(b, Zero()), mbHigh));
  return _mm_packus_epi16(low, high);
}
inline Vec MaskWord(const uint8_t* m) {
  int32_t word;
  std::memcpy(&word, m, 4);
  const Vec v = _mm_unpacklo_epi8(Zero(), _mm_cvtsi32_si128(word));
  return _mm_unpacklo_epi16(v, v);
}
inline void MaskWords(const uint8_t* m, Vec words[4]) {
  const Vec v = Load(m);
  const Vec low = _mm_unpacklo_epi8(Zero(), v), high = _mm_unpackhi_epi8(Zero(), v);
  words[0] = _mm_unpacklo_epi16(low, low);
  words[1] = _mm_unpackhi_epi16(low, low);
  words[2] = _mm_unpacklo_epi16(high, high);
  words[3] = _mm_unpackhi_epi16(high, high);
}
inline Vec MulHighU16(Vec a, Vec b) {
  return _mm_mulhi_epu16(a, b);
}
inline Vec Narrow32To16(Vec a, Vec b) {
  const Vec signedA = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
  const Vec signedB = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
  return _mm_packs_epi32(signedA, signedB);
}
inline Vec Gather(const uint32_t* base, const int32_t* index) {
  return _mm_setr_epi32(static_cast<int32_t>(base[index[0]]), static_cast<int32_t>(base[index[1]]),
                        static_cast<int32_t>(base[index[2]]), static_cast<int32_t>(base[index[3]]));
}
inline void Double32(Vec v, Vec* low, Vec* high) {
  *low = _mm_unpacklo_epi32(v, v);
  *high = _mm_unpackhi_epi32(v, v);
}
inline Vec WidenLow(Vec bytes) {
  return _mm_unpacklo_epi8(bytes, Zero());
}
inline Vec WidenHigh(Vec bytes) {
  return _mm_unpackhi_epi8(bytes, Zero());
}
inline Vec NarrowU16(Vec low, Vec high) {
  return _mm_packus_epi16(low, high);
}
inline Vec Splat16(uint16_t x) {
  return _mm_set1_epi16(static_cast<int16_t>(x));
}
inline Vec Add16(Vec a, Vec b) {
  return _mm_add_epi16(a, b);
}
inline Vec Sub16(Vec a, Vec b) {
  return _mm_sub_epi16(a, b);
}
inline Vec SubSaturateU16(Vec a, Vec b) {
  return _mm_subs_epu16(a, b);
}
inline Vec ShiftRight16(Vec v, int n) {
  return _mm_srli_epi16(v, n);
}
// One pixel's bytes added with unsigned saturation.
inline uint32_t AddSaturatePixel(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(
      _mm_cvtsi32_si128(static_cast<int32_t>(a)), _mm_cvtsi32_si128(static_cast<int32_t>(b)))));
}

#else  // NEON
using Vec = uint8x16_t;
constexpr int VecPixels = 4;

inline uint16x8_t U16(Vec v) {
  return vreinterpretq_u16_u8(v);
}
inline uint32x4_t U32(Vec v) {
  return vreinterpretq_u32_u8(v);
}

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
inline Vec Multiplier(uint16_t b, uint16_t g, uint16_t r, uint16_t x) {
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
  return vreinterpretq_u8_u32(vceqq_u32(U32(a), U32(b)));
}
inline Vec Select(Vec mask, Vec a, Vec b) {
  return vbslq_u8(mask, a, b);
}
inline Vec AddSaturateU8(Vec a, Vec b) {
  return vqaddq_u8(a, b);
}
inline Vec ShiftRight32(Vec v, int n) {
  return vreinterpretq_u8_u32(vshlq_u32(U32(v), vdupq_n_s32(-n)));
}
inline Vec ShiftLeft32(Vec v, int n) {
  return vreinterpretq_u8_u32(vshlq_u32(U32(v), vdupq_n_s32(n)));
}
// Products of byte and multiplier fit in 16 bits (multipliers up to 256).
inline uint16x8_t ScaleHalf(uint8x8_t bytes, Vec multiplier) {
  return vshrq_n_u16(vmulq_u16(vmovl_u8(bytes), U16(multiplier)), 8);
}
inline Vec ScaleBytes(Vec pixels, Vec multiplierLow, Vec multiplierHigh) {
  return vcombine_u8(vqmovn_u16(ScaleHalf(vget_low_u8(pixels), multiplierLow)),
                     vqmovn_u16(ScaleHalf(vget_high_u8(pixels), multiplierHigh)));
}
inline Vec ScaleBytesSum(Vec a, Vec ma, Vec b, Vec mb) {
  const uint16x8_t low = vaddq_u16(ScaleHalf(vget_low_u8(a), ma), ScaleHalf(vget_low_u8(b), mb));
  const uint16x8_t high = vaddq_u16(ScaleHalf(vget_high_u8(a), ma), ScaleHalf(vget_high_u8(b), mb));
  return vcombine_u8(vqmovn_u16(low), vqmovn_u16(high));
}
inline Vec MaskWord(const uint8_t* m) {
  // Index 255 is out of range for the table lookup and gives a zero byte.
  static const uint8_t kSpread[16] = {255, 0, 255, 0, 255, 1, 255, 1,
                                      255, 2, 255, 2, 255, 3, 255, 3};
  uint32_t word;
  std::memcpy(&word, m, 4);
  return vqtbl1q_u8(vreinterpretq_u8_u32(vdupq_n_u32(word)), vld1q_u8(kSpread));
}
inline void MaskWords(const uint8_t* m, Vec words[4]) {
  const uint8x16_t v = vld1q_u8(m);
  const uint16x8_t low = vshlq_n_u16(vmovl_u8(vget_low_u8(v)), 8);
  const uint16x8_t high = vshlq_n_u16(vmovl_u8(vget_high_u8(v)), 8);
  const uint16x8x2_t lowPairs = vzipq_u16(low, low), highPairs = vzipq_u16(high, high);
  words[0] = vreinterpretq_u8_u16(lowPairs.val[0]);
  words[1] = vreinterpretq_u8_u16(lowPairs.val[1]);
  words[2] = vreinterpretq_u8_u16(highPairs.val[0]);
  words[3] = vreinterpretq_u8_u16(highPairs.val[1]);
}
inline Vec MulHighU16(Vec a, Vec b) {
  const uint32x4_t low = vmull_u16(vget_low_u16(U16(a)), vget_low_u16(U16(b)));
  const uint32x4_t high = vmull_u16(vget_high_u16(U16(a)), vget_high_u16(U16(b)));
  return vreinterpretq_u8_u16(vcombine_u16(vshrn_n_u32(low, 16), vshrn_n_u32(high, 16)));
}
inline Vec Narrow32To16(Vec a, Vec b) {
  return vreinterpretq_u8_u16(vcombine_u16(vmovn_u32(U32(a)), vmovn_u32(U32(b))));
}
inline Vec Gather(const uint32_t* base, const int32_t* index) {
  const uint32_t lanes[4] = {base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
  return vreinterpretq_u8_u32(vld1q_u32(lanes));
}
inline void Double32(Vec v, Vec* low, Vec* high) {
  const uint32x4x2_t pairs = vzipq_u32(U32(v), U32(v));
  *low = vreinterpretq_u8_u32(pairs.val[0]);
  *high = vreinterpretq_u8_u32(pairs.val[1]);
}
inline Vec WidenLow(Vec bytes) {
  return vreinterpretq_u8_u16(vmovl_u8(vget_low_u8(bytes)));
}
inline Vec WidenHigh(Vec bytes) {
  return vreinterpretq_u8_u16(vmovl_u8(vget_high_u8(bytes)));
}
inline Vec NarrowU16(Vec low, Vec high) {
  return vcombine_u8(vqmovn_u16(U16(low)), vqmovn_u16(U16(high)));
}
inline Vec Splat16(uint16_t x) {
  return vreinterpretq_u8_u16(vdupq_n_u16(x));
}
inline Vec Add16(Vec a, Vec b) {
  return vreinterpretq_u8_u16(vaddq_u16(U16(a), U16(b)));
}
inline Vec Sub16(Vec a, Vec b) {
  return vreinterpretq_u8_u16(vsubq_u16(U16(a), U16(b)));
}
inline Vec SubSaturateU16(Vec a, Vec b) {
  return vreinterpretq_u8_u16(vqsubq_u16(U16(a), U16(b)));
}
inline Vec ShiftRight16(Vec v, int n) {
  return vreinterpretq_u8_u16(vshlq_u16(U16(v), vdupq_n_s16(static_cast<int16_t>(-n))));
}
inline uint32_t AddSaturatePixel(uint32_t a, uint32_t b) {
  return vget_lane_u32(vreinterpret_u32_u8(vqadd_u8(vreinterpret_u8_u32(vdup_n_u32(a)),
                                                    vreinterpret_u8_u32(vdup_n_u32(b)))),
                       0);
}
#endif

}  // namespace
}  // namespace orvik::simd
#endif
