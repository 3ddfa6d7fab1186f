#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "fixture/scratch.h"
#include "parts/part_one.h"
#include "parts/part_three.h"
#include "parts/part_two.h"
#include "parts/parts.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
  const char* name;
  int32_t width, height;
};

// Every entry parts one to three read, stored in an order of its own, so that only reading
// by name finds them. Entry i is filled with the colour (i + 1, i + 1, 0x5A).
const Entry entries[] = {
    {"p3_flower2.raw", 120, 79},  {"p1_puvell.raw", 101, 149},   {"p1_layer1.raw", 873, 123},
    {"p2_particle.raw", 4, 3},    {"p1_layer2.raw", 830, 68},    {"p1_layer3.raw", 766, 66},
    {"p1_brklogo.raw", 320, 200}, {"p1_demologo.raw", 320, 200}, {"p1_music.raw", 61, 30},
    {"p1_code.raw", 61, 30},      {"p1_gfx.raw", 38, 31},        {"p1_characters.raw", 119, 29},
    {"p1_tam.raw", 129, 177},     {"p1_hosket.raw", 154, 177},   {"p1_morwendil.raw", 103, 149},
    {"p2_elnath.raw", 320, 200},  {"p2_dranv.raw", 87, 87},      {"tentac.raw", 32, 32},
    {"p3_bg.raw", 320, 200},      {"p3_flower1.raw", 120, 79},
};

uint32_t ColourOf(const char* name) {
  for (uint32_t i = 0; i < std::size(entries); ++i) {
    if (std::string(entries[i].name) == name) return (i + 1) << 16 | (i + 1) << 8 | 0x5A;
  }
  return 0xFFFFFFFF;
}

void ExpectImage(const orvik::ImageRecord& image, const char* name, int32_t width, int32_t height) {
  EXPECT_EQ(image.width, width) << name;
  EXPECT_EQ(image.height, height) << name;
  ASSERT_NE(image.pixels, nullptr) << name;
  EXPECT_EQ(image.pixels[0], ColourOf(name)) << name;
  EXPECT_EQ(image.pixels[width * height - 1], ColourOf(name)) << name;
}

void ExpectFrame(const uint32_t* frame, const char* name) {
  EXPECT_EQ(frame[0], ColourOf(name)) << name;
  EXPECT_EQ(frame[63999], ColourOf(name)) << name;
}

TEST(PartLoaders, ReadEveryEntryByNameAtItsSize) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.path;
  const std::string library = (dir / "test.dat").string();
  orvik::DataLibrary lib{};
  orvik::LibraryOpen(&lib, library.c_str(), 1, 0);
  ASSERT_NE(lib.stream, nullptr);
  for (uint32_t i = 0; i < std::size(entries); ++i) {
    const Entry& e = entries[i];
    const std::vector<uint8_t> bytes = [&] {
      std::vector<uint8_t> b;
      for (int32_t p = 0; p < e.width * e.height; ++p)
        b.insert(b.end(), {uint8_t(i + 1), uint8_t(i + 1), 0x5A});
      return b;
    }();
    const std::string source = (dir / e.name).string();
    std::FILE* f = std::fopen(source.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_TRUE(orvik::LibraryAddFile(&lib, source.c_str())) << orvik::DataError();
  }
  orvik::LibraryClose(&lib);

  orvik::LibraryOpen(&lib, library.c_str(), 0, 0);
  ASSERT_NE(lib.stream, nullptr);
  orvik::demoLibrary = &lib;
  orvik::InitTables();
  orvik::ResetRand();
  veyrun::PartOneLoad();
  veyrun::PartTwoLoad();
  veyrun::PartThreeLoad();
  orvik::demoLibrary = nullptr;
  orvik::LibraryClose(&lib);

  const veyrun::PartOneImages& one = veyrun::partOneImages;
  ExpectImage(one.frontLayer, "p1_layer1.raw", 873, 123);
  ExpectImage(one.middleLayer, "p1_layer2.raw", 830, 68);
  ExpectImage(one.backLayer, "p1_layer3.raw", 766, 66);
  ExpectFrame(one.groupLogo, "p1_brklogo.raw");
  ExpectFrame(one.titleLogo, "p1_demologo.raw");
  ExpectImage(one.music, "p1_music.raw", 61, 30);
  ExpectImage(one.code, "p1_code.raw", 61, 30);
  ExpectImage(one.gfx, "p1_gfx.raw", 38, 31);
  ExpectImage(one.characters, "p1_characters.raw", 119, 29);
  ExpectImage(one.tam, "p1_tam.raw", 129, 177);
  ExpectImage(one.hosket, "p1_hosket.raw", 154, 177);
  ExpectImage(one.morwendil, "p1_morwendil.raw", 103, 149);
  ExpectImage(one.puvell, "p1_puvell.raw", 101, 149);

  const veyrun::PartTwoData& two = veyrun::partTwoData;
  ExpectFrame(two.background, "p2_elnath.raw");
  ExpectImage(two.spinner, "p2_dranv.raw", 87, 87);
  ExpectImage(two.particle, "p2_particle.raw", 4, 3);
  // Part two's loader is the first to draw random numbers: 16838 and 5758 make particle 0.
  EXPECT_EQ(two.particles[0].vx, 16838 * 3.0518509447574615e-05 * 3.0 + 1.0);
  EXPECT_EQ(two.particles[14].x, 0.0);

  const veyrun::PartThreeData& three = veyrun::partThreeData;
  ExpectImage(three.tentacle.sprite, "tentac.raw", 32, 32);
  ExpectFrame(three.background, "p3_bg.raw");
  ExpectImage(three.flower1, "p3_flower1.raw", 120, 79);
  ExpectImage(three.flower2, "p3_flower2.raw", 120, 79);
  EXPECT_EQ(three.tentacle.distance, 500.0);
  EXPECT_EQ(three.tentacle.centreX, 47);
  EXPECT_EQ(three.tentacle.centreY, 61);
  // The tip of the first chain lies 204 pixels out along x.
  EXPECT_DOUBLE_EQ(three.tentacle.points[0][29].x, 204.0);
  EXPECT_DOUBLE_EQ(three.tentacle.points[0][29].z, 0.0);
}

}  // namespace
