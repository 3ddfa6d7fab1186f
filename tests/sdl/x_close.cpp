// Kept apart: Xlib's macros (None, Bool, Status) clash with names elsewhere.
#include "x_close.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace orvik {

bool SendWindowClose(const std::string& window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Window id = std::strtoul(window.c_str(), nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // With format 32 the data are longs: the protocol asked for comes first, then the time.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, id, False, NoEventMask, &event) != 0;
  // Closing flushes the queued event, so it needs no XFlush. The result tells that Xlib could
  // encode the event, not that the window closed.
  XCloseDisplay(display);
  return sent;
}

}  // namespace orvik
