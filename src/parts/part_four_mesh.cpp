// The mesh of part four: projection, winding test, flat fill and edge lines. A vertex at
// or near the viewer projects far outside the frame: coordinates are clamped to the
// 32-bit range before they become integers, the fill walks only the rows and columns
// inside the frame and the toolkit's line only its steps inside it, so such a face costs
// no more than the frame holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/core.h"
#include "gfx/gfx.h"
#include "parts/part_four.h"

namespace veyrun {

namespace {

float Slope(int64_t dx, int64_t dy) {
  // An edge within one row gets a stand-in that is only ever compared, never stepped.
  if (dy == 0) return static_cast<float>(dx) * 10000.0f;
  return static_cast<float>(dx) / static_cast<float>(dy);
}

// Rows before the first one inside the frame are stepped over one by one while few, so
// the span ends round exactly as if each row were drawn; from further away, at once.
constexpr int64_t ExactSkipRows = 4096;

void Advance(float& xl, float& xr, float stepLeft, float stepRight, int64_t rows) {
  if (rows <= ExactSkipRows) {
    for (int64_t i = 0; i < rows; ++i) {
      xl += stepLeft;
      xr += stepRight;
    }
  } else {
    xl = static_cast<float>(xl + static_cast<double>(stepLeft) * static_cast<double>(rows));
    xr = static_cast<float>(xr + static_cast<double>(stepRight) * static_cast<double>(rows));
  }
}

// One half of a face: rows yFrom to yTo inclusive in direction dir (+1 or -1), both span
// ends starting at x and moving by their step after each row.
void FillHalf(uint32_t* frame, float x, int64_t yFrom, int64_t yTo, int32_t dir, float stepLeft,
              float stepRight) {
  const int64_t lastRow = orvik::WorkHeight - 1;
  int64_t first, last, skip;
  if (dir > 0) {
    first = std::max<int64_t>(yFrom, 0);
    last = std::min<int64_t>(yTo, lastRow);
    if (first > last) return;
    skip = first - yFrom;
  } else {
    first = std::min<int64_t>(yFrom, lastRow);
    last = std::max<int64_t>(yTo, 0);
    if (first < last) return;
    skip = yFrom - first;
  }
  float xl = x, xr = x;
  Advance(xl, xr, stepLeft, stepRight, skip);
  orvik::FillFlatRows(frame, static_cast<int32_t>(first), static_cast<int32_t>(last), dir, xl, xr,
                      stepLeft, stepRight, MeshFillColour);
}

}  // namespace

void FillFace(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2) {
  struct Point {
    int64_t x, y;
  };
  Point s1{x0, y0}, s2{x1, y1}, s3{x2, y2};
  do {
    if (s1.y > s2.y) std::swap(s1, s2);
    if (s2.y > s3.y) std::swap(s2, s3);
  } while (!(s1.y <= s2.y && s2.y <= s3.y));

  const float s13 = Slope(s3.x - s1.x, s3.y - s1.y);
  const float s12 = Slope(s2.x - s1.x, s2.y - s1.y);
  const float s23 = Slope(s3.x - s2.x, s3.y - s2.y);

  if (s1.y < s2.y) {
    const float left = s13 < s12 ? s13 : s12;
    const float right = s13 < s12 ? s12 : s13;
    FillHalf(frame, static_cast<float>(s1.x), s1.y, s2.y - 1, 1, left, right);
  }
  if (s2.y < s3.y) {
    const float left = s12 > s23 ? s13 : s23;
    const float right = s12 > s23 ? s23 : s13;
    // Walking up from the bottom point, the ends move by the negated slopes.
    FillHalf(frame, static_cast<float>(s3.x), s3.y, s2.y, -1, -left, -right);
  }
}

void ProjectMesh(orvik::MeshRecord& mesh, int32_t centreX, int32_t centreY, double distance) {
  const double d = static_cast<float>(distance);
  for (int32_t i = 0; i < mesh.vertexCount; ++i) {
    orvik::MeshVertex& v = mesh.vertices[i];
    v.screenX = orvik::TruncToInt32(v.rotatedX * 256.0 / (v.rotatedZ + d) + centreX);
    v.screenY = orvik::TruncToInt32(-v.rotatedY * 256.0 / (v.rotatedZ + d) + centreY);
  }
}

void DrawMesh(uint32_t* frame, orvik::MeshRecord& mesh, int32_t centreX, int32_t centreY,
              uint8_t angle, double distance) {
  orvik::RotateMesh(&mesh, angle, angle, angle);
  ProjectMesh(mesh, centreX, centreY, distance);
  const double d = static_cast<float>(distance);
  for (int32_t f = 0; f < mesh.faceCount; ++f) {
    const orvik::MeshFace& face = mesh.faces[f];
    const orvik::MeshVertex& p0 = mesh.vertices[face.a];
    const orvik::MeshVertex& p1 = mesh.vertices[face.b];
    const orvik::MeshVertex& p2 = mesh.vertices[face.c];
    // Depth trunc(z' + D) of 1 or less at all three corners: behind or at the viewer.
    if (p0.rotatedZ + d < 2.0 && p1.rotatedZ + d < 2.0 && p2.rotatedZ + d < 2.0) continue;
    const double w = (double(p1.screenX) - p0.screenX) * (double(p0.screenY) - p2.screenY) -
                     (double(p0.screenY) - p1.screenY) * (double(p2.screenX) - p0.screenX);
    if (w > 0.0) continue;  // seen from behind
    FillFace(frame, p0.screenX, p0.screenY, p1.screenX, p1.screenY, p2.screenX, p2.screenY);
    if (face.edgeAB) orvik::DrawAddLine(frame, p0.screenX, p0.screenY, p1.screenX, p1.screenY);
    if (face.edgeBC) orvik::DrawAddLine(frame, p1.screenX, p1.screenY, p2.screenX, p2.screenY);
    if (face.edgeCA) orvik::DrawAddLine(frame, p2.screenX, p2.screenY, p0.screenX, p0.screenY);
  }
}

}  // namespace veyrun
