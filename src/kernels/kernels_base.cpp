// The vector kernels for the processor's base vector unit: SSE2 on x86-64, NEON on ARM.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernels/kernel_bodies.h"
#include "platform/program.h"

namespace orvik {
namespace {

// The best set, or the one ORVIK_KERNELS names (avx2, sse2 for the base vector unit, none
// for the scalar paths), so that benchmarks and tests can run each path on one machine.
const VectorKernels* Choose() {
  // The AVX2 file's code may run only once the processor has said it can.
  const bool avx2 = QueryProcessor().avx2 && Avx2Kernels() != nullptr;
  const VectorKernels* best = avx2 ? Avx2Kernels() : BaseKernels();
  const char* asked = std::getenv("ORVIK_KERNELS");
  if (asked == nullptr || *asked == 0) return best;
  if (std::strcmp(asked, "none") == 0) return nullptr;
  if (std::strcmp(asked, "sse2") == 0 && BaseKernels() != nullptr) return BaseKernels();
  if (std::strcmp(asked, "avx2") == 0 && avx2) return Avx2Kernels();
  std::fprintf(stderr,
               "ORVIK_KERNELS=%s: not avx2, sse2 or none, or not on this processor; the "
               "best kernels run\n",
               asked);
  return best;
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
