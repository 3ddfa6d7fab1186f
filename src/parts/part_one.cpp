// Part one: the group logo, four credits over scrolling layers, and the title logo.
#include "parts/part_one.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "music/music.h"
#include "parts/entries.h"
#include "parts/parts.h"

namespace veyrun {

PartOneImages partOneImages;

namespace {

using orvik::Pi;
constexpr uint32_t EndPosition = 6;

// Person and role image of each credits position, 1 to 4.
struct Credit {
  const orvik::ImageRecord* person;
  const orvik::ImageRecord* role;
};

Credit CreditFor(const PartOneImages& images, uint32_t position) {
  switch (position) {
    case 1:
      return {&images.morwendil, &images.music};
    case 2:
      return {&images.tam, &images.code};
    case 3:
      return {&images.hosket, &images.gfx};
    default:
      return {&images.puvell, &images.characters};
  }
}

// Cuts toward zero after holding the value to 0..limit.
int32_t HeldOffset(double offset, int32_t limit) {
  return static_cast<int32_t>(std::clamp(offset, 0.0, static_cast<double>(limit)));
}

// Puts 320 columns of a layer, from column offset on, into the frame from firstRow down,
// leaving out the key colour so the picture behind shows through.
void CopyLayer(uint32_t* frame, const orvik::ImageRecord& layer, int32_t offset, int32_t firstRow) {
  for (int32_t r = 0; r < layer.height; ++r) {
    const uint32_t* source = layer.pixels + r * layer.width + offset;
    uint32_t* target = frame + (firstRow + r) * orvik::WorkWidth;
    for (int32_t x = 0; x < orvik::WorkWidth; ++x) {
      if (source[x] != orvik::KeyColour) target[x] = source[x];
    }
  }
}

void DrawCredits(const PartOneImages& images, const PartOneState& state, uint32_t* work,
                 uint32_t* second) {
  std::memset(work, 0xFF, orvik::WorkFrameBytes);
  const std::array<int32_t, 3> offset = LayerOffsets(state.position, state.t);
  CopyLayer(work, images.backLayer, offset[2], 94);
  CopyLayer(work, images.middleLayer, offset[1], 122);
  CopyLayer(work, images.frontLayer, offset[0], 77);

  // The flat picture holds no key colour, so whole rows can be copied.
  int32_t sourceRow[orvik::WorkHeight];
  WobbleRows(state.phase, sourceRow);
  for (int32_t y = 0; y < orvik::WorkHeight; ++y) {
    std::memcpy(second + y * orvik::WorkWidth, work + sourceRow[y] * orvik::WorkWidth,
                orvik::WorkWidth * 4);
  }

  const int32_t row = static_cast<int32_t>(state.row);
  if (row < 15) orvik::BrightenFrame(second, static_cast<uint8_t>(16 * (15 - row)));
  if (row > 15) {
    const Credit credit = CreditFor(images, state.position);
    int32_t level = 255;
    if (row < 47 && (orvik::rand() & 1)) level = 8 * row - 120;
    orvik::BlendSprite(second, *credit.person, 10, orvik::WorkHeight - credit.person->height,
                       4 * row);
    orvik::BlendSprite(second, *credit.role, 270 - credit.role->width, 40, level);
  }
}

}  // namespace

void PartOneTick(PartOneState& state, uint32_t position, uint32_t row) {
  ++state.phase;
  if (static_cast<int64_t>(position) != state.previous) state.t = 0;
  state.previous = position;
  ++state.t;
  state.position = position;
  state.row = row;
}

std::array<int32_t, 3> LayerOffsets(uint32_t position, int32_t t) {
  // Even positions travel right along the layers, odd ones come back.
  double front, middle, back;
  if (position % 2 == 0) {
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
  const double amp = (1 + std::sin(phase * Pi / 128)) * 2.0;
  for (int32_t y = 0; y < orvik::WorkHeight; ++y) {
    const double sy =
        y + 0.5 * amp * (std::cos((255 - phase + y) * Pi / 64) + std::sin((phase + y) * Pi / 32));
    sourceRow[y] = std::clamp(static_cast<int32_t>(sy), 0, orvik::WorkHeight - 1);
  }
}

void PartOneDraw(const PartOneImages& images, const PartOneState& state, uint32_t* work,
                 uint32_t* second) {
  const int32_t row = static_cast<int32_t>(state.row);
  switch (state.position) {
    case 0:
      orvik::BlockCopy(second, images.groupLogo, orvik::WorkFrameBytes);
      if (row < 31) orvik::ScaleFrame(second, 8 * row);
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      DrawCredits(images, state, work, second);
      break;
    case 5:
      orvik::BlockCopy(second, images.titleLogo, orvik::WorkFrameBytes);
      if (row < 15) orvik::BrightenFrame(second, static_cast<uint8_t>(16 * (15 - row)));
      if (row > 47) orvik::ScaleFrame(second, 16 * (63 - row));
      break;
    default:
      // The song moved on between the two reads: the last frame is shown again.
      break;
  }
}

void PartOneLoad() {
  PartOneImages& im = partOneImages;
  LoadEntryImage(EntryId::FrontLayer, &im.frontLayer);
  LoadEntryImage(EntryId::MiddleLayer, &im.middleLayer);
  LoadEntryImage(EntryId::BackLayer, &im.backLayer);
  LoadEntryPixels(EntryId::GroupLogo, im.groupLogo);
  LoadEntryPixels(EntryId::TitleLogo, im.titleLogo);
  LoadEntryImage(EntryId::Music, &im.music);
  LoadEntryImage(EntryId::Code, &im.code);
  LoadEntryImage(EntryId::Gfx, &im.gfx);
  LoadEntryImage(EntryId::Characters, &im.characters);
  LoadEntryImage(EntryId::Tam, &im.tam);
  LoadEntryImage(EntryId::Hosket, &im.hosket);
  LoadEntryImage(EntryId::Morwendil, &im.morwendil);
  LoadEntryImage(EntryId::Puvell, &im.puvell);
}

void PartOneRun() {
  orvik::FrameClockReset();
  PartOneState state;
  for (;;) {
    if (orvik::MusicPosition() >= EndPosition) return;
    const uint32_t position = orvik::MusicPosition();
    const uint32_t row = orvik::MusicRow();
    PartOneTick(state, position, row);
    if (!orvik::FramePump()) continue;
    PartOneDraw(partOneImages, state, orvik::workFrame, orvik::secondFrame);
    orvik::PresentFrame(orvik::secondFrame);
  }
}

}  // namespace veyrun
