// Each set of vector kernels this processor can run, against plain reference loops. The
// routine tests see only the set the toolkit picks; these cover the others too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "gfx_fixtures.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

namespace {

using namespace gfxtest;

struct KernelSet {
  const char* name;
  const orvik::VectorKernels* kernels;
};

// Collects the sets to test. A getter that returns null adds nothing, so the loops over the result
// never follow a null table.
std::vector<KernelSet> AvailableSets() {
  std::vector<KernelSet> sets;
  if (orvik::BaseKernels() != nullptr) sets.push_back({"base", orvik::BaseKernels()});
#if defined(__x86_64__) || defined(__i386__)
  // The processor is asked at run time, because AVX2 instructions raise an illegal instruction
  // fault on one that lacks them. The feature names of this built-in depend on the target, hence
  // the x86 condition around it.
  if (__builtin_cpu_supports("avx2") && orvik::Avx2Kernels() != nullptr)
    sets.push_back({"avx2", orvik::Avx2Kernels()});
#endif
  return sets;
}

// Scales the three colour bytes of p by level / 256, rounding down, and either keeps the top byte
// or clears it. Levels up to 256 need no clamping: 255 x 256 / 256 is still 255. At level 99 a
// channel of 200 becomes 19800 / 256 = 77.
uint32_t Scaled(uint32_t p, uint32_t level, bool top) {
  uint32_t r = top ? p & 0xFF000000 : 0;
  for (int shift = 0; shift < 24; shift += 8) r |= (Channel(p, shift) * level / 256) << shift;
  return r;
}

// All four bytes of a times level / 256 plus those of b times (255 - level) / 256.
uint32_t CrossFaded(uint32_t a, uint32_t b, uint32_t level) {
  // The shifted bytes can be joined with OR because no sum outgrows its byte. Two channels of 255
  // at level 77 give 76 + 177 = 253, and at any level from 0 to 255 the sum is at most 254.
  uint32_t r = 0;
  for (int shift = 0; shift < 32; shift += 8)
    r |= (Channel(a, shift) * level / 256 + Channel(b, shift) * (255 - level) / 256) << shift;
  return r;
}

TEST(VectorKernels, MatchPlainLoops) {
  std::mt19937 random(30);
  for (const KernelSet& set : AvailableSets()) {
    SCOPED_TRACE(set.name);
    const orvik::VectorKernels& k = *set.kernels;
    const std::vector<uint32_t> a = RandomPixels(random, kPixels),
                                b = RandomPixels(random, kPixels);
    std::vector<uint8_t> mask(kPixels);
    for (auto& m : mask) m = static_cast<uint8_t>(random());

    for (uint16_t level : {0, 1, 99, 255, 256}) {
      std::vector<uint32_t> frame = a;
      k.scaleFrame(frame.data(), level);
      for (int i = 0; i < kPixels; ++i) ASSERT_EQ(frame[i], Scaled(a[i], level, true)) << level;
    }
    std::vector<uint32_t> frame;
    for (auto maskFrame : {k.maskFrame, k.maskFramePlain}) {
      frame = a;
      maskFrame(frame.data(), mask.data());
      for (int i = 0; i < kPixels; ++i) ASSERT_EQ(frame[i], Scaled(a[i], mask[i], false));
    }
    k.copyMasked(frame.data(), a.data(), mask.data());
    for (int i = 0; i < kPixels; ++i) ASSERT_EQ(frame[i], Scaled(a[i], mask[i], false));
    // The plain masked copy, which the scalar path is built from, alike.
    orvik::CopyMaskedPlain(frame.data(), a.data(), mask.data());
    for (int i = 0; i < kPixels; ++i) ASSERT_EQ(frame[i], Scaled(a[i], mask[i], false));
    frame = a;
    k.brightenFrame(frame.data(), 0x373737);
    for (int i = 0; i < kPixels; ++i)
      ASSERT_EQ(frame[i], (a[i] & 0xFF000000) | AddSat(a[i], 0x373737));
    const std::vector<uint32_t> texture = RandomPixels(random, 65536);
    std::vector<uint16_t> map(kPixels);
    for (auto& e : map) e = static_cast<uint16_t>(random());
    // Offsets that carry out of the low seven bits of each byte, of the whole byte, or both.
    // The masked lookup gives what the lookup and then the mask give, and the mixed one
    // what a cross-fade of the frame with that gives.
    std::vector<uint32_t> masked(kPixels), mixed(kPixels);
    for (int offsets : {0x0000, 0x0101, 0xFFFF, 0x80C3}) {
      k.textureLookup(frame.data(), map.data(), texture.data(), offsets & 0xFF, offsets >> 8);
      k.textureLookupMasked(masked.data(), map.data(), texture.data(), offsets & 0xFF, offsets >> 8,
                            mask.data());
      const auto level = static_cast<uint16_t>(offsets % 256);
      mixed = a;
      k.crossFadeLookup(mixed.data(), map.data(), texture.data(), offsets & 0xFF, offsets >> 8,
                        mask.data(), level);
      for (int i = 0; i < kPixels; ++i) {
        // The high bytes are added on their own, so a carry out of the low byte cannot change the
        // row. With map entry 0x12F0 and offsets 0x80C3, u is 0x1B3 cut to 0xB3 and v is 0x12 +
        // 0x80 = 0x92.
        const int u = (map[i] + offsets) & 0xFF, v = ((map[i] >> 8) + (offsets >> 8)) & 0xFF;
        ASSERT_EQ(frame[i], texture[v * 256 + u]) << std::hex << offsets;
        ASSERT_EQ(masked[i], Scaled(frame[i], mask[i], false)) << std::hex << offsets;
        ASSERT_EQ(mixed[i], CrossFaded(a[i], masked[i], level)) << std::hex << offsets;
      }
    }
    for (uint16_t level : {0, 77, 255}) {
      frame = a;
      k.crossFade(frame.data(), b.data(), level);
      for (int i = 0; i < kPixels; ++i) ASSERT_EQ(frame[i], CrossFaded(a[i], b[i], level)) << level;
    }
  }
}

TEST(VectorKernels, ByteMapBlurKeepsTheBorder) {
  std::mt19937 random(34);
  // Runs of 255 reach the largest sums; the rest is random.
  std::vector<uint8_t> source(kPixels);
  for (auto& b : source) b = random() % 3 == 0 ? 255 : static_cast<uint8_t>(random());
  // The plain loop as well: the scalar path is built from it.
  std::vector<std::pair<const char*, void (*)(uint8_t*, const uint8_t*, uint8_t)>> blurs = {
      {"plain", [](uint8_t* map, const uint8_t* from, uint8_t dim) {
         orvik::BlurBytesPlain(map, from, dim);
       }}};
  for (const KernelSet& set : AvailableSets()) blurs.emplace_back(set.name, set.kernels->blurBytes);
  for (const auto& [name, blur] : blurs) {
    SCOPED_TRACE(name);
    for (uint8_t dim : {0, 5, 255}) {
      // The fill value 0xAB marks bytes that the blur must leave alone; the outermost rows and
      // columns are expected to still hold it.
      std::vector<uint8_t> map(kPixels, 0xAB);
      blur(map.data(), source.data(), dim);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          int expected = 0xAB;
          if (x > 0 && x < kWidth - 1 && y > 0 && y < kHeight - 1) {
            // Starting at minus the centre cancels it when the 3 by 3 loop adds it, which leaves
            // the eight neighbours. Eight times 255 is 2040, more than a byte holds, and 2040 >> 3
            // is 255 again; dim is then taken off and the result held at 0. Eight neighbours of
            // 100 with dim 5 give 95, and dim 255 gives 0 everywhere inside the border.
            int sum = -source[y * kWidth + x];
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) sum += source[(y + dy) * kWidth + x + dx];
            expected = std::max((sum >> 3) - dim, 0);
          }
          ASSERT_EQ(map[y * kWidth + x], expected) << x << "," << y << " dim " << int(dim);
        }
      }
    }
  }
}

