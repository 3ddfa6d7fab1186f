// hello-demo: a demo of two parts on the orvik framework, the starting point for one of
// your own. The framework gives it the configuration window, the command line (hello-demo
// --help), the viewer's keys, the remembered choices and the capture.
#include <orvik/app/app.h>

#include <string>

#include "hello.h"
#include "parts.h"

namespace hello {

void LoadEntryImage(const char* name, int32_t width, int32_t height, orvik::ImageRecord* image) {
  const uint32_t bytes = uint32_t(width) * uint32_t(height) * 3;
  if (!orvik::LibrarySeek(orvik::demoLibrary, name) || orvik::demoLibrary->entrySize != bytes) {
    orvik::ShowMessage("The demo's data library is damaged.", nullptr,
                       orvik::demoLibrary->fileName + ": no entry " + name + " of " +
                           std::to_string(bytes) + " bytes");
    orvik::EndProcess(1);
  }
  orvik::LoadRawImage(orvik::demoLibrary->stream, image, uint16_t(width), uint16_t(height));
}

// The parts in playing order, each with the song position the next one begins at.
const orvik::PartSlot parts[] = {
    {StarsLoad, StarsBegin, StarsTick, StarsDraw, StarsEnd},
    {ScrollerLoad, ScrollerBegin, ScrollerTick, ScrollerDraw, ScrollerEnd},
};

}  // namespace hello

int main(int argc, char** argv) {
  // The driver's record: the 320 x 200 work frame, 320x240x32 offered first, the song looped.
  const orvik::DemoSettings settings = {.workFormat = 1,
                                        .outputMode = 7,
                                        .interlaced = 0,
                                        .reserved1 = 0,
                                        .moduleFile = "hello.xm",
                                        .libraryFile = "hello.dat",
                                        .reserved2 = 0,
                                        .loopSong = 1};
  const orvik::DemoProgram program{"hello-demo", "1.0", HELLO_DATA_FROM_PROGRAM,
                                   orvik::Demo{"Hello demo", settings, hello::parts}};
  return orvik::RunProgram(argc, argv, program);
}
