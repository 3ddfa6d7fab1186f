// Kept apart: Xlib's macros (None, Bool, Status) clash with names elsewhere.
#include "x_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace orvik {

int VisibleCursorPixels() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return -1;
  int pixels = -1;
  if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
    pixels = 0;
    for (int i = 0; i < image->width * image->height; ++i) pixels += (image->pixels[i] >> 24) != 0;
    XFree(image);
  }
  XCloseDisplay(display);
  return pixels;
}

}  // namespace orvik
