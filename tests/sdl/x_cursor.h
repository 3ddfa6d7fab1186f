// What the X server shows as the mouse cursor.
#pragma once

namespace orvik {

// The cursor's pixels that are not transparent; 0 for a hidden cursor, -1 when the server
// cannot tell.
int VisibleCursorPixels();

}  // namespace orvik
