// The template's two parts. Each has a loader, run while the configuration window shows
// the loading log; a begin, each time the part starts to play, that puts its state back
// as the loader left it; a tick, on every tick of the frame clock, drawn or not; and a
// draw, on the ticks the frame pump draws, which returns the frame to present.
#pragma once

#include <orvik/data/data.h>

#include <cstdint>

namespace hello {

// The title flying in over a star field, song positions 0 and 1.
void StarsLoad();
void StarsBegin();
void StarsTick(uint32_t position, uint32_t row);
uint32_t* StarsDraw(uint32_t position, uint32_t row);

// A sine scroller over copper bars, song positions 2 to 4.
void ScrollerLoad();
void ScrollerBegin();
void ScrollerTick(uint32_t position, uint32_t row);
uint32_t* ScrollerDraw(uint32_t position, uint32_t row);

// Reads a raw image of width x height pixels from the demo's library; an entry that is
// missing or of another size ends the program with a message.
void LoadEntryImage(const char* name, int32_t width, int32_t height, orvik::ImageRecord* image);

}  // namespace hello
