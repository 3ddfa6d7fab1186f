#include <cmath>

#include "core/core.h"
#include "display/display.h"

#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define ORVIK_HAS_CPUID_H 1
#endif

namespace orvik {

AngleTable SineTable;
AngleTable CosineTable;
int32_t hasMmx = 0;
int32_t useMmx = 0;
int32_t shuttingDown = 0;

namespace {

// 1 when CPUID function 1 reports MMX (EDX bit 23). __get_cpuid first checks that the
// instruction exists and that function 1 is available; other processors have no MMX.
int32_t DetectMmx() {
#if ORVIK_HAS_CPUID_H
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 23))) return 1;
#endif
  return 0;
}

}  // namespace

void InitTables() {
  shuttingDown = 0;
  for (int i = 0; i < 256; ++i) {
    const double theta = i * Pi * 0.0078125;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    SineTable.real[i] = static_cast<float>(s);
    CosineTable.real[i] = static_cast<float>(c);
    SineTable.fixed[i] = static_cast<int32_t>(s * 65536.0);
    CosineTable.fixed[i] = static_cast<int32_t>(c * 65536.0);
  }
  if (DetectMmx()) hasMmx = 1;
  frameClock.clockNow = 0;
}

}  // namespace orvik
