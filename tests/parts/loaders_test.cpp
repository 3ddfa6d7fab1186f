// The six loaders read every entry of the table from the demo's library by its name, at
// its size, into their part's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "fixture/scratch.h"
#include "parts/library_entries.h"
#include "parts/part_five.h"
#include "parts/part_four.h"
#include "parts/part_one.h"
#include "parts/part_six.h"
#include "parts/part_three.h"
#include "parts/part_two.h"
#include "parts/parts.h"

namespace {

namespace fs = std::filesystem;
using veyrun::DemoEntry;
using veyrun::EntryId;

// Entry i of the table is filled with the colour (i + 1, i + 1, 0x5A).
uint32_t ColourOf(EntryId id) {
  // Index 9, for instance, gives 0x0A0A5A. The low byte is never 0, so a buffer left at zero
  // cannot pass for a loaded one.
  const uint32_t i = static_cast<uint32_t>(id);
  return (i + 1) << 16 | (i + 1) << 8 | 0x5A;
}

// A mesh of one triangle, in the mesh object format.
void WriteTriangle(const std::string& path) {
  // Zeroing the array puts vertex 0 at the origin, so the corners are (0, 0), (40, 0) and (0, 40).
  orvik::MeshVertex vertices[3] = {};
  vertices[1].x = 40;
  vertices[2].y = 40;
  // Three corner indices, then three edge flags. Only the middle flag is 0, so flags read in the
  // wrong order or from the wrong place show up in the edgeBC check.
  orvik::MeshFace face = {0, 1, 2, 1, 0, 1};
  // The record merely points at the local arrays, so it is good only for the call below and must
  // not be handed to FreeMesh.
  const orvik::MeshRecord mesh = {vertices, &face, 3, 1};
  ASSERT_TRUE(orvik::WriteMesh(path.c_str(), &mesh)) << orvik::DataError();
}

// Gives each test a filled library, opened for reading through the global demoLibrary, and a fresh
// state for each of the six parts. SetUp writes one file per table entry, adds them all and
// reopens the library; the test body runs the loaders; TearDown detaches the library and frees
// what was loaded. A fatal failure in SetUp skips the test body, but TearDown still runs.
struct PartLoaders : testing::Test {
  ScratchDir scratch;
  orvik::DataLibrary library{};
  const std::unique_ptr<veyrun::PartOneState> one = std::make_unique<veyrun::PartOneState>();
  const std::unique_ptr<veyrun::PartTwoState> two = std::make_unique<veyrun::PartTwoState>();
  const std::unique_ptr<veyrun::PartThreeState> three = std::make_unique<veyrun::PartThreeState>();
  const std::unique_ptr<veyrun::PartFourState> four = std::make_unique<veyrun::PartFourState>();
  const std::unique_ptr<veyrun::PartFiveState> five = std::make_unique<veyrun::PartFiveState>();
  const std::unique_ptr<veyrun::PartSixState> six = std::make_unique<veyrun::PartSixState>();
  std::vector<orvik::ImageRecord*> loaded;  // the images checked, freed at the end

