// Part four, song position 9: a mesh spins toward the viewer over scrolling strips. Its
// loader and its steps on the part's own record.
#include "parts/part_four.h"

#include "display/display.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

namespace {
PartFourState partFour;
PartFourState partFourLoaded;  // as the loader left it; each entry starts from it
}  // namespace

void PartFourLoad(PartFourState& state) {
  LoadEntryMesh(EntryId::Mesh, &state.mesh);
  LoadEntryPixels(EntryId::PartFourBackground, state.background);
  const EntryId bars[BarCount] = {EntryId::Bar1, EntryId::Bar2, EntryId::Bar3, EntryId::Bar4,
                                  EntryId::Bar5};
  for (int32_t n = 0; n < BarCount; ++n) LoadEntryImage(bars[n], &state.bars[n]);
}

void PartFourLoad() {
  PartFourLoad(partFour);
  partFourLoaded = partFour;
}

void PartFourBegin() {
  partFour = partFourLoaded;
}

void PartFourTick(uint32_t, uint32_t row) {
  PartFourTick(partFour, row);
}

uint32_t* PartFourDraw(uint32_t position, uint32_t row) {
  PartFourDraw(partFour, orvik::workFrame, position, row);
  return orvik::workFrame;
}

}  // namespace veyrun
