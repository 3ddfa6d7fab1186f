// Part four, song position 9: a mesh spins toward the viewer over scrolling strips. Its
// per-tick update and drawing of one frame, its loader, and its slot on its own record.
#include "parts/part_four.h"

#include "display/display.h"
#include "gfx/gfx.h"
#include "parts/parts.h"

namespace veyrun {

namespace {

struct BarPlace {
  int32_t row;   // screen row
  double speed;  // pixels per drawn frame
};
constexpr BarPlace BarPlaces[BarCount] = {
    {120, 0.5}, {123, 1.5}, {128, 1.0}, {132, 0.75}, {139, 0.5}};

// Pixels of a strip over a frame row, leaving the key colour out; a loop the compiler
// vectorises (the strip is not the frame).
void CopyKeyed(uint32_t* __restrict row, const uint32_t* __restrict strip, int32_t count) {
  for (int32_t x = 0; x < count; ++x) row[x] = strip[x] != orvik::KeyColour ? strip[x] : row[x];
}

void DrawBars(PartFourState& state, uint32_t* frame) {
  for (int32_t n = 0; n < BarCount; ++n) {
    state.barScroll[n] += BarPlaces[n].speed;
    // Column x shows pixel (s + x) mod 320 of the strip: its end, then its start.
    const auto start =
        static_cast<int32_t>(static_cast<int64_t>(state.barScroll[n]) % orvik::WorkWidth);
    const uint32_t* strip = state.bars[n].pixels;
    uint32_t* row = frame + BarPlaces[n].row * orvik::WorkWidth;
    CopyKeyed(row, strip + start, orvik::WorkWidth - start);
    CopyKeyed(row + orvik::WorkWidth - start, strip, start);
  }
}

}  // namespace

void PartFourTick(PartFourState& state, uint32_t row) {
  state.spin += 2;
  if (row > 15) {
    state.distance -= 7.0;
    if (state.centreX > 60) --state.centreX;
    if (state.centreY < 125) ++state.centreY;
  }
}

void PartFourDraw(PartFourState& state, uint32_t* frame, uint32_t position, uint32_t row) {
  orvik::BlockCopy(frame, state.background, orvik::WorkFrameBytes);
  DrawBars(state, frame);
  DrawMesh(frame, state.mesh, state.centreX, state.centreY, state.spin, state.distance);
  // Fades to black over the last sixteen rows of the part's position.
  if (position == 9 && row > 47) orvik::ScaleFrame(frame, (63 - int32_t(row)) * 16);
}

void PartFourLoad(PartFourState& state) {
  LoadEntryMesh(EntryId::Mesh, &state.mesh);
  LoadEntryPixels(EntryId::PartFourBackground, state.background);
  const EntryId bars[BarCount] = {EntryId::Bar1, EntryId::Bar2, EntryId::Bar3, EntryId::Bar4,
                                  EntryId::Bar5};
  for (int32_t n = 0; n < BarCount; ++n) LoadEntryImage(bars[n], &state.bars[n]);
}

namespace {

PartRecord<PartFourState> partFour;

void Tick(PartFourState& state, uint32_t, uint32_t row) {
  PartFourTick(state, row);
}

uint32_t* Draw(PartFourState& state, uint32_t position, uint32_t row) {
  PartFourDraw(state, orvik::workFrame, position, row);
  return orvik::workFrame;
}

}  // namespace

constinit const orvik::PartSlot partFourSlot = PartSlotOf<partFour, PartFourLoad, Tick, Draw>(10);

}  // namespace veyrun
