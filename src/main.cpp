// veyrun: the demo. Without arguments it runs as it always did: the configuration
// window, then the demo full screen; the framework's options add what viewers and makers
// of demos expect (veyrun --help).
#include "app/app.h"
#include "orvik/version.h"
#include "parts/parts.h"

int main(int argc, char** argv) {
  const orvik::DemoProgram program{
      .name = "veyrun",
      .version = ORVIK_VERSION,
      .dataFromProgram = VEYRUN_DATA_FROM_PROGRAM,
      .demo = orvik::Demo{"'Veyrun' by Brankel", orvik::DriverSettings(), veyrun::demoParts},
      .makeData = "veyrun-assets DIR",
      .libraryNeeds = veyrun::LibraryNeeds()};
  return orvik::RunProgram(argc, argv, program);
}
