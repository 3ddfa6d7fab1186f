// Drawing one frame of parts one to three at several song positions, against one memcpy of
// a frame measured in the same run (the "x_memcpy" counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/core.h"
#include "measure.h"
#include "parts/library_entries.h"
#include "parts/part_one.h"
#include "parts/part_three.h"
#include "parts/part_two.h"

namespace {

using orvik::ImageRecord;
using veyrun::EntryId;

// Owns the pixels behind the image records made here, which hold only a pointer. Growing the outer
// vector moves the inner ones without touching their heap buffers, so earlier pointers stay valid.
// Nothing is ever removed, since the static fixtures use their images until the process ends.
std::vector<std::vector<uint32_t>> storage;

// A picture with some detail; keyed images are clear above a wavy skyline, additive ones
// a glow fading to black at the edges.
enum class Look { Picture, Keyed, Glow };

ImageRecord MakeImage(uint16_t width, uint16_t height, Look look) {
  std::vector<uint32_t>& pixels = storage.emplace_back(size_t{width} * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // A repeatable pattern without random numbers: x = 10, y = 4 gives red 82, green 14 and blue
      // 20, so 0x520E14.
      uint32_t colour = ((x * 7 + y * 3) & 0xFF) << 16 | ((x ^ y) & 0xFF) << 8 | ((y * 5) & 0xFF);
      // The skyline swings up to 10 rows either side of a third of the height: between rows 56 and
      // 76 at a height of 200.
      if (look == Look::Keyed && y < height / 3 + 10 * std::sin(x * 0.05)) {
        colour = orvik::KeyColour;
      }
      if (look == Look::Glow) {
        const double dx = (x - width / 2.0) / (width / 2.0),
                     dy = (y - height / 2.0) / (height / 2.0);
        // Zero on and outside the ellipse that touches the image's sides, so the corners add no
        // light. Halfway from the centre to a side it is 0.75, giving level 191 and the colour
        // 0xBF8F5F.
        const double glow = std::max(0.0, 1.0 - (dx * dx + dy * dy));
        const uint32_t level = static_cast<uint32_t>(255 * glow);
        colour = level << 16 | (level * 3 / 4) << 8 | level / 2;
      }
      pixels[y * width + x] = colour;
    }
  }
  return {pixels.data(), width, height};
}
ImageRecord MakeImage(EntryId id, Look look) {
  return MakeImage(veyrun::EntryOf(id).width, veyrun::EntryOf(id).height, look);
}

// The frame must have room for WorkFrameBytes. It gets its own copy of the pixels, while each call
// leaves one more picture in storage.
void FillFrame(uint32_t* frame) {
  const ImageRecord picture = MakeImage(orvik::WorkWidth, orvik::WorkHeight, Look::Picture);
  std::memcpy(frame, picture.pixels, orvik::WorkFrameBytes);
}

struct Frames {
  std::vector<uint32_t> work = std::vector<uint32_t>(orvik::WorkPixels);
  std::vector<uint32_t> second = std::vector<uint32_t>(orvik::WorkPixels);
};

veyrun::PartOneState* PartOneFixture() {
  // Built on the first call and shared by every later run, so what one run changes in the state
  // carries over to the next.
  static auto images = [] {
    auto im = std::make_unique<veyrun::PartOneState>();
    im->frontLayer = MakeImage(EntryId::FrontLayer, Look::Keyed);
    im->middleLayer = MakeImage(EntryId::MiddleLayer, Look::Keyed);
    im->backLayer = MakeImage(EntryId::BackLayer, Look::Keyed);
    FillFrame(im->groupLogo);
    FillFrame(im->titleLogo);
    // One picture of the Music entry's size serves both records.
    im->music = im->code = MakeImage(EntryId::Music, Look::Keyed);
    im->gfx = MakeImage(EntryId::Gfx, Look::Keyed);
    im->characters = MakeImage(EntryId::Characters, Look::Keyed);
    im->tam = MakeImage(EntryId::Tam, Look::Keyed);
    im->hosket = MakeImage(EntryId::Hosket, Look::Keyed);
    im->morwendil = MakeImage(EntryId::Morwendil, Look::Keyed);
    im->puvell = MakeImage(EntryId::Puvell, Look::Keyed);
    veyrun::BuildWobbleTable(*im);
    veyrun::FindCreditRows(*im);
    return im;
  }();
  return images.get();
}

void PartOne(benchmark::State& state) {
  Frames f;
  veyrun::PartOneState& s = *PartOneFixture();
  const auto position = static_cast<uint32_t>(state.range(0));
  const auto row = static_cast<uint32_t>(state.range(1));
  // Set anew for each argument pair because the state is shared; phase is left to run on from the
  // previous one.
  s.t = 150;
  Measure(state, [&] {
    ++s.phase;
    veyrun::PartOneDraw(s, f.second.data(), position, row);
  });
}
// Logo fading in; credits with the flash, with the flickering credit, with the steady one;
// the title fading out.
BENCHMARK(PartOne)->Args({0, 10})->Args({2, 5})->Args({2, 30})->Args({3, 55})->Args({5, 50});

void PartTwo(benchmark::State& state) {
  Frames f;
  auto s = std::make_unique<veyrun::PartTwoState>();
  FillFrame(s->background);
  s->spinner = MakeImage(EntryId::Spinner, Look::Glow);
  s->particle = MakeImage(EntryId::Particle, Look::Glow);
  for (veyrun::Particle& p : s->particles) p = veyrun::NewParticle();
  // Ticked before the timing starts, so that the state drawn has already run for a while. The
  // measured lambda does not tick; it only turns the angle and draws.
  for (int32_t i = 0; i < 400; ++i) veyrun::PartTwoTick(*s);
  const auto row = static_cast<uint32_t>(state.range(0));
  Measure(state, [&] {
    s->angle += 2;
    veyrun::PartTwoDraw(*s, f.work.data(), 6, row);
  });
}
// Fading in, plain, flashing.
BENCHMARK(PartTwo)->Arg(5)->Arg(30)->Arg(60);

void PartThree(benchmark::State& state) {
  static auto data = [] {
    orvik::InitTables();
    auto d = std::make_unique<veyrun::PartThreeState>();
    veyrun::InitTentacle(d->tentacle);
    d->tentacle.sprite = MakeImage(EntryId::TentacleSprite, Look::Glow);
    // Called once the sprite is set, as the tentacle is all it is given.
    veyrun::ResizePointSprites(d->tentacle);
    FillFrame(d->background);
    d->flower1 = MakeImage(EntryId::Flower1, Look::Glow);
    d->flower2 = MakeImage(EntryId::Flower2, Look::Glow);
    return d;
  }();
  Frames f;
  const auto position = static_cast<uint32_t>(state.range(0));
  const auto row = static_cast<uint32_t>(state.range(1));
  // Set for every run, because the state outlives a run and would keep the previous value: 160
  // while the flower rises, 121 once it has landed.
  data->flowerTop = static_cast<int32_t>(state.range(2));
  Measure(state, [&] {
    ++data->tentacle.phase;
    veyrun::PartThreeDraw(*data, f.work.data(), position, row);
  });
}
// The creature with the flash and without; the flower rising, landed, and fading out.
BENCHMARK(PartThree)
    ->Args({7, 3, 202})
    ->Args({7, 30, 202})
    ->Args({8, 10, 160})
    ->Args({8, 30, 121})
    ->Args({8, 55, 121});

}  // namespace
