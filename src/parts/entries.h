// Reading the parts' images from the demo's data library by entry name.
#pragma once

#include <cstdint>

#include "data/data.h"

namespace veyrun {

// Seeks the entry and reads it as a raw image of the given size.
void LoadEntryImage(const char* name, orvik::ImageRecord* image, uint16_t width, uint16_t height);
// Seeks the entry and reads it as a full 320 x 200 picture.
void LoadEntryFrame(const char* name, uint32_t* frame);

}  // namespace veyrun
