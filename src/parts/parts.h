// The six parts of the demo. Each has a loader, run during start-up, a begin that puts its
// record back as the loader left it whenever the part plays again, and two steps that
// the shared runner takes until the song reaches the first position of the next part: a
// tick on every tick of the frame clock and a draw on every drawn one, which returns the
// frame to present. These work on the part's own record, private to its file; the part's
// header has the same steps on any record.
#pragma once

#include <cstdint>
#include <vector>

#include "core/core.h"

namespace veyrun {

// The six parts in playing order with the song position each ends at.
constexpr int32_t PartCount = 6;
extern const orvik::PartSlot demoParts[PartCount];
// Every entry the parts read from the library, with the bytes read (a mesh: all of it).
std::vector<orvik::LibraryNeed> LibraryNeeds();

void PartOneLoad();
void PartOneBegin();
void PartOneTick(uint32_t position, uint32_t row);
uint32_t* PartOneDraw(uint32_t position, uint32_t row);
void PartTwoLoad();
void PartTwoBegin();
void PartTwoTick(uint32_t position, uint32_t row);
uint32_t* PartTwoDraw(uint32_t position, uint32_t row);
void PartThreeLoad();
void PartThreeBegin();
void PartThreeTick(uint32_t position, uint32_t row);
uint32_t* PartThreeDraw(uint32_t position, uint32_t row);
void PartFourLoad();
void PartFourBegin();
void PartFourTick(uint32_t position, uint32_t row);
uint32_t* PartFourDraw(uint32_t position, uint32_t row);
void PartFiveLoad();
void PartFiveBegin();
void PartFiveTick(uint32_t position, uint32_t row);
uint32_t* PartFiveDraw(uint32_t position, uint32_t row);
// Part six moves only on drawn frames: it has no tick.
void PartSixLoad();
void PartSixBegin();
uint32_t* PartSixDraw(uint32_t position, uint32_t row);

// The two turning angles (256 steps per turn) that sweep the 3D chains at phase t: a
// fast and a slow swing summed, the other way round for the second.
struct WaveAngles {
  uint8_t a, b;
};
WaveAngles WaveAnglesAt(double t);

}  // namespace veyrun
