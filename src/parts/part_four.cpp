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
  orvik::DataLibrary* library = orvik::demoLibrary;
  orvik::LibrarySeek(library, "tagg.obj");
  orvik::ReadMesh(library->stream, &partFour.mesh);
  LoadEntryFrame("p4_bg.raw", partFour.background);
  const char* names[BarCount] = {"bar1.raw", "bar2.raw", "bar3.raw", "bar4.raw", "bar5.raw"};
  for (int32_t n = 0; n < BarCount; ++n)
    LoadEntryImage(names[n], &partFour.bars[n], orvik::WorkWidth, 1);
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
