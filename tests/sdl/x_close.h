// Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW).
#pragma once

#include <string>

namespace orvik {

// window: an X11 window id in decimal or 0x hex. False when no message could be sent.
bool SendWindowClose(const std::string& window);

}  // namespace orvik