  // Every entry, stored back to front, so that only reading by name finds them.
  void SetUp() override {
    const std::string path = (scratch.path / "test.dat").string();
    orvik::LibraryOpen(&library, path.c_str(), 1, 0);
    ASSERT_NE(library.stream, nullptr);
    // Counting down with the test before the decrement visits EntryCount - 1 to 0 and ends without
    // the unsigned counter wrapping.
    for (uint32_t i = veyrun::EntryCount; i-- > 0;) {
      const DemoEntry& e = veyrun::demoEntries[i];
      const std::string source = (scratch.path / e.name).string();
      // A mesh entry needs a file in the mesh format, which a run of colour bytes is not; every
      // other kind is stored as raw pixels.
      if (e.kind == veyrun::EntryKind::Mesh) {
        WriteTriangle(source);
      } else {
        std::vector<uint8_t> bytes;
        // Three bytes go out per pixel, red first: entry 0 is a run of 01 01 5A, which must come
        // back as 0x01015A.
        for (uint32_t p = 0; p < veyrun::EntryPixels(e.id); ++p)
          bytes.insert(bytes.end(), {uint8_t(i + 1), uint8_t(i + 1), 0x5A});
        std::FILE* f = std::fopen(source.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
      ASSERT_TRUE(orvik::LibraryAddFile(&library, source.c_str())) << orvik::DataError();
    }
    // The library is finished and closed before the same path is opened again for reading.
    orvik::LibraryClose(&library);
    orvik::LibraryOpen(&library, path.c_str(), 0, 0);
    ASSERT_NE(library.stream, nullptr);
    // The loaders are given only their state, so they depend on this pointer; it stays set until
    // TearDown.
    orvik::demoLibrary = &library;
    orvik::InitTables();
    // Fixes the random sequence that the particle check relies on. The draw 16838 becomes about
    // 0.51387, and times 3 plus 1 gives a vx of about 2.5416.
    orvik::ResetRand();
  }
  void TearDown() override {
    orvik::demoLibrary = nullptr;
    orvik::LibraryClose(&library);
    // Only images seen by ExpectImage are in this list. Pictures checked by ExpectPixels lie in
    // buffers of the states themselves and go with them.
    for (orvik::ImageRecord* image : loaded) orvik::FreeImage(image);
    orvik::FreeMesh(&four->mesh);
  }

  void ExpectImage(orvik::ImageRecord& image, EntryId id) {
    // Noted before the checks, so that an image which fails one is still freed. The pointer stays
    // good because the states are fixture members and outlive TearDown.
    loaded.push_back(&image);
    const DemoEntry& entry = veyrun::EntryOf(id);
    EXPECT_EQ(image.width, entry.width) << entry.name;
    EXPECT_EQ(image.height, entry.height) << entry.name;
    ASSERT_NE(image.pixels, nullptr) << entry.name;
    EXPECT_EQ(image.pixels[0], ColourOf(id)) << entry.name;
    EXPECT_EQ(image.pixels[veyrun::EntryPixels(id) - 1], ColourOf(id)) << entry.name;
  }
  // A whole picture or a texture, into a buffer of the part's own.
  void ExpectPixels(const uint32_t* pixels, EntryId id) {
    EXPECT_EQ(pixels[0], ColourOf(id)) << veyrun::EntryOf(id).name;
    // Checking the last pixel as well as the first catches a load that stops short or starts at
    // the wrong offset.
    EXPECT_EQ(pixels[veyrun::EntryPixels(id) - 1], ColourOf(id)) << veyrun::EntryOf(id).name;
  }
};

TEST_F(PartLoaders, ReadEveryEntryByNameAtItsSize) {
  // All loaders share one random sequence, so moving one that draws numbers ahead of part two
  // would change particle 0.
  veyrun::PartOneLoad(*one);
  veyrun::PartTwoLoad(*two);
  veyrun::PartThreeLoad(*three);
  veyrun::PartFourLoad(*four);
  veyrun::PartFiveLoad(*five);
  veyrun::PartSixLoad(*six);

  ExpectImage(one->frontLayer, EntryId::FrontLayer);
  ExpectImage(one->middleLayer, EntryId::MiddleLayer);
  ExpectImage(one->backLayer, EntryId::BackLayer);
  ExpectPixels(one->groupLogo, EntryId::GroupLogo);
  ExpectPixels(one->titleLogo, EntryId::TitleLogo);
  ExpectImage(one->music, EntryId::Music);
  ExpectImage(one->code, EntryId::Code);
  ExpectImage(one->gfx, EntryId::Gfx);
  ExpectImage(one->characters, EntryId::Characters);
  ExpectImage(one->tam, EntryId::Tam);
  ExpectImage(one->hosket, EntryId::Hosket);
  ExpectImage(one->morwendil, EntryId::Morwendil);
  ExpectImage(one->puvell, EntryId::Puvell);

  ExpectPixels(two->background, EntryId::PartTwoBackground);
  ExpectImage(two->spinner, EntryId::Spinner);
  ExpectImage(two->particle, EntryId::Particle);
  // Part two's loader is the first to draw random numbers: 16838 and 5758 make particle 0.
  EXPECT_EQ(two->particles[0].vx, 16838 * 3.0518509447574615e-05 * 3.0 + 1.0);
  EXPECT_EQ(two->particles[14].x, 0.0);

  ExpectImage(three->tentacle.sprite, EntryId::TentacleSprite);
  ExpectPixels(three->background, EntryId::PartThreeBackground);
  ExpectImage(three->flower1, EntryId::Flower1);
  ExpectImage(three->flower2, EntryId::Flower2);
  EXPECT_EQ(three->tentacle.distance, 500.0);
  EXPECT_EQ(three->tentacle.centreX, 47);
  EXPECT_EQ(three->tentacle.centreY, 61);
  // The tip of the first chain lies 204 pixels out along x.
  EXPECT_DOUBLE_EQ(three->tentacle.points[0][29].x, 204.0);
  EXPECT_DOUBLE_EQ(three->tentacle.points[0][29].z, 0.0);

  EXPECT_EQ(four->mesh.vertexCount, 3);
  // Asserted because faces[0] is read below.
  ASSERT_EQ(four->mesh.faceCount, 1);
  EXPECT_EQ(four->mesh.vertices[1].x, 40.0);
  // This is the one flag WriteTriangle leaves at 0.
  EXPECT_EQ(four->mesh.faces[0].edgeBC, 0);
  ExpectPixels(four->background, EntryId::PartFourBackground);
  // The list needs one name per bar, in the order of the bars array. If BarCount grew without a
  // new name here, the gap would silently become entry 0.
  const EntryId bars[veyrun::BarCount] = {EntryId::Bar1, EntryId::Bar2, EntryId::Bar3,
                                          EntryId::Bar4, EntryId::Bar5};
  for (int32_t n = 0; n < veyrun::BarCount; ++n) ExpectImage(four->bars[n], bars[n]);

  ExpectImage(five->head, EntryId::Head);
  ExpectImage(five->body, EntryId::Body);
  ExpectImage(five->tail, EntryId::Tail);
  ExpectPixels(five->lensTexture, EntryId::LensTexture);
  ExpectPixels(five->tunnelTexture, EntryId::TunnelTexture);

  ExpectPixels(six->background, EntryId::PartSixBackground);
  ExpectPixels(six->closing, EntryId::ClosingPicture);
  // The array counts from 0 and the entry names from 1, so sprites[0] belongs to Sprite1.
  ExpectImage(six->sprites[0], EntryId::Sprite1);
  ExpectImage(six->sprites[1], EntryId::Sprite2);
  ExpectImage(six->sprites[2], EntryId::Sprite3);
}

// A part entered again (a seek back into it) starts from its record as its loader left it:
// the same ticks from its first position give the same frames as at its first entry. The
// generator, the clock's hundredths and the frames start alike for both entries, so that
// only the part's own record could tell them apart.
TEST_F(PartLoaders, APartEnteredAgainStartsFromItsLoadedRecord) {
  std::vector<uint32_t> work(orvik::WorkPixels), second(orvik::WorkPixels);
  orvik::workFrame = work.data();
  orvik::secondFrame = second.data();
  uint32_t start = 0;
  for (const orvik::PartSlot& part : veyrun::demoParts) {
    part.load();
    const auto play = [&] {
      std::fill(work.begin(), work.end(), 0);
      std::fill(second.begin(), second.end(), 0);
      orvik::ResetRand();
      part.begin();
      std::vector<uint32_t> hashes;
      for (uint32_t tick = 0; tick < 40; ++tick) {
        orvik::elapsedCentis = tick * 3;
        if (part.tick != nullptr) part.tick(start, tick / 2);
        const uint32_t* frame = part.draw(start, tick / 2);
        uint32_t hash = 2166136261u;
        for (int32_t p = 0; p < orvik::WorkPixels; ++p) hash = (hash ^ frame[p]) * 16777619u;
        hashes.push_back(hash);
      }
      return hashes;
    };
    const std::vector<uint32_t> first = play();
    EXPECT_EQ(play(), first) << "the part from song position " << start;
    start = part.endPosition;
  }
  orvik::workFrame = orvik::secondFrame = nullptr;
}

}  // namespace
