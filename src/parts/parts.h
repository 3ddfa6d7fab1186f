// The six parts of the demo: each a loader run during start-up and a runner that
// draws until the song reaches the first position of the next part.
#pragma once

#include "core/core.h"

namespace veyrun {

// The six parts in playing order with the song position each ends at.
extern const orvik::PartSlot demoParts[orvik::PartCount];

void PartOneLoad();
void PartOneRun();  // song positions 0 to 5
void PartTwoLoad();
void PartTwoRun();  // position 6
void PartThreeLoad();
void PartThreeRun();  // positions 7 and 8
void PartFourLoad();
void PartFourRun();  // position 9
void PartFiveLoad();
void PartFiveRun();  // positions 10 to 12
void PartSixLoad();
void PartSixRun();  // positions 13 to 16

// The two turning angles (256 steps per turn) that sweep the 3D chains at phase t: a
// fast and a slow swing summed, the other way round for the second.
struct WaveAngles {
  uint8_t a, b;
};
WaveAngles WaveAnglesAt(double t);

}  // namespace veyrun
