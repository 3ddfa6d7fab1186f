#include <cstdio>
#include <cstdlib>

#include "core/core.h"

namespace orvik {

int32_t (*processEndHook)(int32_t status) = nullptr;

void EndProcess(int32_t status) {
  if (processEndHook != nullptr) status = processEndHook(status);
  // Ends at once, as the host's process exit does: no destructors run while the sound
  // kit's thread may still be playing. Only the buffered output is written out first.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace orvik
