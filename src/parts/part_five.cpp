// Part five, song positions 10 to 12: creatures swim over a lens layer, then a tunnel.
#include "parts/part_five.h"

#include "core/core.h"
#include "data/data.h"
#include "display/display.h"
#include "music/music.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

namespace {
PartFiveState partFive;
}

void PartFiveLoad() {
  LoadEntryImage(EntryId::Head, &partFive.head);
  LoadEntryImage(EntryId::Body, &partFive.body);
  LoadEntryImage(EntryId::Tail, &partFive.tail);
  LoadEntryPixels(EntryId::LensTexture, partFive.lensTexture);
  LoadEntryPixels(EntryId::TunnelTexture, partFive.tunnelTexture);
  SeedCreatures(partFive);
  BuildLensAndTunnelMaps(partFive);
  BuildMasks(partFive);
}

void PartFiveRun() {
  orvik::FrameClockReset();
  while (orvik::MusicPosition() < 13) {
    const uint32_t position = orvik::MusicPosition();
    const uint32_t row = orvik::MusicRow();
    PartFiveTick(partFive, position, row);
    if (!orvik::FramePump()) continue;
    orvik::PresentFrame(
        PartFiveDraw(partFive, orvik::workFrame, orvik::secondFrame, position, row));
  }
}

}  // namespace veyrun
