/*
 * Holds the program-wide pointers to the display, sound output and clock, null until set.
 */
#include "platform/platform.h"

namespace orvik {

DisplayDriver* displayDriver = nullptr;
AudioOutput* audioOutput = nullptr;
Clock* hostClock = nullptr;

}  // namespace orvik
