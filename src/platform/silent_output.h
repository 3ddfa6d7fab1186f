// The silent output device: plays through the kit's render routine in real time on a
// thread of its own and throws the sound away, so position and row advance as with sound.
#pragma once

#include "platform/platform.h"

namespace orvik {

AudioOutput* SilentOutput();  // the one silent device, owned by this file

}  // namespace orvik
