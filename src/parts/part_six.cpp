// Part six, song positions 13 to 16: glowing chains, then the closing picture. Its drawing
// of one frame, its loader, and its slot on its own record.
#include "parts/part_six.h"

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "parts/parts.h"

namespace veyrun {

namespace {

// Right-aligned sprites at the upper right: right edge x and top y of each.
struct SpritePlace {
  int32_t right, top;
};
constexpr SpritePlace SpritePlaces[3] = {{310, 10}, {290, 2}, {310, 4}};

void DrawClosingPicture(const PartSixState& state, uint32_t* frame, uint32_t position,
                        uint32_t row) {
  orvik::BlockCopy(frame, state.closing, orvik::WorkFrameBytes);
  // A white flash that fades over the first half of position 15, a fade to black over
  // the second half of position 16.
  if (position == 15 && row < 31) orvik::BrightenFrame(frame, uint8_t((31 - row) * 8));
  if (position == 16 && row > 31) orvik::ScaleFrame(frame, (63 - int32_t(row)) * 8);
}

}  // namespace

void PartSixDraw(PartSixState& state, uint32_t* frame, uint32_t position, uint32_t row) {
  if (position >= 15) {
    DrawClosingPicture(state, frame, position, row);
    return;
  }
  ++state.frameCount;
  ZoomGlow(state);
  WaveChainAngles(state);
  RotateChains(state);
  DrawChains(state);
  BlurGlow(state);
  // The background is seen only through the glow: copied and masked in one pass.
  orvik::CopyMaskedFrame(frame, state.background, state.glow);
  if (position > 13) {
    for (int32_t i = 0; i < 3; ++i) {
      const orvik::ImageRecord& sprite = state.sprites[i];
      orvik::BlendSprite(frame, sprite, SpritePlaces[i].right - sprite.width, SpritePlaces[i].top,
                         orvik::rand() % 127);
    }
  }
}

void PartSixLoad(PartSixState& state) {
  BuildPartSixTables(state);
  LoadEntryPixels(EntryId::PartSixBackground, state.background);
  LoadEntryPixels(EntryId::ClosingPicture, state.closing);
  LoadEntryImage(EntryId::Sprite1, &state.sprites[0]);
  LoadEntryImage(EntryId::Sprite2, &state.sprites[1]);
  LoadEntryImage(EntryId::Sprite3, &state.sprites[2]);
}

namespace {

PartRecord<PartSixState> partSix;

uint32_t* Draw(PartSixState& state, uint32_t position, uint32_t row) {
  PartSixDraw(state, orvik::workFrame, position, row);
  return orvik::workFrame;
}

}  // namespace

constinit const orvik::PartSlot partSixSlot = PartSlotOf<partSix, PartSixLoad, nullptr, Draw>(17);

}  // namespace veyrun
