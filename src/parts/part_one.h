// Part one's images, its per-tick state and its drawing, apart from the runner, so that a
// frame can be drawn from any given state.
#pragma once

#include <array>
#include <cstdint>

#include "data/data.h"
#include "display/display.h"
#include "parts/library_entries.h"

namespace veyrun {

// Widths of the three scrolling layers; each is shown 320 columns at a time.
constexpr int32_t FrontLayerWidth = EntryOf(EntryId::FrontLayer).width;
constexpr int32_t MiddleLayerWidth = EntryOf(EntryId::MiddleLayer).width;
constexpr int32_t BackLayerWidth = EntryOf(EntryId::BackLayer).width;

struct PartOneImages {
  orvik::ImageRecord frontLayer, middleLayer, backLayer;
  uint32_t groupLogo[orvik::WorkPixels];              // song position 0
  uint32_t titleLogo[orvik::WorkPixels];              // song position 5
  orvik::ImageRecord music, code, gfx, characters;    // role images, positions 1 to 4
  orvik::ImageRecord tam, hosket, morwendil, puvell;  // person images
};
extern PartOneImages partOneImages;

struct PartOneState {
  int32_t t = 0;          // passes since the song position changed; 1 on the first
  uint8_t phase = 0;      // passes in all, wrapping; drives the wobble
  int64_t previous = -1;  // song position of the previous pass, -1 before the first
  uint32_t position = 0;  // song position and row of the current pass
  uint32_t row = 0;
};

// One pass of the runner, drawn or not.
void PartOneTick(PartOneState& state, uint32_t position, uint32_t row);

// Source columns of the front, middle and back layer for a credits position (1 to 4), held
// inside each layer however long the position lasts.
std::array<int32_t, 3> LayerOffsets(uint32_t position, int32_t t);

// For each frame row, the row of the flat picture shown there (0..199).
void WobbleRows(uint8_t phase, int32_t* sourceRow);

// Draws the current pass into second, the presented frame; work is scratch. Calls rand()
// for the role image's flicker.
void PartOneDraw(const PartOneImages& images, const PartOneState& state, uint32_t* work,
                 uint32_t* second);

}  // namespace veyrun
