#include "core/core.h"

namespace orvik {

namespace {

// The generator's start state, as an unseeded C library generator has it.
constexpr uint32_t RandStart = 1;
uint32_t randState = RandStart;

}  // namespace

int32_t rand() {
  randState = randState * 1103515245u + 12345u;
  return static_cast<int32_t>((randState >> 16) & 0x7FFF);
}

void ResetRand() {
  randState = RandStart;
}

}  // namespace orvik
