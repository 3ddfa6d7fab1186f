// The toolkit's routines and the presentation writers on 320 x 200 frames, next to the
// floor (one memcpy of a frame) and to pixman's nearest equivalent, all in one run. The
// whole-frame operations report their time as a multiple of the memcpy ("x_memcpy"), on
// the kernel path ORVIK_KERNELS chooses.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "gfx/gfx.h"
#include "measure.h"
#include "parts/library_entries.h"

namespace {

// Times drawing routines by running each in a loop over one shared set of buffers, which the first
// call of frames() builds from fixed seeds. The whole-frame operations go through Measure, while
// the smaller draws, the presentation writers and the pixman counterparts loop over the state
// themselves. The work frame is not reset between iterations or benchmarks, so a drawing lands on
// what earlier ones left there. The kernel switch and the chosen output mode are global too, so a
// benchmark that depends on one sets it before its loop. The pixman sprite runs use the same
// generated sprites, positions and sizes as the toolkit runs they stand beside.
constexpr int kWidth = 320, kHeight = 200, kPixels = kWidth * kHeight;

struct Frames {
  // A map entry has 16 bits and the texture has 65536 pixels, so no entry by itself can point
  // outside the texture. A smaller texture would break that.
  std::vector<uint32_t> first, second, texture;
  std::vector<uint8_t> mask;
  std::vector<uint16_t> map, tunnel;
  // Room for 640 x 480 pixels of four bytes, plus 4096 bytes so that the start of the surface can
  // be moved forward. A larger output mode needs this raised first.
  std::vector<uint8_t> surfaceMemory;
  uint8_t* surface;  // 16 bytes past a page, as a large heap block lies
  Frames()
      : first(kPixels),
        second(kPixels),
        texture(65536),
        mask(kPixels),
        map(kPixels),
        tunnel(kPixels),
        surfaceMemory(640 * 480 * 4 + 4096) {
    surface =
        surfaceMemory.data() + (4096 - reinterpret_cast<uintptr_t>(surfaceMemory.data()) % 4096);
    // The seed is fixed and mt19937 is fully specified by the standard, so each run gets the same
    // data. The buffers draw on one generator in turn, so reordering or adding a fill changes the
    // ones after it.
    std::mt19937 random(1);
    for (auto& p : first) p = random() & 0x00FFFFFF;
    for (auto& p : second) p = random() & 0x00FFFFFF;
    for (auto& p : texture) p = random() & 0x00FFFFFF;
    for (auto& m : mask) m = static_cast<uint8_t>(random());
    for (int i = 0; i < kPixels; ++i) map[i] = static_cast<uint16_t>(random());
    // A tunnel: angle around the centre for u, inverse distance for v.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const double dx = x - 160.0, dy = y - 100.0;
        // atan2 gives -pi to pi, which becomes 0 to 1 and then 0 to 255, so u fits the low byte.
        // At x = 170, y = 100 the angle is 0 and u is 127.
        const auto u = static_cast<uint32_t>((std::atan2(dy, dx) / (2 * M_PI) + 0.5) * 255);
        // The + 1 keeps the centre, where the distance is 0, from dividing by zero; there v is
        // 4096 & 0xFF = 0. Ten pixels to the right, 4096 / 11 = 372 wraps to 116, and with u = 127
        // the entry is 116 << 8 | 127 = 29823.
        const auto v = static_cast<uint32_t>(4096.0 / (std::sqrt(dx * dx + dy * dy) + 1)) & 0xFF;
        tunnel[y * kWidth + x] = static_cast<uint16_t>(v << 8 | u);
      }
    }
    // Done in the constructor so that a drawing routine, whose arguments call frames(), finds the
    // tables built even when a filter picks one benchmark alone.
    orvik::InitTables();
  }
};
Frames& frames() {
  // Built on the first call and kept until the program ends, so pointers taken from it stay valid
  // as long as no vector in it is resized.
  static Frames f;
  return f;
}

