// Text set with FreeType from the DejaVu faces: a coverage field that the pictures use
// as a mask for their gradients, outlines and glows.
#pragma once

#include <string>

#include "canvas.h"

namespace veyrun {

// Opens FreeType with the fonts of fontDir; false with a message when a face is missing.
bool TextInit(const std::string& fontDir, std::string* error);
void TextDone();

enum class Face { SansBold, SansCondensedBold, SerifBold, SerifItalic };

// Coverage 0..1 of the text at the given pixel size, laid out with the face's advances
// and kerning, centred on (cx, cy) of a width x height field (cy is the middle of the
// ink, not the baseline).
Field TextField(Face face, int32_t pixelSize, const std::string& text, int32_t width,
                int32_t height, double cx, double cy, int32_t letterSpacing = 0);
// The largest pixel size at which the text's ink fits in maxWidth x maxHeight.
int32_t FitTextSize(Face face, const std::string& text, int32_t maxWidth, int32_t maxHeight,
                    int32_t letterSpacing = 0);

}  // namespace veyrun
