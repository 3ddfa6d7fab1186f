// The vector kernels for AVX2. The build compiles this file alone with AVX2 enabled on
// x86-64; Vector() hands these out only after the processor has reported AVX2.
#include "kernels/kernel_bodies.h"

namespace orvik {

const VectorKernels* Avx2Kernels() {
#if ORVIK_SIMD_AVX2
  return &Kernels;
#else
  return nullptr;
#endif
}

}  // namespace orvik
