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
  LoadEntryPixels(EntryId::PartSixBackground, partSix.background);
  LoadEntryPixels(EntryId::ClosingPicture, partSix.closing);
  LoadEntryImage(EntryId::Sprite1, &partSix.sprites[0]);
  LoadEntryImage(EntryId::Sprite2, &partSix.sprites[1]);
  LoadEntryImage(EntryId::Sprite3, &partSix.sprites[2]);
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
