// The drawing of one frame of parts four, five and six at several song moments, against
// one memcpy of a frame measured in the same run (the "x_memcpy" counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/core.h"
#include "measure.h"
#include "parts/library_entries.h"
#include "parts/part_five.h"
#include "parts/part_four.h"
#include "parts/part_six.h"

namespace {

std::vector<uint32_t> Noise(size_t count, uint32_t seed) {
  std::vector<uint32_t> pixels(count);
  for (uint32_t& p : pixels) {
    seed = seed * 1664525u + 1013904223u;
    p = seed >> 8;
  }
  return pixels;
}

// A luminous cell: bright in the middle, exactly black outside its circle.
std::vector<uint32_t> Glow(int32_t size) {
  std::vector<uint32_t> pixels(size_t(size) * size);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
      const auto level = uint32_t(std::max(0.0, 1 - dx * dx - dy * dy) * 255);
      pixels[y * size + x] = level / 4 << 16 | level << 8 | level * 3 / 4;
    }
  }
  return pixels;
}

// The third argument of every benchmark here picks the vector paths ("Use MMX").
void UseMmxArgument(const benchmark::State& state) {
  orvik::useMmx = int32_t(state.range(2));
}

// A torus of 24 x 12 quads (576 triangles), about as wide as the frame at the start
// distance's tenfold, every edge flagged: a busy stand-in for the demo's mesh.
struct Torus {
  std::vector<orvik::MeshVertex> vertices;
  std::vector<orvik::MeshFace> faces;
  Torus() {
    const int32_t ring = 24, tube = 12;
    for (int32_t i = 0; i < ring; ++i) {
      for (int32_t j = 0; j < tube; ++j) {
        const double a = i * 2 * M_PI / ring, b = j * 2 * M_PI / tube;
        orvik::MeshVertex v{};
        v.x = (300 + 110 * std::cos(b)) * std::cos(a);
        v.y = (300 + 110 * std::cos(b)) * std::sin(a);
        v.z = 110 * std::sin(b);
        vertices.push_back(v);
      }
    }
    for (int32_t i = 0; i < ring; ++i) {
      for (int32_t j = 0; j < tube; ++j) {
        const int32_t p = i * tube + j, q = ((i + 1) % ring) * tube + j;
        const int32_t p1 = i * tube + (j + 1) % tube, q1 = ((i + 1) % ring) * tube + (j + 1) % tube;
        faces.push_back({p, q, q1, 1, 1, 0});
        faces.push_back({p, q1, p1, 0, 1, 1});
      }
    }
  }
};

// Song moments: position 9 at rows 0, 30 and 50 (the mesh has come 0, about 500 and
// about 900 units closer) and late in a slow song where it reaches the viewer.
void PartFour(benchmark::State& state) {
  orvik::InitTables();
  static Torus torus;
  auto s = std::make_unique<veyrun::PartFourState>();
  s->mesh = {torus.vertices.data(), torus.faces.data(), int32_t(torus.vertices.size()),
             int32_t(torus.faces.size())};
  std::vector<uint32_t> background = Noise(orvik::WorkPixels, 2);
  std::memcpy(s->background, background.data(), orvik::WorkFrameBytes);
  std::vector<uint32_t> strips = Noise(orvik::WorkWidth * veyrun::BarCount, 3);
  for (int32_t n = 0; n < veyrun::BarCount; ++n)
    s->bars[n] = {strips.data() + n * orvik::WorkWidth, uint16_t(orvik::WorkWidth), 1};
  const int32_t ticks = int32_t(state.range(0));
  for (int32_t t = 0; t < ticks; ++t) veyrun::PartFourTick(*s, 20);
  const uint32_t row = uint32_t(state.range(1));
  std::vector<uint32_t> frame(orvik::WorkPixels);
  UseMmxArgument(state);
  Measure(state, [&] {
    veyrun::PartFourDraw(*s, frame.data(), 9, row);
    benchmark::DoNotOptimize(frame.data());
  });
}
BENCHMARK(PartFour)
    ->Args({0, 0, 0})
    ->Args({70, 30, 0})
    ->Args({130, 50, 0})
    ->Args({260, 40, 0})
    ->Args({0, 0, 1})
    ->Args({70, 30, 1})
    ->Args({130, 50, 1})
    ->Args({260, 40, 1});