// A round glow on black, like the parts' additive sprites.
struct Sprite {
  std::vector<uint32_t> pixels;
  // Holds a pointer into pixels, so a copied Sprite would still refer to the buffer of the one it
  // was copied from. Neither resize pixels nor copy a Sprite without setting this again.
  orvik::ImageRecord record;
  Sprite(int w, int h) : pixels(w * h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Measured from the pixel's middle as a fraction of the size, so the glow is symmetric and
        // becomes an ellipse when w and h differ.
        const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
        // Falls from 1 at the centre to 0 at half the size; the max keeps the corners, which lie
        // farther out, from going negative before the conversion to unsigned.
        const double v = std::max(0.0, 1.0 - 2.0 * std::sqrt(dx * dx + dy * dy));
        const auto c = static_cast<uint32_t>(v * 255);
        // Green is three quarters of red and blue is half, with the top byte left 0. In a 16 x 16
        // sprite, the pixel at 8, 8 has v of about 0.912, so c = 232 and the pixel is 0x00E8AE74.
        pixels[y * w + x] = c << 16 | (c * 3 / 4) << 8 | c / 2;
      }
    }
    record = {pixels.data(), static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
  }
};
Sprite& SpriteOf(int w, int h) {
  // The sprites are held by pointer so that the references handed out stay valid when the vector
  // grows. A size is generated once and then found again by the search below.
  static std::vector<std::unique_ptr<Sprite>> sprites;
  for (auto& s : sprites)
    if (s->record.width == w && s->record.height == h) return *s;
  sprites.push_back(std::make_unique<Sprite>(w, h));
  return *sprites.back();
}

// A sprite at the size of one of the demo's pictures; the point sprite is the one the
// parts draw scaled.
using veyrun::EntryId;
constexpr EntryId PointSprite = EntryId::TentacleSprite;
Sprite& EntrySprite(EntryId id) {
  return SpriteOf(veyrun::EntryOf(id).width, veyrun::EntryOf(id).height);
}

