#include "parts/part_one.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/core.h"
#include "gfx/gfx.h"
#include "test_images.h"

namespace {

using veyrun::EntryId;
using veyrun::EntryOf;
using veyrun::PartOneState;

constexpr uint32_t White = 0xFFFFFFFF;  // the credits start from every byte 0xFF

TEST(PartOneLayers, OffsetsFollowTheTicksAndStayInsideTheLayers) {
  struct Case {
    uint32_t position;
    int32_t t;
    std::array<int32_t, 3> offsets;  // front, middle, back
  };
  const Case cases[] = {
      {2, 1, {1, 0, 0}},
      {1, 1, {478, 229, 79}},
      {3, 300, {0, 0, 0}},
      // The first constant lies just below 1/300.
      {4, 300, {479, 229, 133}},
      {4, 346, {553, 265, 153}},
      // Positions that last longer than the layers allow hold at the layers' ends.
      {2, 347, {553, 266, 154}},
      {4, 5000, {553, 510, 446}},
      {1, 301, {0, 0, 0}},
      {3, 100000, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(veyrun::LayerOffsets(c.position, c.t), c.offsets)
        << "position " << c.position << ", t " << c.t;
  }
}

TEST(PartOneTick, CountsPassesPerPositionAndInAll) {
  const auto state = std::make_unique<PartOneState>();
  const uint32_t positions[] = {0, 0, 0, 1, 1, 2};
  const int32_t expectedT[] = {1, 2, 3, 1, 2, 1};
  for (int32_t i = 0; i < 6; ++i) {
    veyrun::PartOneTick(*state, positions[i]);
    EXPECT_EQ(state->t, expectedT[i]) << "pass " << i;
    EXPECT_EQ(state->phase, i + 1);
  }
  for (int32_t i = 0; i < 250; ++i) veyrun::PartOneTick(*state, 2);
  EXPECT_EQ(state->phase, 0);  // 256 passes wrap
  EXPECT_EQ(state->t, 251);
}

TEST(PartOneWobble, ShiftsRowsByTheAmplitudeAndHoldsThemInTheFrame) {
  struct Case {
    uint8_t phase;
    int32_t largestShift;
  };
  // Amplitude 4 at phase 64, about 2 at phase 128 and 0, none at phase 192.
  const Case cases[] = {{64, 4}, {128, 2}, {0, 2}, {192, 0}};
  for (const Case& c : cases) {
    int32_t rows[200];
    veyrun::WobbleRows(c.phase, rows);
    int32_t largest = 0;
    for (int32_t y = 0; y < 200; ++y) {
      ASSERT_GE(rows[y], 0);
      ASSERT_LE(rows[y], 199);
      largest = std::max(largest, std::abs(rows[y] - y));
    }
    EXPECT_EQ(largest, c.largestShift) << "phase " << int{c.phase};
  }
  // At phase 64 the first row computes to -1 and the last to 202.
  int32_t rows[200];
  veyrun::WobbleRows(64, rows);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(rows[199], 199);
}

uint32_t LayerPixel(int32_t number, int32_t row, int32_t column) {
  return column % 7 == 0 ? orvik::KeyColour : uint32_t(number << 22 | row << 10 | column);
}

// Images whose pixels tell where they come from: a layer pixel holds the layer's number, its
// row and its column, and every seventh column of a layer is transparent.
struct PartOneFixture : testing::Test {
  std::unique_ptr<PartOneState> state = std::make_unique<PartOneState>();
  std::vector<SolidImage> owned;
  std::vector<uint32_t> second = std::vector<uint32_t>(orvik::WorkPixels, 0x00777777);

  orvik::ImageRecord Layer(int32_t number, EntryId id) {
    SolidImage& image = owned.emplace_back(id, 0);
    const int32_t width = image.record.width;
    for (int32_t y = 0; y < image.record.height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        image.pixels[y * width + x] = LayerPixel(number, y, x);
      }
    }
    return image.record;
  }
  orvik::ImageRecord Solid(EntryId id, uint32_t colour) {
    return owned.emplace_back(id, colour).record;
  }

  void SetUp() override {
    owned.reserve(16);
    state->frontLayer = Layer(1, EntryId::FrontLayer);
    state->middleLayer = Layer(2, EntryId::MiddleLayer);
    state->backLayer = Layer(3, EntryId::BackLayer);
    std::fill_n(state->groupLogo, orvik::WorkPixels, 0x00804020);
    std::fill_n(state->titleLogo, orvik::WorkPixels, 0x00406080);
    state->music = Solid(EntryId::Music, 0x00FF0000);
    state->code = Solid(EntryId::Code, 0x0000FF00);
    state->gfx = Solid(EntryId::Gfx, 0x000000FF);
    state->characters = Solid(EntryId::Characters, 0x00FFFF00);
    state->tam = Solid(EntryId::Tam, 0x00102030);
    state->hosket = Solid(EntryId::Hosket, 0x00203040);
    state->morwendil = Solid(EntryId::Morwendil, 0x00304050);
    state->puvell = Solid(EntryId::Puvell, 0x00405060);
    veyrun::BuildWobbleTable(*state);
    veyrun::FindCreditRows(*state);
    orvik::ResetRand();
  }

  void Draw(uint32_t position, uint32_t row, int32_t t = 10, uint8_t phase = 40) {
    state->t = t;
    state->phase = phase;
    veyrun::PartOneDraw(*state, second.data(), position, row);
  }
  uint32_t SecondAt(int32_t x, int32_t y) const { return second[y * 320 + x]; }
};

// One channel of a keyed blend: the sprite by level, the frame by 255 - level.
uint32_t Blend(uint32_t s, uint32_t d, int32_t level) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= ((sc * level >> 8) + (dc * (255 - level) >> 8)) << shift;
  }
  return out;
}

