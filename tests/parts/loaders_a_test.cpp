/*
 * Writes a data library with one solid-colour file per entry, reopens it for reading and runs the
 * loaders of parts one to three on it. The loaders take no arguments: they find the library
 * through the global demoLibrary and leave their results in global records, which are checked
 * after the library is closed. Since every entry has its own colour, a picture loaded into the
 * wrong field shows up. Tables and random numbers must be set up before the loaders run, and part
 * two must be the first to draw.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "fixture/scratch.h"
#include "parts/library_entries.h"
#include "parts/part_one.h"
#include "parts/part_three.h"
#include "parts/part_two.h"
#include "parts/parts.h"

namespace {

namespace fs = std::filesystem;
using veyrun::DemoEntry;
using veyrun::EntryId;

// Entry i of the table is filled with the colour (i + 1, i + 1, 0x5A).
uint32_t ColourOf(EntryId id) {
  // Index 0 gives 0x01015A. The file bytes are cut to 8 bits and this value is not, so the two
  // agree only up to index 254.
  const uint32_t i = static_cast<uint32_t>(id);
  return (i + 1) << 16 | (i + 1) << 8 | 0x5A;
}

void ExpectImage(const orvik::ImageRecord& image, EntryId id) {
  const DemoEntry& entry = veyrun::EntryOf(id);
  EXPECT_EQ(image.width, entry.width) << entry.name;
  EXPECT_EQ(image.height, entry.height) << entry.name;
  // A failed ASSERT returns from this helper only, which keeps the null pointer from being read
  // while the caller goes on to the next image.
  ASSERT_NE(image.pixels, nullptr) << entry.name;
  EXPECT_EQ(image.pixels[0], ColourOf(id)) << entry.name;
  EXPECT_EQ(image.pixels[entry.width * entry.height - 1], ColourOf(id)) << entry.name;
}

void ExpectFrame(const uint32_t* frame, EntryId id) {
  EXPECT_EQ(frame[0], ColourOf(id)) << veyrun::EntryOf(id).name;
  // 63999 is the last pixel of a 320 by 200 frame, so a load that stops short is noticed.
  EXPECT_EQ(frame[63999], ColourOf(id)) << veyrun::EntryOf(id).name;
}

TEST(PartLoaders, ReadEveryEntryByNameAtItsSize) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.path;
  const std::string library = (dir / "test.dat").string();
  orvik::DataLibrary lib{};
  orvik::LibraryOpen(&lib, library.c_str(), 1, 0);
  ASSERT_NE(lib.stream, nullptr);
  // The entries of parts one to three, stored back to front, so that only reading by
  // name finds them.
  for (uint32_t i = static_cast<uint32_t>(EntryId::Flower2) + 1; i-- > 0;) {
    // The unsigned counter is tested before it is decremented, so the body runs from Flower2 down
    // to 0 and stops without wrapping. Flower2 must stay the last entry of these three parts.
    const DemoEntry& e = veyrun::demoEntries[i];
    std::vector<uint8_t> bytes;
    for (int32_t p = 0; p < e.width * e.height; ++p)
      bytes.insert(bytes.end(), {uint8_t(i + 1), uint8_t(i + 1), 0x5A});
    const std::string source = (dir / e.name).string();
    std::FILE* f = std::fopen(source.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the bytes to disk before the library reads the file by its path.
    std::fclose(f);
    ASSERT_TRUE(orvik::LibraryAddFile(&lib, source.c_str())) << orvik::DataError();
  }
  orvik::LibraryClose(&lib);

  orvik::LibraryOpen(&lib, library.c_str(), 0, 0);
  ASSERT_NE(lib.stream, nullptr);
  orvik::demoLibrary = &lib;
  orvik::InitTables();
  // Restarts the random sequence, so that part two's first draw is 16838 and particle 0 gets a vx
  // of about 0.51387 * 3 + 1 = 2.5416.
  orvik::ResetRand();
  veyrun::PartOneLoad();
  veyrun::PartTwoLoad();
  veyrun::PartThreeLoad();
  // The global points at a local variable, so it is cleared before lib goes away.
  orvik::demoLibrary = nullptr;
  orvik::LibraryClose(&lib);

  const veyrun::PartOneImages& one = veyrun::partOneImages;
  ExpectImage(one.frontLayer, EntryId::FrontLayer);
  ExpectImage(one.middleLayer, EntryId::MiddleLayer);
  ExpectImage(one.backLayer, EntryId::BackLayer);
  ExpectFrame(one.groupLogo, EntryId::GroupLogo);
  ExpectFrame(one.titleLogo, EntryId::TitleLogo);
  ExpectImage(one.music, EntryId::Music);
  ExpectImage(one.code, EntryId::Code);
  ExpectImage(one.gfx, EntryId::Gfx);
  ExpectImage(one.characters, EntryId::Characters);
  ExpectImage(one.tam, EntryId::Tam);
  ExpectImage(one.hosket, EntryId::Hosket);
  ExpectImage(one.morwendil, EntryId::Morwendil);
  ExpectImage(one.puvell, EntryId::Puvell);

  const veyrun::PartTwoData& two = veyrun::partTwoData;
  ExpectFrame(two.background, EntryId::PartTwoBackground);
  ExpectImage(two.spinner, EntryId::Spinner);
  ExpectImage(two.particle, EntryId::Particle);
  // Part two's loader is the first to draw random numbers: 16838 and 5758 make particle 0.
  EXPECT_EQ(two.particles[0].vx, 16838 * 3.0518509447574615e-05 * 3.0 + 1.0);
  EXPECT_EQ(two.particles[14].x, 0.0);

  const veyrun::PartThreeData& three = veyrun::partThreeData;
  ExpectImage(three.tentacle.sprite, EntryId::TentacleSprite);
  ExpectFrame(three.background, EntryId::PartThreeBackground);
  ExpectImage(three.flower1, EntryId::Flower1);
  ExpectImage(three.flower2, EntryId::Flower2);
  EXPECT_EQ(three.tentacle.distance, 500.0);
  EXPECT_EQ(three.tentacle.centreX, 47);
  EXPECT_EQ(three.tentacle.centreY, 61);
  // The tip of the first chain lies 204 pixels out along x.
  EXPECT_DOUBLE_EQ(three.tentacle.points[0][29].x, 204.0);
  // Near 0 this comparison leaves practically no tolerance: a rounding remainder of 1e-14 would
  // already fail.
  EXPECT_DOUBLE_EQ(three.tentacle.points[0][29].z, 0.0);
}

}  // namespace
