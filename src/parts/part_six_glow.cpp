// Part six's glow: the chains, their lines of light and the zoom, blur and dim that turn
// them into trails streaming outward.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "gfx/gfx.h"
#include "parts/part_six.h"
#include "parts/parts.h"

namespace veyrun {

namespace {

using orvik::Pi;
constexpr int32_t W = orvik::WorkWidth;
constexpr int32_t H = orvik::WorkHeight;

int32_t Sign(int32_t v) {
  return (v > 0) - (v < 0);
}

// Four bytes each plus the same b, limited to 255: the low seven bits of each byte add
// without reaching the next byte, and the top bit and the overflow follow from them.
uint32_t AddSaturateBytes(uint32_t a, uint32_t bs) {
  const uint32_t low = (a & 0x7F7F7F7F) + (bs & 0x7F7F7F7F);
  const uint32_t overflow = ((a & bs) | ((a ^ bs) & low)) & 0x80808080;
  return (low ^ ((a ^ bs) & 0x80808080)) | ((overflow >> 7) * 0xFF);
}

// Nearly every block lies wholly inside the frame and takes four rows of four bytes at
// once; the rest are clipped.
void GlowBlock(uint8_t* trail, int32_t x, int32_t y, uint8_t b) {
  if (x >= 0 && x <= W - 4 && y >= 0 && y <= H - 4) {
    uint8_t* p = trail + y * W + x;
    for (int32_t row = 0; row < 4; ++row, p += W) {
      uint32_t four;
      std::memcpy(&four, p, 4);
      four = AddSaturateBytes(four, b * 0x01010101u);
      std::memcpy(p, &four, 4);
    }
    return;
  }
  const int32_t left = std::max(x, 0), right = std::min(x + 4, W);
  const int32_t top = std::max(y, 0), bottom = std::min(y + 4, H);
  for (int32_t row = top; row < bottom; ++row) {
    for (int32_t col = left; col < right; ++col) {
      uint8_t& p = trail[row * W + col];
      p = static_cast<uint8_t>(std::min(p + b, 255));
    }
  }
}

}  // namespace

void BuildPartSixTables(PartSixState& state) {
  for (int32_t n = 0; n < W; ++n)
    state.zoomX[n] = static_cast<int32_t>((n - GlowCentreX) * 0.95 + double(GlowCentreX));
  for (int32_t n = 0; n < H; ++n)
    state.zoomY[n] = static_cast<int32_t>((n - GlowCentreY) * 0.95 + double(GlowCentreY));
  // Each chain starts as a straight line from the origin, chain g pointing at g x 60
  // degrees in the x-y plane.
  for (int32_t g = 0; g < ChainCount; ++g) {
    for (int32_t n = 0; n < ChainLength; ++n) {
      ChainPoint& p = state.points[g * ChainLength + n];
      const double m = n + 1;
      p = ChainPoint{};
      p.baseX = p.rotX = static_cast<float>(2 * m * std::cos(g * Pi / 3));
      p.baseY = p.rotY = static_cast<float>(2 * m * std::sin(g * Pi / 3));
      p.baseZ = p.rotZ = static_cast<float>(2 * m * std::cos(2 * g * Pi / 3));
    }
  }
  std::memset(state.glow, 0, sizeof state.glow);
  std::memset(state.trail, 0, sizeof state.trail);
}

void ZoomGlow(PartSixState& state) {
  orvik::ResampleByteMap(state.trail, state.glow, state.zoomX, state.zoomY);
}

void WaveChainAngles(PartSixState& state) {
  const WaveAngles outer = WaveAnglesAt(state.frameCount);
  for (int32_t g = 0; g < ChainCount; ++g) {
    ChainPoint* chain = state.points + g * ChainLength;
    for (int32_t n = 0; n < ChainLength - 1; ++n) {
      chain[n].angle0 = chain[n + 1].angle0;
      chain[n].angle1 = chain[n + 1].angle1;
      chain[n].angle2 = chain[n + 1].angle2;
    }
    ChainPoint& end = chain[ChainLength - 1];
    end.angle0 = outer.a;
    end.angle1 = outer.b;
    ++end.angle2;
  }
}

void RotateChains(PartSixState& state) {
  for (ChainPoint& p : state.points)
    orvik::TurnPoint(p.baseX, p.baseY, p.baseZ, p.angle0, p.angle1, p.angle2, &p.rotX, &p.rotY,
                     &p.rotZ);
}

void DrawChains(PartSixState& state) {
  int32_t px = 0, py = 0;  // the previous point, carried from point to point
  for (int32_t g = 0; g < ChainCount; ++g) {
    for (int32_t n = 0; n < ChainLength; ++n) {
      const ChainPoint& p = state.points[g * ChainLength + n];
      const float zd = p.rotZ + 256.0f;
      if (!(zd >= 1.0f)) continue;  // at or behind the viewer: trunc(zd) <= 0
      const double perspective = 256.0 * (1.0 / zd);
      const auto sx = static_cast<int32_t>(p.rotX * perspective + GlowCentreX);
      const auto sy = static_cast<int32_t>(p.rotY * perspective + GlowCentreY);
      // Nearer points (smaller z) glow brighter.
      int32_t b = (1240 - 2 * static_cast<int32_t>(p.rotZ)) / 12;
      b = b < 0 ? 0 : (b > 127 ? 127 : b);
      if (n > 0 && sx > 0 && sx < W && sy > 0 && sy < H && px >= 0 && px <= W - 1 && py >= 0 &&
          py <= H)
        GlowLine(state.trail, px, py, sx, sy, static_cast<uint8_t>(b));
      px = sx;
      py = sy;
    }
  }
}

void GlowLine(uint8_t* trail, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t b) {
  const int32_t dx = x2 - x1, dy = y2 - y1;
  const int32_t adx = std::abs(dx), ady = std::abs(dy);
  const bool alongX = adx > ady;  // a tie steps vertically
  const int32_t longer = alongX ? adx : ady, shorter = alongX ? ady : adx;
  const int32_t straightX = alongX ? Sign(dx) : 0, straightY = alongX ? 0 : Sign(dy);
  int32_t counter = longer >> 1;
  int32_t x = x1, y = y1;
  for (int32_t i = 0; i <= longer; ++i) {
    GlowBlock(trail, x, y, b);
    counter += shorter;
    if (counter >= longer) {
      counter -= longer;
      x += Sign(dx);
      y += Sign(dy);
    } else {
      x += straightX;
      y += straightY;
    }
  }
}

void BlurGlow(PartSixState& state) {
  orvik::BlurByteMap(state.glow, state.trail, 5);
}

}  // namespace veyrun
