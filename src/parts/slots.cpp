#include "parts/parts.h"

namespace veyrun {

const orvik::PartSlot demoParts[orvik::PartCount] = {
    {PartOneLoad, PartOneRun, 6},      // part one: positions 0 to 5
    {PartTwoLoad, PartTwoRun, 7},      // part two: 6
    {PartThreeLoad, PartThreeRun, 9},  // part three: 7 and 8
    {PartFourLoad, PartFourRun, 10},   // part four: 9
    {PartFiveLoad, PartFiveRun, 13},   // part five: 10 to 12
    {PartSixLoad, PartSixRun, 17},     // part six: 13 to 16
};

}  // namespace veyrun
