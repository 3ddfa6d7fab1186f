#include "platform/platform.h"

#include <string>

#include "platform/program.h"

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

}  // namespace orvik
