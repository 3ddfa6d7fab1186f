// Part four, song position 9: a mesh spins toward the viewer over scrolling strips.
#include "parts/part_four.h"

#include "core/core.h"
#include "data/data.h"
#include "display/display.h"
#include "music/music.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

namespace {
PartFourState partFour;
}

void PartFourLoad() {
  LoadEntryMesh(EntryId::Mesh, &partFour.mesh);
  LoadEntryPixels(EntryId::PartFourBackground, partFour.background);
  const EntryId bars[BarCount] = {EntryId::Bar1, EntryId::Bar2, EntryId::Bar3, EntryId::Bar4,
                                  EntryId::Bar5};
  for (int32_t n = 0; n < BarCount; ++n) LoadEntryImage(bars[n], &partFour.bars[n]);
}

void PartFourRun() {
  orvik::FrameClockReset();
  while (orvik::MusicPosition() < 10) {
    const uint32_t position = orvik::MusicPosition();
    const uint32_t row = orvik::MusicRow();
    PartFourTick(partFour, row);
    if (!orvik::FramePump()) continue;
    PartFourDraw(partFour, orvik::workFrame, position, row);
    orvik::PresentFrame(orvik::workFrame);
  }
}

}  // namespace veyrun
