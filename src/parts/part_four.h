// Part four's record and its steps on any such record: the spinning, flat-filled mesh over
// scrolling strips, so that a frame can be drawn from any state.
#pragma once

#include <cstdint>

#include "data/data.h"
#include "display/display.h"

namespace veyrun {

constexpr uint32_t MeshFillColour = 0x6BB0C7;
constexpr int32_t BarCount = 5;

struct PartFourState {
  orvik::MeshRecord mesh{};
  uint32_t background[orvik::WorkPixels]{};
  orvik::ImageRecord bars[BarCount]{};  // 320 x 1 strips
  double barScroll[BarCount]{};         // pixels; the strips repeat every 320
  int32_t centreX = 260;                // screen point the mesh is projected about
  int32_t centreY = 50;
  uint8_t spin = 0;          // 256 steps per turn, +2 per tick
  double distance = 2048.0;  // viewer distance, 7 closer per tick from row 16 on, unbounded
};

// Reads the mesh, the background and the strips from the demo's library.
void PartFourLoad(PartFourState& state);
// Per tick, drawn or not: spin, and from row 16 on the approach and the glide.
void PartFourTick(PartFourState& state, uint32_t row);
// One drawn frame: background, strips (they advance per drawn frame), mesh, fade.
void PartFourDraw(PartFourState& state, uint32_t* frame, uint32_t position, uint32_t row);

// Rotates the mesh by (angle, angle, angle), projects it about the centre at the given
// distance and draws its faces in file order: visible ones filled, then their flagged edges.
void DrawMesh(uint32_t* frame, orvik::MeshRecord& mesh, int32_t centreX, int32_t centreY,
              uint8_t angle, double distance);
// Writes screenX/screenY of every vertex from its rotated coordinates.
void ProjectMesh(orvik::MeshRecord& mesh, int32_t centreX, int32_t centreY, double distance);
// Flat fill of one triangle in MeshFillColour; the rows of its top and bottom points stay empty.
void FillFace(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2);

}  // namespace veyrun
