#include "platform/program.h"

namespace orvik {

void StartProgram(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
}

}  // namespace orvik
