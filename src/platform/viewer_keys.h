// The viewer's keys and mouse actions in the demo window, in one table: the list that F1
// shows, the help text and the page's footer are all made from it.
#pragma once

#include <cstddef>

namespace orvik {

struct ViewerKeyHelp {
  const char* keys;  // "Page Up, Page Down"
  const char* does;  // "the start of the previous, the next part"
};

extern const ViewerKeyHelp viewerKeys[];
extern const size_t viewerKeyCount;

}  // namespace orvik
