// Part six, song positions 13 to 16: glowing chains, then the closing picture. Its drawing
// of one frame, its loader, and its slot on its own record.
#include "parts/part_six.h"

#include <algorithm>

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
      const int32_t left = SpritePlaces[i].right - state.sprites[i].width;
      const int32_t level = orvik::rand() % 127;
      const SpritePieces& cut = state.spritePieces[i];
      for (int32_t p = 0; p < cut.count; ++p) {
        const SpritePiece& piece = cut.pieces[p];
        orvik::BlendSprite(frame, piece.image, left + piece.left, SpritePlaces[i].top + piece.top,
                           level);
      }
    }
  }
}

void CutSprites(PartSixState& state) {
  uint32_t* free = state.piecePixels;
  const uint32_t* const end = state.piecePixels + PiecePixels;
  for (int32_t i = 0; i < 3; ++i) {
    const orvik::ImageRecord& sprite = state.sprites[i];
    SpritePieces& cut = state.spritePieces[i];
    cut.count = 0;
    if (sprite.height > MaxPieces * PieceRows || end - free < sprite.width * sprite.height) {
      cut.pieces[cut.count++] = {sprite, 0, 0};
      continue;
    }
    for (int32_t top = 0; top < sprite.height; top += PieceRows) {
      const int32_t rows = std::min<int32_t>(PieceRows, sprite.height - top);
      const uint32_t* band = sprite.pixels + top * sprite.width;
      int32_t left = sprite.width, right = -1;
      for (int32_t k = 0; k < rows * sprite.width; ++k) {
        if (band[k] == orvik::KeyColour) continue;
        left = std::min(left, k % sprite.width);
        right = std::max(right, k % sprite.width);
      }
      if (right < left) continue;  // all key: the band draws nothing
      const int32_t columns = right - left + 1;
      for (int32_t r = 0; r < rows; ++r)
        std::copy_n(band + r * sprite.width + left, columns, free + r * columns);
      cut.pieces[cut.count++] = {
          {free, static_cast<uint16_t>(columns), static_cast<uint16_t>(rows)}, left, top};
      free += rows * columns;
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
  CutSprites(state);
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