void Floor_Memcpy(benchmark::State& state) {
  Frames& f = frames();
  for (auto _ : state) {
    std::memcpy(f.first.data(), f.second.data(), orvik::WorkFrameBytes);
    // Makes the compiler assume that memory is read and changed here. Without it the repeated
    // identical copies could be dropped or merged.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Floor_Memcpy);

// The least a pass over a frame costs in this file's own vector width (the base one of the
// processor, as the plain and SSE2 paths have it), one operation per vector: each pixel
// read and written in place, and, as a cross-fade's traffic, two frames read and one written.
void Floor_InPlacePass(benchmark::State& state) {
  uint32_t* first = frames().first.data();
  Measure(state, [&] {
    // An XOR needs both the load and the store, and a second pass undoes the first, so the pixels
    // do not drift however many iterations run.
    for (int i = 0; i < kPixels; ++i) first[i] ^= 0x00010101;
  });
}
BENCHMARK(Floor_InPlacePass);

void Floor_TwoFramesIntoOne(benchmark::State& state) {
  // __restrict promises that the frames do not overlap, so the compiler can use vectors without
  // testing for it. Passing the same frame twice would break the promise.
  uint32_t* __restrict first = frames().first.data();
  const uint32_t* __restrict second = frames().second.data();
  Measure(state, [&] {
    for (int i = 0; i < kPixels; ++i) first[i] ^= second[i];
  });
}
BENCHMARK(Floor_TwoFramesIntoOne);

// ---- Whole frames ----

void ScaleFrame(benchmark::State& state) {
  int32_t level = 0;
  Measure(state, [&] {
    // With the argument set, the level goes 100, 101, 100 and so on, so two calls in a row never
    // share one and anything kept for just the previous level does not fit. Otherwise it stays at
    // 256.
    orvik::ScaleFrame(frames().first.data(), state.range(0) ? 100 + (level++ & 1) : 256);
  });
}
BENCHMARK(ScaleFrame)->Arg(0)->Arg(1)->ArgName("rebuild");

void BrightenFrame(benchmark::State& state) {
  Measure(state, [&] { orvik::BrightenFrame(frames().first.data(), 0); });
}
BENCHMARK(BrightenFrame);

void MaskFrame(benchmark::State& state) {
  orvik::useMmx = static_cast<int32_t>(state.range(0));
  Measure(state, [&] { orvik::MaskFrame(frames().first.data(), frames().mask.data()); });
  // The switch is global, and benchmarks that do not set it run with whatever it holds, so it goes
  // back to 0 here.
  orvik::useMmx = 0;
}
BENCHMARK(MaskFrame)->Arg(0)->Arg(1)->ArgName("mmx");

void CrossFadeFrames(benchmark::State& state) {
  Measure(state,
          [&] { orvik::CrossFadeFrames(frames().first.data(), frames().second.data(), 128); });
}
BENCHMARK(CrossFadeFrames);

// The map of a tunnel, as the parts use, and one of random entries (every read a cache miss
// of the first level).
void TextureLookup(benchmark::State& state) {
  const uint16_t* map = state.range(0) ? frames().map.data() : frames().tunnel.data();
  // Moves the lookup by one in both directions each call, so successive frames differ. Being a
  // byte, it wraps from 255 to 0 and repeats after 256 calls.
  uint8_t offset = 0;
  Measure(state, [&] {
    orvik::TextureLookup(frames().first.data(), map, frames().texture.data(), offset, offset);
    ++offset;
  });
}
BENCHMARK(TextureLookup)->ArgName("random")->Arg(0)->Arg(1);

void TextureLookupMasked(benchmark::State& state) {
  const uint16_t* map = state.range(0) ? frames().map.data() : frames().tunnel.data();
  uint8_t offset = 0;
  Measure(state, [&] {
    orvik::TextureLookupMasked(frames().first.data(), map, frames().texture.data(), offset, offset,
                               frames().mask.data());
    ++offset;
  });
}
BENCHMARK(TextureLookupMasked)->ArgName("random")->Arg(0)->Arg(1);

void CopyMaskedFrame(benchmark::State& state) {
  Measure(state, [&] {
    // The mask bytes are uniformly random, so 0 and 255 each turn up about once in 256 pixels. A
    // shortcut for fully clear or fully set runs would hardly ever apply to this data.
    orvik::CopyMaskedFrame(frames().first.data(), frames().second.data(), frames().mask.data());
  });
}
BENCHMARK(CopyMaskedFrame);

// A map of random bytes blurred into another, as the glow of the chains is.
void BlurByteMap(benchmark::State& state) {
  // Allocated before the timing starts, and separate from the mask because later benchmarks read
  // that too.
  std::vector<uint8_t> blurred(kPixels);
  Measure(state, [&] { orvik::BlurByteMap(blurred.data(), frames().mask.data(), 5); });
}
BENCHMARK(BlurByteMap);

// A byte map enlarged by 1/0.95 about a point, as the glow of the chains streams outward.
void ResampleByteMap(benchmark::State& state) {
  std::vector<uint8_t> enlarged(kPixels);
  std::vector<int32_t> columns(kWidth), rows(kHeight);
  // The source column for each output column, with 237 as the fixed point: 0 maps to 11 (11.85
  // cut), 237 to itself and 319 to 314. The rows work alike about 76, from 3 to 192, so the tables
  // stay inside the map.
  for (int x = 0; x < kWidth; ++x) columns[x] = static_cast<int32_t>((x - 237) * 0.95 + 237.0);
  for (int y = 0; y < kHeight; ++y) rows[y] = static_cast<int32_t>((y - 76) * 0.95 + 76.0);
  Measure(state, [&] {
    orvik::ResampleByteMap(enlarged.data(), frames().mask.data(), columns.data(), rows.data());
  });
}
BENCHMARK(ResampleByteMap);

// A masked layer of the tunnel's map mixed into a frame.
void CrossFadeLookup(benchmark::State& state) {
  uint8_t offset = 0;
  Measure(state, [&] {
    orvik::CrossFadeLookup(frames().first.data(), frames().tunnel.data(), frames().texture.data(),
                           offset, offset, frames().mask.data(), 128);
    ++offset;
  });
}
BENCHMARK(CrossFadeLookup);

void BlockCopy(benchmark::State& state) {
  orvik::useMmx = static_cast<int32_t>(state.range(0));
  Measure(state, [&] {
    // The same buffers and byte count as Floor_Memcpy, so the two times compare directly.
    orvik::BlockCopy(frames().first.data(), frames().second.data(), orvik::WorkFrameBytes);
  });
  orvik::useMmx = 0;
}
BENCHMARK(BlockCopy)->Arg(0)->Arg(1)->ArgName("mmx");

// ---- Presentation: every output mode of the demo's frame ----

void WriteFrame(benchmark::State& state) {
  const auto mode = static_cast<uint32_t>(state.range(0));
  // Must come first, because the pitch below is worked out from displayFormats, which describes
  // the mode looked up here.
  orvik::LookUpOutputMode(mode);
  // Bits are rounded up to whole bytes, so 15 and 16 bits both give 2. A 640-pixel row at 24 bits
  // takes 640 * 3 = 1920 bytes.
  const uint32_t pitch =
      orvik::displayFormats.outputWidth * ((orvik::displayFormats.outputBits + 7) / 8);
  // The third argument picks the green mask: 0x03E0 is the five-bit green of a 555 pixel, 0x07E0
  // the six-bit green of a 565 one. The choice is made once, outside the timed loop.
  orvik::ChoosePresentation(1, mode, pitch, state.range(2) ? 0x03E0 : 0x07E0,
                            static_cast<int32_t>(state.range(1)));
  for (auto _ : state) {
    orvik::WriteFrame(frames().surface, frames().first.data());
    benchmark::ClobberMemory();
  }
}
// 23 runs: modes 2 to 16 plain, modes 11 to 16 interlaced, and modes 2 and 14 with the 555 green
// mask.
BENCHMARK(WriteFrame)
    ->ArgNames({"mode", "interlaced", "555"})
    ->ArgsProduct({benchmark::CreateDenseRange(2, 16, 1), {0}, {0}})
    ->ArgsProduct({{11, 12, 13, 14, 15, 16}, {1}, {0}})
    ->Args({2, 0, 1})
    ->Args({14, 0, 1});

// ---- Pixels, lines and sprites ----

// One row of 320 pixels, one call each.
void PutPixelRow(benchmark::State& state) {
  for (auto _ : state) {
    // The reported time is for all 320 calls; divide by 320 for one pixel.
    for (int32_t x = 0; x < kWidth; ++x) orvik::PutPixel(frames().first.data(), x, 50, 0x00112233);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PutPixelRow);

void AddPixelRow(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t x = 0; x < kWidth; ++x) orvik::AddPixel(frames().first.data(), x, 50, 0x000F0F0F);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddPixelRow);

void DrawAddLine(benchmark::State& state) {
  for (auto _ : state) {
    orvik::DrawAddLine(frames().first.data(), 10, 20, 300, 180);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawAddLine);

// The edges of a small mesh: 250 lines of up to 12 pixels in every direction.
void DrawAddLineShort(benchmark::State& state) {
  static const std::vector<int32_t> ends = [] {
    std::mt19937 random(7);
    std::vector<int32_t> e;
    for (int i = 0; i < 250; ++i) {
      // Starts lie in 20 to 299 by 20 to 179, and the ends at most 12 away, so 8 to 311 by 8 to
      // 191. No line leaves the frame, and clipping plays no part. Both offsets can be 0, which
      // makes the end equal to the start.
      const int32_t x = 20 + random() % 280, y = 20 + random() % 160;
      e.insert(e.end(), {x, y, x + int32_t(random() % 25) - 12, y + int32_t(random() % 25) - 12});
    }
    return e;
  }();
  for (auto _ : state) {
    for (size_t i = 0; i < ends.size(); i += 4)
      orvik::DrawAddLine(frames().first.data(), ends[i], ends[i + 1], ends[i + 2], ends[i + 3]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawAddLineShort);

// A flat triangle's 150 rows, from a point to 200 pixels wide.
void FillFlatRows(benchmark::State& state) {
  for (auto _ : state) {
    // The edges part by 0.67 a row each. After 149 steps, on row 169, they stand near 60.2 and
    // 259.8, still inside the frame.
    orvik::FillFlatRows(frames().first.data(), 20, 169, 1, 160.0f, 160.0f, -0.67f, 0.67f, 0x6BB0C7);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FillFlatRows);

// A whole frame of rows, each three keyed layer rows stacked over white (random pixels,
// one in three the key colour), flashed or not.
void StackKeyedRow(benchmark::State& state) {
  static const std::vector<uint32_t> layers = [] {
    std::mt19937 random(8);
    std::vector<uint32_t> p(3 * kWidth);
    // With a third of each layer keyed, about one pixel in 27 is keyed in all three and leaves the
    // white underneath showing.
    for (auto& v : p) v = random() % 3 == 0 ? 0x00FF00FF : random() & 0x00FFFFFF;
    return p;
  }();
  const uint32_t* rows[3] = {layers.data(), layers.data() + kWidth, layers.data() + 2 * kWidth};
  const auto amount = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y)
      orvik::StackKeyedRow(frames().first.data() + y * kWidth, rows, 3, 0xFFFFFFFF, amount);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(StackKeyedRow)->ArgName("flash")->Arg(0)->Arg(64);

// The sprite sizes the parts draw.
void SpriteArgs(benchmark::internal::Benchmark* b) {
  // Apply calls this while the benchmarks are being registered, before main, so EntryOf has to
  // work that early. The sizes become arguments, and each benchmark finds its sprite by them.
  b->ArgNames({"w", "h"});
  for (EntryId id :
       {EntryId::TentacleSprite, EntryId::Spinner, EntryId::Flower1, EntryId::Particle})
    b->Args({veyrun::EntryOf(id).width, veyrun::EntryOf(id).height});
}

void AddSprite(benchmark::State& state) {
  const Sprite& s = SpriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    orvik::AddSprite(frames().first.data(), s.record, 100, 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddSprite)->Apply(SpriteArgs);

void AddSpriteClipped(benchmark::State& state) {
  const Sprite& s = SpriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // The same sprites and position as AddSprite, so the difference between the two times is what
    // the clipped routine costs extra.
    orvik::AddSpriteClipped(frames().first.data(), s.record, 100, 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddSpriteClipped)->Apply(SpriteArgs);

void AddSpriteLevel(benchmark::State& state) {
  const Sprite& s = SpriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    orvik::AddSpriteLevel(frames().first.data(), s.record, 100, 60, 200);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddSpriteLevel)->Apply(SpriteArgs);

void BlendSprite(benchmark::State& state) {
  const Sprite& s = SpriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    orvik::BlendSprite(frames().first.data(), s.record, 100, 60, 200);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BlendSprite)->Apply(SpriteArgs);

// The point sprite drawn at 16, 48 and 96 pixels square.
void AddSpriteScaled(benchmark::State& state) {
  const Sprite& s = EntrySprite(PointSprite);
  const auto size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    orvik::AddSpriteScaled(frames().first.data(), s.record, 100, 60, size, size);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddSpriteScaled)->ArgName("size")->Arg(16)->Arg(48)->Arg(96);

void AddSpriteScaledLevel(benchmark::State& state) {
  const Sprite& s = EntrySprite(PointSprite);
  const auto size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    orvik::AddSpriteScaledLevel(frames().first.data(), s.record, 100, 60, size, size, 200);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddSpriteScaledLevel)->ArgName("size")->Arg(16)->Arg(48)->Arg(96);

// The spinning sprite at several angles, at its own size.
void AddSpriteRotated(benchmark::State& state) {
  const Sprite& s = EntrySprite(EntryId::Spinner);
  // A turn has 256 steps, as the pixman counterpart also reckons: 64 is a quarter turn, 32 is 45
  // degrees and 100 about 141.
  const auto angle = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    orvik::AddSpriteRotated(frames().first.data(), s.record, 160, 100, angle, 1.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddSpriteRotated)->ArgName("angle")->Arg(0)->Arg(16)->Arg(32)->Arg(64)->Arg(100);

// ---- pixman ----

pixman_image_t* Wrap(pixman_format_code_t format, int w, int h, void* bits, int stride) {
  // pixman works on the caller's memory and does not copy it, so bits must outlive the image, and
  // unref frees the image but not the pixels. The stride is in bytes and must be a multiple of 4.
  return pixman_image_create_bits(format, w, h, static_cast<uint32_t*>(bits), stride);
}

void Pixman_AddSprite(benchmark::State& state) {
  Sprite& s = SpriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  pixman_image_t* src =
      Wrap(PIXMAN_a8r8g8b8, s.record.width, s.record.height, s.pixels.data(), s.record.width * 4);
  pixman_image_t* dst = Wrap(PIXMAN_a8r8g8b8, kWidth, kHeight, frames().first.data(), kWidth * 4);
  for (auto _ : state) {
    // ADD does not weigh the source by its own alpha, so the sprite's zero top byte does not hide
    // it. The zeros are the source and mask origins; 100, 60 is the place in the frame.
    pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, 100, 60, s.record.width,
                             s.record.height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
BENCHMARK(Pixman_AddSprite)->Apply(SpriteArgs);

// The level as a solid alpha mask: source IN level, added.
void Pixman_AddSpriteLevel(benchmark::State& state) {
  Sprite& s = SpriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  pixman_image_t* src =
      Wrap(PIXMAN_a8r8g8b8, s.record.width, s.record.height, s.pixels.data(), s.record.width * 4);
  pixman_image_t* dst = Wrap(PIXMAN_a8r8g8b8, kWidth, kHeight, frames().first.data(), kWidth * 4);
  // pixman colours have 16 bits a channel; times 257 repeats the byte, so 200 (0xC8) becomes
  // 0xC8C8 and 255 would become 65535. Just the alpha matters in a mask like this one.
  const pixman_color_t level = {0, 0, 0, 200 * 257};
  pixman_image_t* mask = pixman_image_create_solid_fill(&level);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_ADD, src, mask, dst, 0, 0, 0, 0, 100, 60, s.record.width,
                             s.record.height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
BENCHMARK(Pixman_AddSpriteLevel)->Apply(SpriteArgs);

// Opacity as a solid alpha mask over the frame.
void Pixman_BlendSprite(benchmark::State& state) {
  Sprite& s = SpriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // A copy, because the cached sprite is shared and its top byte must stay 0. OVER needs full
  // alpha here: with alpha 0 it would add the sprite to the frame and not replace any of it.
  // Masked at 200, the result is about 200/255 sprite and 55/255 frame.
  std::vector<uint32_t> opaque(s.pixels);
  for (auto& p : opaque) p |= 0xFF000000;
  pixman_image_t* src =
      Wrap(PIXMAN_a8r8g8b8, s.record.width, s.record.height, opaque.data(), s.record.width * 4);
  pixman_image_t* dst = Wrap(PIXMAN_x8r8g8b8, kWidth, kHeight, frames().first.data(), kWidth * 4);
  const pixman_color_t level = {0, 0, 0, 200 * 257};
  pixman_image_t* mask = pixman_image_create_solid_fill(&level);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 100, 60, s.record.width,
                             s.record.height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
BENCHMARK(Pixman_BlendSprite)->Apply(SpriteArgs);

// A nearest-filtered transform of the sprite, added to the frame over the given box.
void PixmanTransformedAdd(benchmark::State& state, const Sprite& s,
                          const pixman_f_transform& transform, int x, int y, int w, int h,
                          const pixman_color_t* level) {
  pixman_image_t* src = Wrap(PIXMAN_a8r8g8b8, s.record.width, s.record.height,
                             const_cast<uint32_t*>(s.pixels.data()), s.record.width * 4);
  pixman_image_t* dst = Wrap(PIXMAN_a8r8g8b8, kWidth, kHeight, frames().first.data(), kWidth * 4);
  pixman_transform_t fixed;
  pixman_transform_from_pixman_f_transform(&fixed, &transform);
  // The transform leads from a destination pixel back to the sprite, the reverse of how the sprite
  // appears to move or grow.
  pixman_image_set_transform(src, &fixed);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  // A null level means no mask at all, so the unscaled add does not pay for one.
  pixman_image_t* mask = level ? pixman_image_create_solid_fill(level) : nullptr;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_ADD, src, mask, dst, 0, 0, 0, 0, x, y, w, h);
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

void Pixman_AddSpriteScaled(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  pixman_f_transform t;
  const Sprite& s = EntrySprite(PointSprite);
  // Source size over drawn size, because the mapping runs backwards: a 32-pixel sprite drawn at 16
  // would step 2 source pixels for each pixel drawn.
  pixman_f_transform_init_scale(&t, s.record.width / double(size), s.record.height / double(size));
  PixmanTransformedAdd(state, s, t, 100, 60, size, size, nullptr);
}
BENCHMARK(Pixman_AddSpriteScaled)->ArgName("size")->Arg(16)->Arg(48)->Arg(96);

void Pixman_AddSpriteScaledLevel(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  pixman_f_transform t;
  const Sprite& s = EntrySprite(PointSprite);
  pixman_f_transform_init_scale(&t, s.record.width / double(size), s.record.height / double(size));
  const pixman_color_t level = {0, 0, 0, 200 * 257};
  PixmanTransformedAdd(state, s, t, 100, 60, size, size, &level);
}
BENCHMARK(Pixman_AddSpriteScaledLevel)->ArgName("size")->Arg(16)->Arg(48)->Arg(96);

void Pixman_AddSpriteRotated(benchmark::State& state) {
  const Sprite& s = EntrySprite(EntryId::Spinner);
  const double side = s.record.width;
  const double a = state.range(0) * 2 * M_PI / 256;
  // The bounding square of the turned sprite, with 2 pixels to spare for the cut fraction. A side
  // of 64 at 45 degrees needs 90.5, so the box is 92. The width serves as the side, so the sprite
  // has to be square.
  const int box = static_cast<int>(side * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)))) + 2;
  // Box pixel -> sprite pixel: about the box centre, turned, onto the sprite centre.
  pixman_f_transform t;
  // Each further call applies its step after the earlier ones, so the order matters: turning
  // before this shift would swing the sprite about the box corner. With a side of 64 and a box of
  // 92, the centre 46, 46 goes to 0, 0 and then to 32, 32.
  pixman_f_transform_init_translate(&t, -box / 2.0, -box / 2.0);
  pixman_f_transform_rotate(&t, nullptr, std::cos(a), std::sin(a));
  pixman_f_transform_translate(&t, nullptr, side / 2.0, side / 2.0);
  // Centres the box on 160, 100, where AddSpriteRotated draws. Box pixels that map outside the
  // sprite read as transparent, as pixman images do not repeat by default, and so add nothing.
  PixmanTransformedAdd(state, s, t, 160 - box / 2, 100 - box / 2, box, box, nullptr);
}
BENCHMARK(Pixman_AddSpriteRotated)->ArgName("angle")->Arg(0)->Arg(16)->Arg(32)->Arg(64)->Arg(100);

// The frame IN an a8 mask.
void Pixman_MaskFrame(benchmark::State& state) {
  pixman_image_t* mask = Wrap(PIXMAN_a8, kWidth, kHeight, frames().mask.data(), kWidth);
  pixman_image_t* dst = Wrap(PIXMAN_a8r8g8b8, kWidth, kHeight, frames().first.data(), kWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_IN, mask, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
  pixman_image_unref(dst);
}
BENCHMARK(Pixman_MaskFrame);

// Conversion of the frame into a surface of the mode's format, doubled by a 2x transform.
void Pixman_WriteFrame(benchmark::State& state) {
  const auto mode = static_cast<uint32_t>(state.range(0));
  orvik::LookUpOutputMode(mode);
  const uint32_t bytes = (orvik::displayFormats.outputBits + 7) / 8;
  const pixman_format_code_t format = bytes == 2   ? PIXMAN_r5g6b5
                                      : bytes == 3 ? PIXMAN_r8g8b8
                                                   : PIXMAN_x8r8g8b8;
  // Rounds the row up to a multiple of 4 bytes, as pixman requires of a stride: 1920 stays and
  // 1921 would become 1924.
  const int pitch = static_cast<int>((orvik::displayFormats.outputWidth * bytes + 3) / 4 * 4);
  pixman_image_t* src = Wrap(PIXMAN_x8r8g8b8, kWidth, kHeight, frames().first.data(), kWidth * 4);
  pixman_image_t* dst =
      Wrap(format, static_cast<int>(orvik::displayFormats.outputWidth),
           static_cast<int>(orvik::displayFormats.outputHeight), frames().surface, pitch);
  const bool doubled = orvik::displayFormats.outputWidth == 640;
  if (doubled) {
    pixman_f_transform t;
    // Halves destination coordinates to find the source: the middles of pixels 0 and 1, 0.5 and
    // 1.5, go to 0.25 and 0.75, both in source pixel 0, so each pixel is drawn twice across and
    // twice down.
    pixman_f_transform_init_scale(&t, 0.5, 0.5);
    pixman_transform_t fixed;
    pixman_transform_from_pixman_f_transform(&fixed, &t);
    pixman_image_set_transform(src, &fixed);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  // Twice the frame is 640 x 400, written from the top, so on a 480-row surface the last 80 rows
  // are not touched.
  const int w = doubled ? 640 : kWidth, h = doubled ? 400 : kHeight;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
BENCHMARK(Pixman_WriteFrame)->ArgName("mode")->DenseRange(2, 16, 1);

}  // namespace

BENCHMARK_MAIN();
