// Part six, song positions 13 to 16: glowing chains, then the closing picture.
#include "parts/part_six.h"

#include "core/core.h"
#include "data/data.h"
#include "display/display.h"
#include "music/music.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

namespace {
PartSixState partSix;
}

void PartSixLoad() {
  BuildPartSixTables(partSix);
  LoadEntryFrame("p6_bg.raw", partSix.background);
  LoadEntryFrame("concept.raw", partSix.closing);
  struct Entry {
    const char* name;
    uint16_t width, height;
  };
  const Entry sprites[3] = {
      {"sperm1.raw", 110, 175}, {"sperm2.raw", 40, 186}, {"sperm3.raw", 84, 191}};
  for (int32_t i = 0; i < 3; ++i)
    LoadEntryImage(sprites[i].name, &partSix.sprites[i], sprites[i].width, sprites[i].height);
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
