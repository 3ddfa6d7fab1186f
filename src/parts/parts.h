// The six parts of the demo and what they share. Each part has a loader, run during
// start-up, a begin that puts its record back as the loader left it whenever the part
// plays again, and two steps that the shared runner takes until the song reaches the first
// position of the next part: a tick on every tick of the frame clock and a draw on every
// drawn one, which returns the frame to present. The part's header has its loader and its
// steps on any record; PartSlotOf makes the slot that runs them on the part's own record.
#pragma once

#include <cstdint>
#include <vector>

#include "core/core.h"
#include "data/data.h"
#include "parts/library_entries.h"

namespace veyrun {

// The six parts in playing order with the song position each ends at.
constexpr int32_t PartCount = 6;
extern const orvik::PartSlot demoParts[PartCount];
// Every entry the parts read from the library, with the bytes read (a mesh: all of it).
std::vector<orvik::LibraryNeed> LibraryNeeds();
// Each part's slot, made in its own file.
extern const orvik::PartSlot partOneSlot, partTwoSlot, partThreeSlot, partFourSlot, partFiveSlot,
    partSixSlot;

// A part's record as it plays, and as its loader left it: each entry starts from that.
template <typename State>
struct PartRecord {
  State playing{};
  State loaded{};
};

// The slot of a part on its record: load runs the part's loader on it and keeps it as it
// left it, begin puts that back, and tick and draw run the part's steps on it. tick may be
// nullptr for a part that moves only on drawn frames.
template <auto& record, auto load, auto tick, auto draw>
constexpr orvik::PartSlot PartSlotOf(uint32_t endPosition) {
  orvik::PartSlot slot{};
  slot.load = [] {
    load(record.playing);
    record.loaded = record.playing;
  };
  slot.begin = [] { record.playing = record.loaded; };
  if constexpr (tick != nullptr) {
    slot.tick = [](uint32_t position, uint32_t row) { tick(record.playing, position, row); };
  }
  slot.draw = [](uint32_t position, uint32_t row) { return draw(record.playing, position, row); };
  slot.endPosition = endPosition;
  return slot;
}

// Reading the parts' entries from the demo's data library, by their place in the table
// of entries, which gives each one's name and size. A missing entry is not reported here:
// the reads then meet the end of the library.
// Seeks the entry and reads it as a raw image of its size.
void LoadEntryImage(EntryId id, orvik::ImageRecord* image);
// Seeks the entry and reads its width x height pixels into a buffer of that many.
void LoadEntryPixels(EntryId id, uint32_t* pixels);
// Seeks the mesh entry and reads the mesh object.
void LoadEntryMesh(EntryId id, orvik::MeshRecord* mesh);

// The two turning angles (256 steps per turn) that sweep the 3D chains at phase t: a
// fast and a slow swing summed, the other way round for the second.
struct WaveAngles {
  uint8_t a, b;
};
WaveAngles WaveAnglesAt(double t);

}  // namespace veyrun