TEST(VectorKernels, ByteMapResamplingByAnyTables) {
  std::mt19937 random(35);
  std::vector<uint8_t> source(kPixels);
  for (auto& b : source) b = static_cast<uint8_t>(random());
  // An enlargement about a point, which repeats a column now and then; the identity; a
  // mirror; columns that jump about; and a reduction, which skips columns.
  std::vector<std::vector<int32_t>> columnTables(5, std::vector<int32_t>(kWidth));
  for (int x = 0; x < kWidth; ++x) {
    // The check reads the source without clipping, so table entries have to stay within 0 to 319.
    // This table runs from 11 at x = 0 to 314 at x = 319, with column 237 as its fixed point, and
    // the last one runs from 80 to 319.
    columnTables[0][x] = static_cast<int32_t>((x - 237) * 0.95 + 237.0);
    columnTables[1][x] = x;
    columnTables[2][x] = kWidth - 1 - x;
    columnTables[3][x] = static_cast<int32_t>(random() % kWidth);
    columnTables[4][x] = x * 3 / 4 + 80;
  }
  std::vector<int32_t> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) rows[y] = static_cast<int32_t>((y - 76) * 0.95 + 76.0);
  // Row 7 would otherwise be 10. Sending it to row 199 breaks the rising order of the table and
  // puts a read in the last row of the source, where the buffer ends.
  rows[7] = kHeight - 1;
  std::vector<
      std::pair<const char*, void (*)(uint8_t*, const uint8_t*, const int32_t*, const int32_t*)>>
      resamplings = {{"plain", [](uint8_t* target, const uint8_t* from, const int32_t* columns,
                                  const int32_t* rowTable) {
                        orvik::ResampleBytesPlain(target, from, columns, rowTable);
                      }}};
  for (const KernelSet& set : AvailableSets())
    resamplings.emplace_back(set.name, set.kernels->resampleBytes);
  for (const auto& [name, resample] : resamplings) {
    SCOPED_TRACE(name);
    for (size_t t = 0; t < columnTables.size(); ++t) {
      std::vector<uint8_t> target(kPixels);
      resample(target.data(), source.data(), columnTables[t].data(), rows.data());
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          ASSERT_EQ(target[y * kWidth + x], source[rows[y] * kWidth + columnTables[t][x]])
              << x << "," << y << " table " << t;
        }
      }
    }
  }
}

