// What the parts share: the table of the six slots, the reading of their entries from the
// demo's library, and the swinging angles of the 3D chains.
#include "parts/parts.h"

#include <cmath>

namespace veyrun {

const orvik::PartSlot demoParts[PartCount] = {
    partOneSlot,    // song positions 0 to 5
    partTwoSlot,    // 6
    partThreeSlot,  // 7 and 8
    partFourSlot,   // 9
    partFiveSlot,   // 10 to 12
    partSixSlot,    // 13 to 16
};

void LoadEntryImage(EntryId id, orvik::ImageRecord* image) {
  const DemoEntry& entry = EntryOf(id);
  orvik::LibrarySeek(orvik::demoLibrary, entry.name);
  orvik::LoadRawImage(orvik::demoLibrary->stream, image, entry.width, entry.height);
}

void LoadEntryPixels(EntryId id, uint32_t* pixels) {
  orvik::LibrarySeek(orvik::demoLibrary, EntryOf(id).name);
  orvik::ReadRawPixels(orvik::demoLibrary->stream, pixels, EntryPixels(id));
}

std::vector<orvik::LibraryNeed> LibraryNeeds() {
  std::vector<orvik::LibraryNeed> needs;
  for (const DemoEntry& entry : demoEntries) {
    // A raw image holds 3 bytes a pixel; a mesh says its own size.
    needs.push_back({entry.name, entry.kind == EntryKind::Mesh ? 0 : EntryPixels(entry.id) * 3});
  }
  return needs;
}

void LoadEntryMesh(EntryId id, orvik::MeshRecord* mesh) {
  orvik::LibrarySeek(orvik::demoLibrary, EntryOf(id).name);
  orvik::ReadMesh(orvik::demoLibrary->stream, mesh);
}

WaveAngles WaveAnglesAt(double t) {
  using orvik::Pi;
  const double a = 64 * (std::cos(t * Pi / 64) + 1) + 64 * (std::sin(t * Pi / 128) + 1);
  const double b = 64 * (std::cos(t * Pi / 128) + 1) + 64 * (std::sin(t * Pi / 64) + 1);
  // Both lie in 0..256; 256 wraps to 0.
  return {static_cast<uint8_t>(static_cast<int32_t>(a)),
          static_cast<uint8_t>(static_cast<int32_t>(b))};
}

}  // namespace veyrun
