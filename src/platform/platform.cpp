// The host's objects that a backend installs, the program's name, and the processor's
// vector units. The processor's question is the processor's, not the system's: one form
// serves Linux and Windows on x86, and every other processor reports none.
#include "platform/platform.h"

#include <string>

#include "platform/program.h"

#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define ORVIK_HAS_CPUID_H 1
#endif

namespace orvik {

Host* host = nullptr;
DisplayDriver* displayDriver = nullptr;
AudioOutput* audioOutput = nullptr;
Clock* hostClock = nullptr;

namespace {
std::string programName = "orvik";
}  // namespace

void SetProgramName(const char* name) {
  programName = name;
}

const char* ProgramName() {
  return programName.c_str();
}

ProcessorFeatures QueryProcessor() {
  ProcessorFeatures features;
#if ORVIK_HAS_CPUID_H
  // __get_cpuid first checks that the instruction exists and that function 1 is
  // available; MMX is EDX bit 23 of function 1.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  features.mmx = __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 23));
  features.avx2 = __builtin_cpu_supports("avx2");
#endif
  return features;
}

}  // namespace orvik
