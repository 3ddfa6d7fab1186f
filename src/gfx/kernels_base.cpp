// The vector kernels for the processor's base vector unit: SSE2 on x86-64, NEON on ARM.
#include "gfx/kernel_bodies.h"

namespace orvik {
namespace {

const VectorKernels* Choose() {
#if defined(__x86_64__) || defined(__i386__)
  // The AVX2 file's code may run only once the processor has said it can.
  if (__builtin_cpu_supports("avx2") && Avx2Kernels() != nullptr) return Avx2Kernels();
#endif
  return BaseKernels();
}

}  // namespace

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
