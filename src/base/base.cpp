// The framework's shared values, the angle tables, the demo's random numbers, and the
// message box and the end of the process.
#include "base/base.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/program.h"

namespace orvik {

DemoSettings settings;
AngleTable SineTable;
AngleTable CosineTable;
int32_t hasMmx = 0;
int32_t useMmx = 0;
int32_t shuttingDown = 0;
int32_t (*processEndHook)(int32_t status) = nullptr;

namespace {

// The generator's start state, as an unseeded C library generator has it.
constexpr uint32_t RandStart = 1;
uint32_t randState = RandStart;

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
  if (QueryProcessor().mmx) hasMmx = 1;
}

int32_t rand() {
  randState = randState * 1103515245u + 12345u;
  return static_cast<int32_t>((randState >> 16) & 0x7FFF);
}

void ResetRand() {
  randState = RandStart;
}

void ShowMessage(const char* text, const char* caption, const std::string& detail) {
  // Standard error keeps a record of every box, also where nobody sees the box itself.
  if (!detail.empty()) std::fprintf(stderr, "%s: %s\n", ProgramName(), detail.c_str());
  if (caption != nullptr) std::fprintf(stderr, "%s: ", caption);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  const std::string shown = detail.empty() ? text : std::string(text) + "\n\n" + detail;
  host->MessageBox(shown.c_str(), caption);
}

void EndProcess(int32_t status) {
  if (processEndHook != nullptr) status = processEndHook(status);
  // Ends at once, as the host's process exit does: no destructors run while the sound
  // kit's thread may still be playing. Only the buffered output is written out first.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace orvik
