// Part six, song positions 13 to 16: glowing chains, then the closing picture.
#include "parts/part_six.h"

#include "core/core.h"
#include "data/data.h"
#include "display/display.h"
#include "music/music.h"
#include "parts/parts.h"

namespace veyrun {

namespace {
PartSixState partSix;
}

void PartSixLoad() {
  BuildPartSixTables(partSix);
  orvik::DataLibrary* library = orvik::demoLibrary;
  orvik::LibrarySeek(library, "p6_bg.raw");
  orvik::ReadRawPixels(library->stream, partSix.background, orvik::WorkPixels);
  orvik::LibrarySeek(library, "concept.raw");
  orvik::ReadRawPixels(library->stream, partSix.closing, orvik::WorkPixels);
  struct Entry {
    const char* name;
    uint16_t width, height;
  };
  const Entry sprites[3] = {
      {"sperm1.raw", 110, 175}, {"sperm2.raw", 40, 186}, {"sperm3.raw", 84, 191}};
  for (int32_t i = 0; i < 3; ++i) {
    orvik::LibrarySeek(library, sprites[i].name);
    orvik::LoadRawImage(library->stream, &partSix.sprites[i], sprites[i].width, sprites[i].height);
  }
}

void PartSixRun() {
  orvik::FrameClockReset();
  while (orvik::MusicPosition() < 17) {
    const uint32_t position = orvik::MusicPosition();
    const uint32_t row = orvik::MusicRow();
    if (!orvik::FramePump()) continue;
    PartSixDraw(partSix, orvik::workFrame, position, row);
    orvik::PresentFrame(orvik::workFrame);
  }
}

}  // namespace veyrun