TEST(VectorKernels, SpriteAreasOfEveryWidth) {
  std::mt19937 random(31);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels);
  for (const KernelSet& set : AvailableSets()) {
    SCOPED_TRACE(set.name);
    const orvik::VectorKernels& k = *set.kernels;
    // Widths from 1 to 40 leave every possible remainder after groups of 4, 8 or 16 pixels, so
    // left-over columns are tested both alone and after full groups.
    for (int width = 1; width <= 40; ++width) {
      const Sprite s = RandomSprite(random, width, 3);
      const uint16_t level = static_cast<uint16_t>(random() % 256);
      std::vector<uint32_t> added = background, levelled = background, blended = background,
                            blackFirst = background;
      k.addArea(added.data() + 5, s.pixels.data(), width, width, 3);
      k.addAreaLevel(levelled.data() + 5, s.pixels.data(), width, width, 3, level);
      k.addAreaLevelBlackFirst(blackFirst.data() + 5, s.pixels.data(), width, width, 3, level);
      k.blendArea(blended.data() + 5, s.pixels.data(), width, width, 3, level);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < width; ++c) {
          const int at = r * kWidth + 5 + c;
          // q is the sprite pixel after scaling, which two kernels treat differently. For p =
          // 0x00010101 at level 100, q is 0: addAreaLevel goes by q and leaves the background
          // whole, while addAreaLevelBlackFirst goes by p and still writes, which keeps the
          // colours but replaces the background's random top byte with 0.
          const uint32_t p = s.At(c, r), d = background[at], q = Scaled(p, level, true);
          ASSERT_EQ(added[at], p == 0 ? d : (p & 0xFF000000) | AddSat(d, p)) << width;
          ASSERT_EQ(levelled[at], q == 0 ? d : (q & 0xFF000000) | AddSat(d, q)) << width;
          ASSERT_EQ(blackFirst[at], p == 0 ? d : (q & 0xFF000000) | AddSat(d, q)) << width;
          // Both terms are rounded down with weights that add up to 255, so the plain addition
          // cannot carry from one channel into the next. Black is blended like other colours here;
          // only the key 0x00FF00FF leaves the background.
          const uint32_t mix =
              (p & 0xFF000000) | (Scaled(p, level, false) + Scaled(d, 255 - level, false));
          ASSERT_EQ(blended[at], p == 0x00FF00FF ? d : mix) << width;
        }
        EXPECT_EQ(added[r * kWidth + 5 + width], background[r * kWidth + 5 + width]);
      }
    }
  }
}

