// The silent output device: plays through the kit's render routine in real time on a
// thread of its own and throws the sound away, so position and row advance as with sound.
#pragma once

#include "platform/platform.h"

namespace orvik {

AudioOutput* SilentOutput();  // the one silent device, owned by this file

// The clock the silent device keeps time by from its next resume on: the wall clock by
// default (null), or one that a test moves itself. Its Idle is where the device waits.
void SilentOutputPaceBy(Clock* clock);

}  // namespace orvik
