// Part six, song positions 13 to 16: glowing chains, then the closing picture. Its loader
// and its drawing on the part's own record.
#include "parts/part_six.h"

#include "display/display.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

namespace {
PartSixState partSix;
PartSixState partSixLoaded;  // as the loader left it; each entry starts from it
}  // namespace

void PartSixLoad(PartSixState& state) {
  BuildPartSixTables(state);
  LoadEntryPixels(EntryId::PartSixBackground, state.background);
  LoadEntryPixels(EntryId::ClosingPicture, state.closing);
  LoadEntryImage(EntryId::Sprite1, &state.sprites[0]);
  LoadEntryImage(EntryId::Sprite2, &state.sprites[1]);
  LoadEntryImage(EntryId::Sprite3, &state.sprites[2]);
}

void PartSixLoad() {
  PartSixLoad(partSix);
  partSixLoaded = partSix;
}

void PartSixBegin() {
  partSix = partSixLoaded;
}

uint32_t* PartSixDraw(uint32_t position, uint32_t row) {
  PartSixDraw(partSix, orvik::workFrame, position, row);
  return orvik::workFrame;
}

}  // namespace veyrun
