#include "parts/entries.h"

#include "core/core.h"
#include "display/display.h"

namespace veyrun {

// A missing entry is not reported here: the reads then meet the end of the library.
void LoadEntryImage(const char* name, orvik::ImageRecord* image, uint16_t width, uint16_t height) {
  orvik::LibrarySeek(orvik::demoLibrary, name);
  orvik::LoadRawImage(orvik::demoLibrary->stream, image, width, height);
}

void LoadEntryFrame(const char* name, uint32_t* frame) {
  orvik::LibrarySeek(orvik::demoLibrary, name);
  orvik::ReadRawPixels(orvik::demoLibrary->stream, frame, orvik::WorkPixels);
}

}  // namespace veyrun
