// Part five, song positions 10 to 12: creatures swim over a lens layer, then a tunnel. Its
// loader and its steps on the part's own record.
#include "parts/part_five.h"

#include "display/display.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

namespace {
PartFiveState partFive;
PartFiveState partFiveLoaded;  // as the loader left it; each entry starts from it
}  // namespace

void PartFiveLoad(PartFiveState& state) {
  LoadEntryImage(EntryId::Head, &state.head);
  LoadEntryImage(EntryId::Body, &state.body);
  LoadEntryImage(EntryId::Tail, &state.tail);
  LoadEntryPixels(EntryId::LensTexture, state.lensTexture);
  LoadEntryPixels(EntryId::TunnelTexture, state.tunnelTexture);
  SeedCreatures(state);
  BuildLensAndTunnelMaps(state);
  BuildMasks(state);
}

void PartFiveLoad() {
  PartFiveLoad(partFive);
  partFiveLoaded = partFive;
}

void PartFiveBegin() {
  partFive = partFiveLoaded;
}

void PartFiveTick(uint32_t position, uint32_t row) {
  PartFiveTick(partFive, position, row);
}

uint32_t* PartFiveDraw(uint32_t position, uint32_t row) {
  return PartFiveDraw(partFive, orvik::workFrame, orvik::secondFrame, position, row);
}

}  // namespace veyrun
