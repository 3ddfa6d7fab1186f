// Reading the parts' entries from the demo's data library, by their place in the table
// of entries, which gives each one's name and size.
#pragma once

#include <cstdint>

#include "data/data.h"
#include "parts/library_entries.h"

namespace veyrun {

// Seeks the entry and reads it as a raw image of its size.
void LoadEntryImage(EntryId id, orvik::ImageRecord* image);
// Seeks the entry and reads its width x height pixels into a buffer of that many.
void LoadEntryPixels(EntryId id, uint32_t* pixels);
// Seeks the mesh entry and reads the mesh object.
void LoadEntryMesh(EntryId id, orvik::MeshRecord* mesh);

}  // namespace veyrun
