#include "parts/entries.h"

#include "core/core.h"
#include "parts/parts.h"

namespace veyrun {

// A missing entry is not reported here: the reads then meet the end of the library.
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

}  // namespace veyrun
