/*
 * Lists the parts' steps in playing order for the shared runner.
 */
#include "parts/parts.h"

namespace veyrun {

// Each end position is exclusive and is where the next row starts: part three's 9 lets it play 7
// and 8, then part four takes over.
const orvik::PartSlot demoParts[PartCount] = {
    {PartOneLoad, PartOneBegin, PartOneTick, PartOneDraw, 6},          // song positions 0 to 5
    {PartTwoLoad, PartTwoBegin, PartTwoTick, PartTwoDraw, 7},          // 6
    {PartThreeLoad, PartThreeBegin, PartThreeTick, PartThreeDraw, 9},  // 7 and 8
    {PartFourLoad, PartFourBegin, PartFourTick, PartFourDraw, 10},     // 9
    {PartFiveLoad, PartFiveBegin, PartFiveTick, PartFiveDraw, 13},     // 10 to 12
    {PartSixLoad, PartSixBegin, nullptr, PartSixDraw, 17},             // 13 to 16
};

}  // namespace veyrun
