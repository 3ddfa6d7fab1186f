/*
 * Defines the layer's four shared pointers, null until a backend is installed.
 */
#include "platform/platform.h"

namespace orvik {

Host* host = nullptr;
DisplayDriver* displayDriver = nullptr;
AudioOutput* audioOutput = nullptr;
Clock* hostClock = nullptr;

}  // namespace orvik
