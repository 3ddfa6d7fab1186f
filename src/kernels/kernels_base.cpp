// The vector kernels for the processor's base vector unit: SSE2 on x86-64, NEON on ARM.
#include "kernels/kernel_bodies.h"
#include "platform/program.h"

namespace orvik {
namespace {

const VectorKernels* Choose() {
  // The AVX2 file's code may run only once the processor has said it can.
  if (QueryProcessor().avx2 && Avx2Kernels() != nullptr) return Avx2Kernels();
  return BaseKernels();
}

}  // namespace

uint16_t To565(uint32_t p) {
  return static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

uint16_t To555(uint16_t q) {
  return static_cast<uint16_t>(((q & 0xF800) >> 1) | ((q & 0x07C0) >> 1) | (q & 0x001F));
}

const VectorKernels* BaseKernels() {
#if ORVIK_SIMD
  return &Kernels;
#else
  return nullptr;
#endif
}

const VectorKernels* Vector() {
  static const VectorKernels* const chosen = Choose();
  return chosen;
}

}  // namespace orvik
