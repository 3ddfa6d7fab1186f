// Part one's record, its images and its per-tick state, and its steps on any such record,
// so that a frame can be drawn from any given state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/data.h"
#include "display/display.h"
#include "parts/library_entries.h"

namespace veyrun {

// Widths of the three scrolling layers; each is shown 320 columns at a time.
constexpr int32_t FrontLayerWidth = EntryOf(EntryId::FrontLayer).width;
constexpr int32_t MiddleLayerWidth = EntryOf(EntryId::MiddleLayer).width;
constexpr int32_t BackLayerWidth = EntryOf(EntryId::BackLayer).width;

// Columns first to end - 1 of one row of a keyed image: from its first pixel that is not
// the key colour to its last; first = end where the row has none.
struct RowSpan {
  uint16_t first, end;
};

struct PartOneState {
  orvik::ImageRecord frontLayer{}, middleLayer{}, backLayer{};
  uint32_t groupLogo[orvik::WorkPixels]{};                    // song position 0
  uint32_t titleLogo[orvik::WorkPixels]{};                    // song position 5
  orvik::ImageRecord music{}, code{}, gfx{}, characters{};    // role images, positions 1 to 4
  orvik::ImageRecord tam{}, hosket{}, morwendil{}, puvell{};  // person images
  int32_t t = 0;      // passes since the song position changed; 1 on the first
  uint8_t phase = 0;  // passes in all, wrapping; drives the wobble
  uint8_t wobble[256][orvik::WorkHeight]{};  // WobbleRows of every phase
  int64_t previous = -1;  // song position of the previous pass, -1 before the first
  // Per credits position 1 to 4, the row spans of its person and role image: the keyed
  // blends leave the rest of each row as it is.
  std::vector<RowSpan> personRows[4], roleRows[4];
};

// Reads the images from the demo's library.
void PartOneLoad(PartOneState& state);

// One pass, drawn or not.
void PartOneTick(PartOneState& state, uint32_t position);

// Source columns of the front, middle and back layer for a credits position (1 to 4), held
// inside each layer however long the position lasts.
std::array<int32_t, 3> LayerOffsets(uint32_t position, int32_t t);

// For each frame row, the row of the flat picture shown there (0..199).
void WobbleRows(uint8_t phase, int32_t* sourceRow);
// The rows of every phase into the state's table, so no frame computes its sines.
void BuildWobbleTable(PartOneState& state);

// The row spans of the credit images, from the images the state holds.
void FindCreditRows(PartOneState& state);

// Draws the pass at this song position and row into second, the presented frame. Calls
// rand() for the role image's flicker.
void PartOneDraw(const PartOneState& state, uint32_t* second, uint32_t position, uint32_t row);

}  // namespace veyrun
