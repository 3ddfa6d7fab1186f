// The scale a desktop asks text to be drawn at: 2 on a display set to 200 %.
#pragma once

namespace orvik {

// From GDK_SCALE (a whole factor; null when unset) and the X resources' Xft.dpi line
// (96 dots per inch is 1; null when the server has none): the larger of the two, held to
// 1..4; 1 when neither says.
float DesktopTextScale(const char* gdkScale, const char* xResources);

}  // namespace orvik