// Every set and the plain loop: from no layer to three over the backdrop, each layer often
// the key colour, brightened or not; top bytes of layers and backdrop show through.
TEST(VectorKernels, KeyedLayerRows) {
  std::mt19937 random(34);
  std::vector<std::vector<uint32_t>> layers;
  for (int k = 0; k < 3; ++k) {
    std::vector<uint32_t>& layer = layers.emplace_back(RandomPixels(random, kWidth));
    for (auto& p : layer) p = random() % 3 == 0 ? 0x00FF00FF : p;
  }
  const uint32_t* rows[3] = {layers[0].data(), layers[1].data(), layers[2].data()};
  using Stack = void (*)(uint32_t*, const uint32_t* const*, int32_t, uint32_t, uint32_t);
  std::vector<std::pair<const char*, Stack>> stacks = {{"plain", orvik::StackKeyedRowPlain}};
  for (const KernelSet& set : AvailableSets())
    stacks.push_back({set.name, set.kernels->stackKeyedRow});
  for (const auto& [name, stack] : stacks) {
    SCOPED_TRACE(name);
    for (int32_t count = 0; count <= 3; ++count) {
      for (uint32_t grey : {0u, 0x101010u, 0xF0F0F0u}) {
        // The old content of the row must not show through: even with count 0 each pixel becomes
        // the backdrop plus grey.
        std::vector<uint32_t> row(kWidth, 0x12345678);
        stack(row.data(), rows, count, 0xC0FFFFFF, grey);
        for (int x = 0; x < kWidth; ++x) {
          uint32_t p = 0xC0FFFFFF;
          // Layers are laid on in index order, so the last one whose pixel is not the key wins.
          // The comparison covers all 32 bits; a pixel such as 0x01FF00FF is an ordinary colour.
          for (int k = 0; k < count; ++k) p = rows[k][x] == 0x00FF00FF ? p : rows[k][x];
          ASSERT_EQ(row[x], (p & 0xFF000000) | AddSat(p, grey)) << count << " " << grey << " " << x;
        }
      }
    }
  }
}

TEST(VectorKernels, ScaledRowsAndRotatedRuns) {
  std::mt19937 random(33);
  const std::vector<uint32_t> background = RandomPixels(random, kPixels);
  const Sprite s = RandomSprite(random, 16, 16);
  for (const KernelSet& set : AvailableSets()) {
    SCOPED_TRACE(set.name);
    const orvik::VectorKernels& k = *set.kernels;
    for (int32_t columns = 1; columns <= 30; ++columns) {
      std::vector<int32_t> sourceColumns(columns);
      for (auto& c : sourceColumns) c = static_cast<int32_t>(random() % 16);
      for (int32_t level : {-1, 0, 140}) {
        std::vector<uint32_t> frame = background;
        k.addScaled({frame.data() + 7, s.pixels.data(), 16, sourceColumns.data(), columns, 2, 5,
                     300, level});
        for (int j = 2; j < 5; ++j) {
          for (int i = 0; i < columns; ++i) {
            const int at = (j - 2) * kWidth + 7 + i;
            // Rows advance in steps of 300 / 256, so rows 2, 3 and 4 read source rows 600 >> 8 =
            // 2, 900 >> 8 = 3 and 1200 >> 8 = 4, and row 2 goes to the first line of the target.
            // Whether a pixel is skipped depends on raw, so one that scales to black is still
            // written. A negative level means no scaling.
            const uint32_t raw = s.At(sourceColumns[i], (j * 300) >> 8);
            const uint32_t p = level < 0 ? raw : Scaled(raw, level, true);
            ASSERT_EQ(frame[at],
                      raw == 0 ? background[at] : (p & 0xFF000000) | AddSat(background[at], p))
                << columns << " " << level;
          }
        }
      }
      std::vector<uint32_t> frame = background;
      // Positions are 16.16 fixed point. Thirty steps of less than 20000 move less than 9.2
      // texels, so u, starting between 1 and 2, ends below 12, and v, starting at 15 or above,
      // stays over 5; both remain inside the 16 by 16 sprite.
      const uint32_t u = (1 << 16) + random() % 65536, v = (15u << 16) + random() % 65536;
      const uint32_t pu = random() % 20000,
                     pv = static_cast<uint32_t>(-static_cast<int32_t>(random() % 20000));
      k.addRotatedRun(frame.data() + 11, s.pixels.data(), 16, u, v, pu, pv, columns);
      for (int i = 0; i < columns; ++i) {
        // The step is taken before the fetch, so the first pixel is read at u + pu. With u =
        // 0x18000 and pu = 0x4000 the first two pixels come from columns 1 and 2.
        const uint32_t su = (u + (i + 1) * pu) >> 16, sv = (v + (i + 1) * pv) >> 16;
        const uint32_t p = s.At(su, sv), d = background[11 + i];
        ASSERT_EQ(frame[11 + i], p == 0 ? d : (p & 0xFF000000) | AddSat(d, p))
            << columns << " " << i;
      }
    }
  }
}

