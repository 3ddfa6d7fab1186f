// Part one: the group logo, four credits over scrolling layers, and the title logo.
#include "parts/part_one.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "parts/parts.h"

namespace veyrun {

namespace {

using orvik::Pi;

constexpr uint32_t White = 0xFFFFFFFF;  // behind the layers, every byte full

// Person and role image of each credits position, 1 to 4.
struct Credit {
  const orvik::ImageRecord* person;
  const orvik::ImageRecord* role;
};

// CreditFor serves both FindCreditRows at load and DrawCredits per frame, so the stored spans
// match the images drawn. The default stands for position 4; both callers pass only 1 to 4. The
// pointers lead into state and last only as long as it does.
Credit CreditFor(const PartOneState& state, uint32_t position) {
  switch (position) {
    case 1:
      return {&state.morwendil, &state.music};
    case 2:
      return {&state.tam, &state.code};
    case 3:
      return {&state.hosket, &state.gfx};
    default:
      return {&state.puvell, &state.characters};
  }
}

// Key pixels are trimmed from both ends; any key pixels between stay in the span. With width 8 and
// the outermost other pixels in columns 2 and 5, the span is {2, 6}. In an all-key row the first
// scan runs to the width and the second stops at once, leaving an empty span.
std::vector<RowSpan> RowSpans(const orvik::ImageRecord& image) {
  std::vector<RowSpan> rows(image.height, RowSpan{0, 0});
  for (int32_t r = 0; r < image.height; ++r) {
    const uint32_t* row = image.pixels + r * image.width;
    int32_t first = 0, end = image.width;
    while (first < end && row[first] == orvik::KeyColour) ++first;
    while (end > first && row[end - 1] == orvik::KeyColour) --end;
    rows[r] = {static_cast<uint16_t>(first), static_cast<uint16_t>(end)};
  }
  return rows;
}

// BlendSprite of each row's span alone, which gives the same frame.
void BlendRows(uint32_t* frame, const orvik::ImageRecord& image, const std::vector<RowSpan>& rows,
               int32_t x, int32_t y, int32_t level) {
  for (int32_t r = 0; r < image.height; ++r) {
    const RowSpan span = rows[r];
    if (span.first == span.end) continue;
    // A one-row image that points into the sprite's own pixels, so nothing is copied. Since the
    // span starts span.first pixels in, x moves by the same amount below.
    const orvik::ImageRecord piece = {image.pixels + r * image.width + span.first,
                                      static_cast<uint16_t>(span.end - span.first), 1};
    orvik::BlendSprite(frame, piece, x + span.first, y + r, level);
  }
}

// Cuts toward zero after holding the value to 0..limit.
int32_t HeldOffset(double offset, int32_t limit) {
  // The clamp comes before the cast, so the window of WorkWidth columns starting at the result
  // stays inside the layer's row.
  return static_cast<int32_t>(std::clamp(offset, 0.0, static_cast<double>(limit)));
}

void DrawCredits(const PartOneState& state, uint32_t* second, uint32_t position, int32_t row) {
  // The three layers back to front: where each starts in the flat picture, and its offset.
  struct Placed {
    const orvik::ImageRecord* layer;
    int32_t firstRow, offset;
  };
  // LayerOffsets answers front, middle, back, while placed runs back to front, hence the reversed
  // indices.
  const std::array<int32_t, 3> offset = LayerOffsets(position, state.t);
  const Placed placed[3] = {{&state.backLayer, 94, offset[2]},
                            {&state.middleLayer, 122, offset[1]},
                            {&state.frontLayer, 77, offset[0]}};
  // The flash fades out over rows 0 to 14.
  const auto flash = static_cast<uint8_t>(row < 15 ? 16 * (15 - row) : 0);

  // Each frame row is stacked from the layers straight at the place the wobble shows it; a
  // row of the flat picture shown twice in a row is copied.
  const uint8_t* sourceRow = state.wobble[state.phase];
  for (int32_t y = 0; y < orvik::WorkHeight; ++y) {
    uint32_t* target = second + y * orvik::WorkWidth;
    const int32_t flatRow = sourceRow[y];
    // This relies on rows being built from the top down: the row above is already finished and
    // still free of credits, which are blended only after the loop.
    if (y > 0 && flatRow == sourceRow[y - 1]) {
      std::memcpy(target, target - orvik::WorkWidth, orvik::WorkWidth * 4);
      continue;
    }
    const uint32_t* layers[3];
    int32_t count = 0;
    for (const Placed& p : placed) {
      // A layer joins only where the flat row crosses it. For flat row 100, r is 6 in the back
      // layer and -22 in the middle one, which is left out.
      const int32_t r = flatRow - p.firstRow;
      if (r >= 0 && r < p.layer->height)
        layers[count++] = p.layer->pixels + r * p.layer->width + p.offset;
    }
    orvik::StackKeyedRow(target, layers, count, White, flash);
  }

  if (row > 15) {
    const Credit credit = CreditFor(state, position);
    int32_t level = 255;
    // While the role image fades in, about half the frames show it at the rising level, 8 at row
    // 16 and 248 at row 46, and the others at 255. From row 47 on rand() is no longer called and
    // the level stays 255.
    if (row < 47 && (orvik::rand() & 1)) level = 8 * row - 120;
    const size_t at = position - 1;
    // The person image stands on the bottom edge and fades in steadily, from level 64 at row 16 to
    // 252 at row 63.
    BlendRows(second, *credit.person, state.personRows[at], 10,
              orvik::WorkHeight - credit.person->height, 4 * row);
    BlendRows(second, *credit.role, state.roleRows[at], 270 - credit.role->width, 40, level);
  }
}

}  // namespace

// The reset precedes the increment, so the first pass at a new position has t = 1. As previous is
// a signed 64-bit value, its initial -1 differs from every position.
void PartOneTick(PartOneState& state, uint32_t position) {
  ++state.phase;
  if (static_cast<int64_t>(position) != state.previous) state.t = 0;
  state.previous = position;
  ++state.t;
}

std::array<int32_t, 3> LayerOffsets(uint32_t position, int32_t t) {
  // Even positions travel right along the layers, odd ones come back.
  double front, middle, back;
  if (position % 2 == 0) {
    // At t = 1 the offsets are 1.6, 0.77 and 0.44, cut to 1, 0 and 0. The back layer needs 180
    // passes for its 80 columns here, but 300 on the way back.
    front = t * 0.003333333333333333 * 480;
    middle = t * 0.003333333333333333 * 230;
    back = t * 0.005555555555555555 * 80;
  } else {
    front = 480 - t * 0.003333333333333333 * 480;
    middle = 230 - t * 0.003333333333333333 * 230;
    back = 80 - t * 0.003333333333333333 * 80;
  }
  return {HeldOffset(front, FrontLayerWidth - orvik::WorkWidth),
          HeldOffset(middle, MiddleLayerWidth - orvik::WorkWidth),
          HeldOffset(back, BackLayerWidth - orvik::WorkWidth)};
}

void WobbleRows(uint8_t phase, int32_t* sourceRow) {
  // The amplitude swings between 4 at phase 64 and 0 at phase 192, where each row shows itself.
  // The two waves below sum to at most 2, so a row moves by no more than the amplitude. All
  // periods divide 256, so the wobble runs on smoothly when phase wraps.
  const double amp = (1 + std::sin(phase * Pi / 128)) * 2.0;
  for (int32_t y = 0; y < orvik::WorkHeight; ++y) {
    const double sy =
        y + 0.5 * amp * (std::cos((255 - phase + y) * Pi / 64) + std::sin((phase + y) * Pi / 32));
    // Near the top and bottom edges the shift can point outside the picture; the clamp repeats the
    // edge row instead.
    sourceRow[y] = std::clamp(static_cast<int32_t>(sy), 0, orvik::WorkHeight - 1);
  }
}

void BuildWobbleTable(PartOneState& state) {
  int32_t sourceRow[orvik::WorkHeight];
  // The counter is wider than phase itself, because a uint8_t would wrap before reaching 256 and
  // the loop would not end.
  for (int32_t phase = 0; phase < 256; ++phase) {
    WobbleRows(static_cast<uint8_t>(phase), sourceRow);
    for (int32_t y = 0; y < orvik::WorkHeight; ++y)
      state.wobble[phase][y] = static_cast<uint8_t>(sourceRow[y]);  // 0..199
  }
}

void FindCreditRows(PartOneState& state) {
  for (uint32_t position = 1; position <= 4; ++position) {
    const Credit credit = CreditFor(state, position);
    state.personRows[position - 1] = RowSpans(*credit.person);
    state.roleRows[position - 1] = RowSpans(*credit.role);
  }
}

void PartOneDraw(const PartOneState& state, uint32_t* second, uint32_t position, uint32_t songRow) {
  // Signed, so that differences such as 63 - row are computed without unsigned wrap.
  const int32_t row = static_cast<int32_t>(songRow);
  switch (position) {
    case 0:
      orvik::BlockCopy(second, state.groupLogo, orvik::WorkFrameBytes);
      // The fade-in scales by 0 at row 0 and 240 at row 30; from row 31 the copy stays as it is.
      if (row < 31) orvik::ScaleFrame(second, 8 * row);
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      DrawCredits(state, second, position, row);
      break;
    case 5:
      orvik::BlockCopy(second, state.titleLogo, orvik::WorkFrameBytes);
      if (row < 15) orvik::BrightenFrame(second, static_cast<uint8_t>(16 * (15 - row)));
      // The fade-out scales by 240 at row 48 and reaches 0 at row 63.
      if (row > 47) orvik::ScaleFrame(second, 16 * (63 - row));
      break;
    default:
      // The song moved on between the two reads: the last frame is shown again.
      break;
  }
}

void PartOneLoad(PartOneState& state) {
  LoadEntryImage(EntryId::FrontLayer, &state.frontLayer);
  LoadEntryImage(EntryId::MiddleLayer, &state.middleLayer);
  LoadEntryImage(EntryId::BackLayer, &state.backLayer);
  LoadEntryPixels(EntryId::GroupLogo, state.groupLogo);
  LoadEntryPixels(EntryId::TitleLogo, state.titleLogo);
  LoadEntryImage(EntryId::Music, &state.music);
  LoadEntryImage(EntryId::Code, &state.code);
  LoadEntryImage(EntryId::Gfx, &state.gfx);
  LoadEntryImage(EntryId::Characters, &state.characters);
  LoadEntryImage(EntryId::Tam, &state.tam);
  LoadEntryImage(EntryId::Hosket, &state.hosket);
  LoadEntryImage(EntryId::Morwendil, &state.morwendil);
  LoadEntryImage(EntryId::Puvell, &state.puvell);
  BuildWobbleTable(state);
  // Must follow the loading of the credit images, as it reads their sizes and pixels; replacing an
  // image later calls for running it again.
  FindCreditRows(state);
}

namespace {

PartRecord<PartOneState> partOne;

void Tick(PartOneState& state, uint32_t position, uint32_t) {
  PartOneTick(state, position);
}

uint32_t* Draw(PartOneState& state, uint32_t position, uint32_t row) {
  // When the position is past 5 nothing is written, so the returned frame still holds its previous
  // contents.
  PartOneDraw(state, orvik::secondFrame, position, row);
  return orvik::secondFrame;
}

}  // namespace

constinit const orvik::PartSlot partOneSlot = PartSlotOf<partOne, PartOneLoad, Tick, Draw>(6);

}  // namespace veyrun
