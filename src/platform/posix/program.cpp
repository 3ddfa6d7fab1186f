/*
 * Start-up changes nothing here; exclusive creation rests on fopen's "x" mode.
 */
#include "platform/program.h"

namespace orvik {

void StartProgram(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
}

std::FILE* OpenNewFile(const std::string& name) {
  return std::fopen(name.c_str(), "wbx");
}

}  // namespace orvik
