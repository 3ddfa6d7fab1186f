/*
 * Holds the key help as constant text in display order; editing a row changes the words shown, not
 * what a key does.
 */
#include "platform/viewer_keys.h"

#include <iterator>

namespace orvik {

// The header's extern declaration gives this const array external linkage; without it the name
// would stay local to this file.
const ViewerKeyHelp viewerKeys[] = {
    {"F1, H, ?", "show or hide the list of keys"},
    {"Escape", "close the list of keys; else end the demo"},
    {"Space, right click", "pause, and play on"},
    {"Left, Right", "the previous, the next song position"},
    {"Page Up, Page Down", "the start of the previous, the next part"},
    {"Home", "the demo from its beginning"},
    {"click on the timeline", "go to that point of the song"},
    {"+, -, mouse wheel", "the music louder, softer, in 16 steps"},
    {"M", "mute the music, and sound again"},
    {"L", "loop the demo, or not"},
    {"Tab, I", "show or hide the information and the timeline"},
    {"Alt+Enter, double click", "full screen, or a window"},
    {"F10", "cycle the scaling: fit, integer, integer-height, stretch"},
    {"F11", "cycle the filter: sharp-bilinear, linear, nearest"},
    {"F12", "save a screenshot"},
};
// Other files see the array without its size, so it is counted here.
const size_t viewerKeyCount = std::size(viewerKeys);

}  // namespace orvik