TEST(VectorKernels, PresentationRowsAndCopies) {
  std::mt19937 random(32);
  const std::vector<uint32_t> row = RandomPixels(random, 512);
  for (const KernelSet& set : AvailableSets()) {
    SCOPED_TRACE(set.name);
    const orvik::VectorKernels& k = *set.kernels;
    // Lines at every alignment that whole pixels allow, and some that they do not.
    for (const auto& [width, offset] : {std::pair{1u, 0u},
                                        {7u, 2u},
                                        {9u, 4u},
                                        {320u, 0u},
                                        {320u, 2u},
                                        {320u, 4u},
                                        {320u, 8u},
                                        {320u, 16u},
                                        {320u, 3u},
                                        {511u, 12u}}) {
      for (int doubled = 0; doubled < 2; ++doubled) {
        const uint32_t copies = doubled ? 2 : 1;
        for (int is555 = 0; is555 < 2; ++is555) {
          // Both buffers start out as 0xCD and are compared in full, so a write past the converted
          // pixels is noticed too.
          std::vector<uint8_t> line(2 * 512 * 4 + 16, 0xCD), expected = line;
          for (uint32_t x = 0; x < width; ++x) {
            uint16_t q = orvik::To565(row[x]);
            if (is555) q = orvik::To555(q);
            for (uint32_t c = 0; c < copies; ++c)
              std::memcpy(&expected[(x * copies + c) * 2], &q, 2);
          }
          std::vector<uint8_t> below = line;
          // The doubled entries repeat each pixel across and also fill a second line; the single
          // ones are given null for that line.
          k.convert16[is555][doubled](line.data(), doubled ? below.data() : nullptr, row.data(),
                                      width);
          ASSERT_EQ(line, expected) << width << " 555 " << is555 << " doubled " << doubled;
          if (doubled) {
            ASSERT_EQ(below, expected) << width << " 555 " << is555;
          }
        }
        // A null entry means the set offers no such routine, and the check is passed over.
        if (k.pack24[doubled] != nullptr) {
          std::vector<uint8_t> line(2 * 512 * 3 + 16, 0xCD), expected = line;
          for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t c = 0; c < copies; ++c)
              std::memcpy(&expected[(x * copies + c) * 3], &row[x], 3);
          }
          std::vector<uint8_t> below = line;
          k.pack24[doubled](line.data() + offset, doubled ? below.data() + offset : nullptr,
                            row.data(), width);
          // The expected pixels were laid out from byte 0. Putting offset bytes of 0xCD in front
          // moves them into place, and the resize cuts the same number off the end.
          expected.insert(expected.begin(), offset, 0xCD);
          expected.resize(line.size());
          ASSERT_EQ(line, expected) << width << " doubled " << doubled;
          if (doubled) {
            ASSERT_EQ(below, expected) << width;
          }
        }
      }
      std::vector<uint8_t> line(2 * 512 * 4 + 16, 0xCD), expected = line;
      for (uint32_t x = 0; x < width; ++x) {
        std::memcpy(&expected[8 * x], &row[x], 4);
        std::memcpy(&expected[8 * x + 4], &row[x], 4);
      }
      std::vector<uint8_t> below = line;
      k.copy32Doubled(line.data() + offset, below.data() + offset, row.data(), width);
      expected.insert(expected.begin(), offset, 0xCD);
      expected.resize(line.size());
      ASSERT_EQ(line, expected) << width;
      ASSERT_EQ(below, expected) << width;
      const std::vector<uint8_t> untouched = below;
      k.copy32Doubled(line.data() + offset, nullptr, row.data(), width);
      ASSERT_EQ(below, untouched);
    }
    for (uint32_t blocks : {0u, 1u, 3u, 17u, 32000u}) {
      // 32000 blocks of 8 bytes are 256000 bytes, as many as a frame of 64000 pixels takes. The 8
      // spare bytes leave room for the target's offset of 1 and for the byte checked after the
      // last block.
      std::vector<uint8_t> source(8 * 32000 + 8), target(source.size(), 0);
      for (auto& byte : source) byte = static_cast<uint8_t>(random());
      k.copyBlocks(target.data() + 1, source.data(), blocks);
      ASSERT_EQ(std::memcmp(target.data() + 1, source.data(), 8 * blocks), 0) << blocks;
      ASSERT_EQ(target[1 + 8 * blocks], 0) << blocks;
    }
  }
}

}  // namespace
