#include "parts/parts.h"

namespace veyrun {

const orvik::PartSlot demoParts[orvik::PartCount] = {
    {PartOneLoad, PartOneTick, PartOneDraw, 6},        // song positions 0 to 5
    {PartTwoLoad, PartTwoTick, PartTwoDraw, 7},        // 6
    {PartThreeLoad, PartThreeTick, PartThreeDraw, 9},  // 7 and 8
    {PartFourLoad, PartFourTick, PartFourDraw, 10},    // 9
    {PartFiveLoad, PartFiveTick, PartFiveDraw, 13},    // 10 to 12
    {PartSixLoad, nullptr, PartSixDraw, 17},           // 13 to 16
};

}  // namespace veyrun