void PartFive(benchmark::State& state) {
  orvik::InitTables();
  auto s = std::make_unique<veyrun::PartFiveState>();
  const uint16_t size = veyrun::EntryOf(veyrun::EntryId::Head).width;
  std::vector<uint32_t> lens = Noise(veyrun::TexturePixels, 4),
                        tunnel = Noise(veyrun::TexturePixels, 5), sprite = Glow(size);
  std::memcpy(s->lensTexture, lens.data(), lens.size() * 4);
  std::memcpy(s->tunnelTexture, tunnel.data(), tunnel.size() * 4);
  s->head = s->body = s->tail = {sprite.data(), size, size};
  veyrun::ResizeSegmentSprites(*s);
  orvik::ResetRand();
  veyrun::SeedCreatures(*s);
  veyrun::BuildLensAndTunnelMaps(*s);
  veyrun::BuildMasks(*s);
  const uint32_t position = uint32_t(state.range(0)), row = uint32_t(state.range(1));
  for (int32_t t = 0; t < 20; ++t) veyrun::PartFiveTick(*s, position, row);
  std::vector<uint32_t> first(orvik::WorkPixels), second(orvik::WorkPixels);
  UseMmxArgument(state);
  Measure(state, [&] {
    benchmark::DoNotOptimize(veyrun::PartFiveDraw(*s, first.data(), second.data(), position, row));
  });
}
// The lens layer alone, the cross-fade, the tunnel, the tunnel fading out.
BENCHMARK(PartFive)
    ->Args({10, 20, 0})
    ->Args({11, 10, 0})
    ->Args({12, 20, 0})
    ->Args({12, 50, 0})
    ->Args({10, 20, 1})
    ->Args({11, 10, 1})
    ->Args({12, 20, 1})
    ->Args({12, 50, 1});

void PartSix(benchmark::State& state) {
  orvik::InitTables();
  auto s = std::make_unique<veyrun::PartSixState>();
  veyrun::BuildPartSixTables(*s);
  std::vector<uint32_t> background = Noise(orvik::WorkPixels, 7),
                        closing = Noise(orvik::WorkPixels, 8);
  std::memcpy(s->background, background.data(), orvik::WorkFrameBytes);
  std::memcpy(s->closing, closing.data(), orvik::WorkFrameBytes);
  const veyrun::EntryId ids[3] = {veyrun::EntryId::Sprite1, veyrun::EntryId::Sprite2,
                                  veyrun::EntryId::Sprite3};
  std::vector<uint32_t> sprites[3];
  for (int32_t i = 0; i < 3; ++i) {
    const veyrun::DemoEntry& e = veyrun::EntryOf(ids[i]);
    sprites[i] = Noise(veyrun::EntryPixels(ids[i]), 9);
    // Keyed but for a wavy stroke a fifth of the width across, as the demo's sprites are.
    for (int32_t y = 0; y < e.height; ++y) {
      const double centre = e.width * (0.5 + 0.3 * std::sin(y * 0.05));
      for (int32_t x = 0; x < e.width; ++x) {
        if (std::abs(x - centre) > e.width / 10.0) sprites[i][y * e.width + x] = orvik::KeyColour;
      }
    }
    s->sprites[i] = {sprites[i].data(), e.width, e.height};
  }
  veyrun::CutSprites(*s);
  const uint32_t position = uint32_t(state.range(0)), row = uint32_t(state.range(1));
  std::vector<uint32_t> frame(orvik::WorkPixels);
  for (int32_t t = 0; t < 100; ++t) veyrun::PartSixDraw(*s, frame.data(), 13, 0);  // glow built up
  UseMmxArgument(state);
  Measure(state, [&] {
    veyrun::PartSixDraw(*s, frame.data(), position, row);
    benchmark::DoNotOptimize(frame.data());
  });
}
// The glow alone, the glow with the three sprites, the flash, the fade of the closing picture.
BENCHMARK(PartSix)
    ->Args({13, 20, 0})
    ->Args({14, 20, 0})
    ->Args({15, 10, 0})
    ->Args({16, 40, 0})
    ->Args({13, 20, 1})
    ->Args({14, 20, 1})
    ->Args({15, 10, 1})
    ->Args({16, 40, 1});

}  // namespace

BENCHMARK_MAIN();