// Each channel scaled by level / 256, rounding down.
uint32_t Scaled(uint32_t pixel, int32_t level) {
  return Blend(0, pixel, 255 - level);
}

TEST_F(PartOneFixture, CreditsStackTheLayersAndWobbleTheRows) {
  Draw(2, 15, 300);  // offsets 479, 229, 133; at row 15 neither flash nor credit
  // Back to front, each from its offset; white shows where all are transparent.
  const auto expected = [&](int32_t x, int32_t y) {
    uint32_t pixel = White;
    const struct {
      int32_t number, firstRow, offset;
      EntryId id;
    } layers[] = {{3, 94, 133, EntryId::BackLayer},
                  {2, 122, 229, EntryId::MiddleLayer},
                  {1, 77, 479, EntryId::FrontLayer}};
    for (const auto& layer : layers) {
      const int32_t r = y - layer.firstRow;
      if (r < 0 || r >= EntryOf(layer.id).height) continue;
      const uint32_t p = LayerPixel(layer.number, r, layer.offset + x);
      if (p != orvik::KeyColour) pixel = p;
    }
    return pixel;
  };
  // Every frame row shows the row of the stacked picture that the wobble puts there.
  int32_t rows[200];
  veyrun::WobbleRows(40, rows);
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x)
      ASSERT_EQ(second[y * 320 + x], expected(x, rows[y])) << x << ", " << y;
  }
}

TEST_F(PartOneFixture, FlashFadesOutAndTheCreditFadesInFromRow16) {
  Draw(1, 15);
  const std::vector<uint32_t> plain(second);
  const uint32_t layerPixel = SecondAt(1, 190);
  Draw(1, 14);  // the flash's last step adds 16 to each channel, saturating
  for (int32_t i = 0; i < orvik::WorkPixels; ++i) {
    uint32_t brightened = plain[i] & 0xFF000000;
    for (int32_t shift = 0; shift < 24; shift += 8) {
      brightened |= std::min<uint32_t>(255, ((plain[i] >> shift) & 0xFF) + 16) << shift;
    }
    ASSERT_EQ(second[i], brightened) << i;
  }

  Draw(1, 16);
  // Position 1: the person at the bottom left, level 64; the role image right-aligned to
  // column 269 at row 40 (the first rand() value is even, so at full opacity).
  const int32_t personTop = 200 - EntryOf(EntryId::Morwendil).height;
  EXPECT_EQ(SecondAt(10, personTop), Blend(0x00304050, White, 64));
  EXPECT_EQ(SecondAt(9, personTop), SecondAt(9, 0));
  EXPECT_EQ(SecondAt(269, 40), Blend(0x00FF0000, White, 255));
  EXPECT_EQ(SecondAt(270, 40), White);
  EXPECT_EQ(SecondAt(270 - EntryOf(EntryId::Music).width, 40), Blend(0x00FF0000, White, 255));
  EXPECT_EQ(SecondAt(1, 190), layerPixel);
}

TEST_F(PartOneFixture, CreditImagesWithKeyedBordersBlendAsWholeSprites) {
  // Keyed rows at the top, keyed columns at either side of different widths, keyed holes.
  for (orvik::ImageRecord* image : {&state->morwendil, &state->music}) {
    const int32_t w = image->width;
    for (int32_t y = 0; y < image->height; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const bool keyed = y < 3 || x < y % 9 || x >= w - y % 5 || (x * 7 + y) % 11 == 0;
        image->pixels[y * w + x] = keyed ? orvik::KeyColour : 0x00102030 + uint32_t(x * 3 + y);
      }
    }
  }
  veyrun::FindCreditRows(*state);
  Draw(1, 50);
  const std::vector<uint32_t> got = second;
  Draw(1, 15);  // the same picture without the credit
  orvik::BlendSprite(second.data(), state->morwendil, 10, 200 - state->morwendil.height, 200);
  orvik::BlendSprite(second.data(), state->music, 270 - state->music.width, 40, 255);
  EXPECT_EQ(got, second);
}

TEST_F(PartOneFixture, RoleImageFlickersOnlyBeforeRow47) {
  // rand() gives 16838, 5758, 10113 ...: the third is odd, the level then rises with the row.
  orvik::rand();
  orvik::rand();
  Draw(3, 20);
  EXPECT_EQ(SecondAt(269, 40), Blend(0x000000FF, White, 8 * 20 - 120));

  orvik::ResetRand();
  Draw(4, 47);
  EXPECT_EQ(SecondAt(269, 40), Blend(0x00FFFF00, White, 255));
  EXPECT_EQ(orvik::rand(), 16838) << "row 47 draws no random number";
}

TEST_F(PartOneFixture, LogosFadeAndFlash) {
  struct Case {
    uint32_t position, row, pixel;
  };
  const Case cases[] = {
      {0, 0, 0},  // the group logo fades in from black
      {0, 16, Scaled(0x00804020, 128)},
      {0, 31, 0x00804020},  // and stands at full brightness from row 31
      {5, 0, 0x00FFFFFF},   // the title flashes white
      {5, 14, 0x00507090},  // the flash's last step adds 16
      {5, 30, 0x00406080},
      {5, 48, Scaled(0x00406080, 240)},
      {5, 63, 0},  // and fades to black
  };
  for (const Case& c : cases) {
    Draw(c.position, c.row);
    EXPECT_EQ(SecondAt(160, 100), c.pixel) << "position " << c.position << ", row " << c.row;
  }
}

TEST_F(PartOneFixture, APositionPastThePartLeavesThePresentedFrameAlone) {
  Draw(6, 10);
  EXPECT_TRUE(
      std::all_of(second.begin(), second.end(), [](uint32_t p) { return p == 0x00777777; }));
}

}  // namespace
