/*
 * Whole-frame operations on 320 by 200 pixels are run here and compared with per-pixel arithmetic:
 * level tables, scaling, brightening, cross-fading, masking and texture lookup. Most tests copy a
 * source, run a routine on the copy in place, and work out the expected pixels from the untouched
 * source with the fixture helpers. Two globals carry state between calls: ScaleTable1, which
 * remembers the level it was filled for, and useMmx, which the mask tests set and put back to 0.
 * Random input comes from fixed seeds, so a failing pixel comes up again on the next run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/core.h"
#include "gfx/gfx.h"
#include "gfx_fixtures.h"

namespace {

using namespace gfxtest;

std::vector<uint32_t> Filled(uint32_t colour) {
  return std::vector<uint32_t>(kPixels, colour);
}

TEST(LevelTables, EntriesAndCacheRule) {
  // Levels outside 0 to 255 count too, since an entry keeps the low 8 bits of the floor: level -1
  // makes entry 1 floor(-1 / 256) = -1, stored as 255, and level 300 makes entry 255 equal to 298,
  // stored as 42.
  for (int32_t level : {0, 1, 100, 255, 256, -1, -77, 300, 1 << 20}) {
    orvik::UseLevel(&orvik::ScaleTable1, level);
    EXPECT_EQ(orvik::ScaleTable1.level, level);
    for (uint32_t i = 0; i < 256; ++i)
      ASSERT_EQ(orvik::ScaleTable1.entry[i], LevelEntry(i, level)) << level << " " << i;
  }
  // A table that holds the level is left alone, even if its entries were changed.
  orvik::UseLevel(&orvik::ScaleTable1, 100);
  // The value 99 cannot come from either level used here, as entry 10 is 1000 / 256 = 3 at level
  // 100 and 1010 / 256 = 3 at level 101. It therefore survives only if the table is not refilled.
  orvik::ScaleTable1.entry[10] = 99;
  orvik::UseLevel(&orvik::ScaleTable1, 100);
  EXPECT_EQ(orvik::ScaleTable1.entry[10], 99);
  orvik::UseLevel(&orvik::ScaleTable1, 101);
  EXPECT_EQ(orvik::ScaleTable1.entry[10], LevelEntry(10, 101));
}

TEST(ScaleFrame, MatchesTheTableForEveryLevel) {
  std::mt19937 random(1);
  const std::vector<uint32_t> source = RandomPixels(random, kPixels);
  for (int32_t level = -3; level <= 260; ++level) {
    std::vector<uint32_t> frame = source;
    orvik::ScaleFrame(frame.data(), level);
    for (int i = 0; i < kPixels; i += 97) {
      const uint32_t p = source[i];
      const uint32_t expected = (p & 0xFF000000) | LevelEntry(Channel(p, 16), level) << 16 |
                                LevelEntry(Channel(p, 8), level) << 8 |
                                LevelEntry(Channel(p, 0), level);
      ASSERT_EQ(frame[i], expected) << "level " << level << " pixel " << i;
    }
  }
}

TEST(ScaleFrame, EdgeLevels) {
  // The three calls work on one frame in turn. Level 255 takes 255 to floor(255 x 255 / 256) =
  // 254, level 256 then leaves 254 as it is, and level 0 clears the colours; the top byte 0xAB
  // stays throughout.
  std::vector<uint32_t> frame = Filled(0xABFFFFFF);
  orvik::ScaleFrame(frame.data(), 255);
  EXPECT_EQ(frame[0], 0xABFEFEFEu);
  orvik::ScaleFrame(frame.data(), 256);
  EXPECT_EQ(frame[63999], 0xABFEFEFEu);
  orvik::ScaleFrame(frame.data(), 0);
  EXPECT_EQ(frame[1234], 0xAB000000u);
}

TEST(ScaleFrame, RebuildsAfterAnotherRoutineChangedTheTable) {
  const std::vector<uint32_t> source = Filled(0x00804020);
  std::vector<uint32_t> first = source, second = source;
  orvik::ScaleFrame(first.data(), 100);
  std::vector<uint32_t> sprite(4, 0x00FFFFFF);
  orvik::ImageRecord image{sprite.data(), 2, 2};
  std::vector<uint32_t> scratch = Filled(0);
  // Work at level 200 comes between two scalings at level 100. Were the second scaling to run on
  // entries for 200, its channels would be 100, 50 and 25 instead of 50, 25 and 12.
  orvik::AddSpriteLevel(scratch.data(), image, 0, 0, 200);
  orvik::ScaleFrame(second.data(), 100);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0], (0x80 * 100 / 256) << 16 | (0x40 * 100 / 256) << 8 | (0x20 * 100 / 256));
}

TEST(BrightenFrame, AddsGreyWithSaturation) {
  std::mt19937 random(2);
  const std::vector<uint32_t> source = RandomPixels(random, kPixels);
  for (int amount : {0, 1, 77, 128, 255}) {
    std::vector<uint32_t> frame = source;
    orvik::BrightenFrame(frame.data(), static_cast<uint8_t>(amount));
    const uint32_t grey = amount * 0x010101u;
    for (int i = 0; i < kPixels; ++i) {
      ASSERT_EQ(frame[i], (source[i] & 0xFF000000) | AddSat(source[i], grey)) << amount << " " << i;
    }
  }
}

TEST(CrossFadeFrames, MixesByLevelThroughBothTables) {
  std::mt19937 random(3);
  const std::vector<uint32_t> first = RandomPixels(random, kPixels, 0x00FFFFFF);
  const std::vector<uint32_t> second = RandomPixels(random, kPixels, 0x00FFFFFF);
  // At 256 and -1 one of the two weights, level and 255 - level, is itself -1, so sums can wrap:
  // at level 256 channels of 200 and 10 give 200 + 255 = 455, kept as 199. From 0 to 255 the two
  // floors add up to 254 at most.
  for (int32_t level : {0, 1, 64, 128, 200, 254, 255, 256, -1}) {
    std::vector<uint32_t> frame = first;
    orvik::CrossFadeFrames(frame.data(), second.data(), level);
    for (int i = 0; i < kPixels; i += 7) {
      uint32_t expected = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = LevelEntry(Channel(first[i], shift), level) +
                             LevelEntry(Channel(second[i], shift), 255 - level);
        expected |= (sum & 0xFF) << shift;
      }
      ASSERT_EQ(frame[i], expected) << "level " << level << " pixel " << i;
    }
  }
}

TEST(CrossFadeFrames, WhiteOverBlack) {
  struct Case {
    int32_t level;
    uint32_t first, second, expected;
  };
  // Level 128 of white over black is floor(255 x 128 / 256) + 0 = 127 per channel; the
  // rounding down of the tables gives 127, not 128.
  for (const Case& c :
       {Case{255, 0xFFFFFF, 0x123456, 0xFEFEFE}, Case{0, 0x123456, 0xFFFFFF, 0xFEFEFE},
        Case{128, 0xFFFFFF, 0x000000, 0x7F7F7F}}) {
    std::vector<uint32_t> frame = Filled(c.first);
    const std::vector<uint32_t> second = Filled(c.second);
    orvik::CrossFadeFrames(frame.data(), second.data(), c.level);
    EXPECT_EQ(frame[500], c.expected) << c.level;
  }
}

class MaskFrameTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { orvik::useMmx = GetParam(); }
  // The flag is global, so without this reset the choice would carry over into tests that run
  // later in the same process.
  void TearDown() override { orvik::useMmx = 0; }
};

// Every mask byte over random pixels, top byte included: both paths give floor(c x m / 256)
// per colour channel and a zero top byte.
TEST_P(MaskFrameTest, EveryMaskByteOverRandomPixels) {
  std::mt19937 random(4);
  for (int round = 0; round < 4; ++round) {
    const std::vector<uint32_t> source = RandomPixels(random, kPixels);
    std::vector<uint8_t> mask(kPixels);
    // The first round's mask counts through 0 to 255 over and over, 250 times in 64000 pixels, so
    // covering each mask value does not depend on chance; the later rounds pair random masks with
    // random pixels.
    for (int i = 0; i < kPixels; ++i) mask[i] = static_cast<uint8_t>(round == 0 ? i : random());
    std::vector<uint32_t> frame = source;
    orvik::MaskFrame(frame.data(), mask.data());
    for (int i = 0; i < kPixels; ++i) {
      uint32_t expected = 0;
      for (int shift = 0; shift < 24; shift += 8)
        expected |= (Channel(source[i], shift) * mask[i] / 256) << shift;
      ASSERT_EQ(frame[i], expected) << "pixel " << i << " mask " << int(mask[i]);
    }
  }
}

TEST_P(MaskFrameTest, FullAndEmptyMasks) {
  std::vector<uint32_t> frame = Filled(0x00FF00FF);
  std::vector<uint8_t> mask(kPixels, 255);
  orvik::MaskFrame(frame.data(), mask.data());
  EXPECT_EQ(frame[0], 0x00FE00FEu);
  mask.assign(kPixels, 0);
  orvik::MaskFrame(frame.data(), mask.data());
  EXPECT_EQ(frame[63999], 0u);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, MaskFrameTest, ::testing::Values(0, 1));

TEST(TextureLookup, WrapsEachByteApart) {
  std::vector<uint32_t> texture(65536);
  // Multiplying by an odd number modulo 2^32 gives each of the 65536 texels a different value, so
  // a lookup at a wrong index cannot match by accident.
  for (uint32_t i = 0; i < texture.size(); ++i) texture[i] = i * 2654435761u;
  std::vector<uint16_t> map(kPixels);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      map[y * kWidth + x] = static_cast<uint16_t>((y % 256) * 256 + x % 256);
  }
  std::vector<uint32_t> frame(kPixels);
  orvik::TextureLookup(frame.data(), map.data(), texture.data(), 0, 0);
  EXPECT_EQ(frame[5 * kWidth + 300], texture[5 * 256 + 44]);  // column 300 repeats column 44
  for (int u : {0, 1, 200}) {
    for (int v : {0, 1, 255}) {
      orvik::TextureLookup(frame.data(), map.data(), texture.data(), static_cast<uint8_t>(u),
                           static_cast<uint8_t>(v));
      for (int i = 0; i < kPixels; i += 13) {
        const int tu = (map[i] % 256 + u) % 256, tv = (map[i] / 256 + v) % 256;
        ASSERT_EQ(frame[i], texture[tv * 256 + tu]);
      }
    }
  }
  // A carry out of u does not reach v, and v wraps to row 0.
  map.assign(kPixels, 0x00FF);
  // Low byte 0xFF plus 1 wraps to column 0 of the same row. A single 16-bit addition would give
  // 0x0100 instead and fetch texture[256].
  orvik::TextureLookup(frame.data(), map.data(), texture.data(), 1, 0);
  EXPECT_EQ(frame[0], texture[0]);
  map.assign(kPixels, 0xFF00);
  orvik::TextureLookup(frame.data(), map.data(), texture.data(), 0, 1);
  EXPECT_EQ(frame[0], texture[0]);
}

// The lookup mixed in as it is looked up gives what the masked lookup into a frame of its
// own and the cross-fade with that frame give, at the cross-fade's ends and between.
TEST(CrossFadeLookup, MatchesTheMaskedLookupThenTheCrossFade) {
  std::mt19937 random(41);
  const std::vector<uint32_t> texture = RandomPixels(random, 65536),
                              first = RandomPixels(random, kPixels);
  std::vector<uint16_t> map(kPixels);
  for (auto& e : map) e = static_cast<uint16_t>(random());
  std::vector<uint8_t> mask(kPixels);
  for (auto& m : mask) m = static_cast<uint8_t>(random());
  for (int32_t level : {0, 8, 129, 255}) {
    std::vector<uint32_t> got = first, expected = first, layer(kPixels);
    orvik::CrossFadeLookup(got.data(), map.data(), texture.data(), 200, 77, mask.data(), level);
    orvik::TextureLookupMasked(layer.data(), map.data(), texture.data(), 200, 77, mask.data());
    orvik::CrossFadeFrames(expected.data(), layer.data(), level);
    ASSERT_EQ(got, expected) << level;
  }
}

}  // namespace
