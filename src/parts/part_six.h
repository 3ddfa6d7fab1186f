// Part six's record and its steps on any such record: glowing trails of six wriggling
// chains, through which a background is seen, then the closing picture.
#pragma once

#include <algorithm>
#include <cstdint>

#include "data/data.h"
#include "display/display.h"
#include "parts/library_entries.h"

namespace veyrun {

constexpr int32_t ChainCount = 6;
constexpr int32_t ChainLength = 25;   // point 0 nearest the centre, 24 the outer end
constexpr int32_t GlowCentreX = 237;  // the chains' screen centre, about which the glow grows
constexpr int32_t GlowCentreY = 76;

struct ChainPoint {
  uint8_t angle0, angle1, angle2;  // 256 steps per turn: about x, y and z
  float baseX, baseY, baseZ;       // fixed after loading
  float rotX, rotY, rotZ;          // rewritten every drawn frame
};

// The sprites cut into bands of PieceRows rows, each band cropped to the columns where it
// has pixels other than the key colour, and copied: blended with the sprite's level, the
// pieces give the frame the whole sprite gives, from a fraction of its pixels (most of
// each sprite is key).
constexpr int32_t PieceRows = 8;
constexpr int32_t MaxPieces =  // bands of the tallest sprite
    (std::max({EntryOf(EntryId::Sprite1).height, EntryOf(EntryId::Sprite2).height,
               EntryOf(EntryId::Sprite3).height}) +
     PieceRows - 1) /
    PieceRows;
constexpr uint32_t PiecePixels =
    EntryPixels(EntryId::Sprite1) + EntryPixels(EntryId::Sprite2) + EntryPixels(EntryId::Sprite3);
struct SpritePiece {
  orvik::ImageRecord image;
  int32_t left, top;  // where it lies in its sprite
};
struct SpritePieces {
  SpritePiece pieces[MaxPieces];
  int32_t count;
};

struct PartSixState {
  uint32_t background[orvik::WorkPixels]{};
  uint32_t closing[orvik::WorkPixels]{};
  orvik::ImageRecord sprites[3]{};
  int32_t zoomX[orvik::WorkWidth]{};              // source column of each column, 1/0.95 about 237
  int32_t zoomY[orvik::WorkHeight]{};             // source row of each row, about 76
  uint8_t glow[orvik::WorkPixels]{};              // the light the background is seen through
  uint8_t trail[orvik::WorkPixels]{};             // the enlarged glow with this frame's lines
  ChainPoint points[ChainCount * ChainLength]{};  // chain after chain
  SpritePieces spritePieces[3]{};                 // of sprites, cut by CutSprites
  uint32_t piecePixels[PiecePixels]{};            // the pieces' pixels, one after another
  uint8_t frameCount = 0;                         // +1 per drawn frame, wrapping
};

// Takes the step below, then reads the pictures and the sprites from the demo's library.
void PartSixLoad(PartSixState& state);
// The zoom tables, the straight chains and the cleared glow buffers.
void BuildPartSixTables(PartSixState& state);
// Cuts the three sprites into their pieces; a sprite whose pieces would not fit (larger
// than its library entry) stays one piece, drawn whole.
void CutSprites(PartSixState& state);

// One drawn frame; the animation advances only here.
void PartSixDraw(PartSixState& state, uint32_t* frame, uint32_t position, uint32_t row);

// The steps of a glow frame, in the order PartSixDraw takes them.
void ZoomGlow(PartSixState& state);         // trail = glow enlarged
void WaveChainAngles(PartSixState& state);  // new angles enter at the outer end
void RotateChains(PartSixState& state);
void DrawChains(PartSixState& state);  // projected chains as lines into trail
void BlurGlow(PartSixState& state);    // glow = neighbour average of trail, dimmed
// A line of 4 x 4 blocks, end points included, each pixel adding b (saturating).
void GlowLine(uint8_t* trail, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t b);

}  // namespace veyrun
