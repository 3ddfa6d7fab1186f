/*
 * Plays small generated songs without a sound device and checks the position, row and loop count
 * reported, and the samples themselves, against values worked out from speed and tempo. In the
 * Capture tests a song is saved to a file, loaded into currentModule and started, which sets
 * playHandle; time then moves only as frames are rendered, and the status is read between blocks.
 * These globals are shared, so one Play has to be undone by TearDown before the next. The SoundKit
 * tests play nothing: most hand the loader whole, cut, rearranged or broken files and read the
 * reason for a refusal from SoundLastError.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/core.h"
#include "music/module_file.h"
#include "music/music.h"
#include "platform/platform.h"
#include "test_song.h"

namespace orvik {
namespace {

constexpr uint32_t Rate = 44100;

// Compared as a whole, so the same row reached again after a loop still counts as a change,
// because loops differs.
struct Heard {
  uint32_t position, row, loops;
  bool operator==(const Heard&) const = default;
};

// Reads through the global playHandle, so it describes whichever playback was started last.
Heard Now() {
  MusicStatus status;
  SoundGetPlayStatus(playHandle, &status);
  return {status.position, status.row, status.loops};
}

// A kit in capture mode playing the given module, from which each test renders by hand.
class Capture : public ::testing::Test {
 protected:
  void Play(const XmModule& module, bool loop, const char* name = "song.xm") {
    SoundStartup();
    // The option has to be set before SoundInit, which picks the output.
    SoundSetOption(SoundOptionCapture, 1);
    ASSERT_NE(SoundInit(), 0);
    // The tests turn seconds into frames with Rate, so another mix rate would put every expected
    // frame off.
    ASSERT_EQ(SoundMixRate(), Rate);
    path_ = SaveTestSong(module, name);
    currentModule = SoundLoadModule(path_.c_str());
    ASSERT_NE(currentModule, nullptr) << SoundLastError();
    // MusicStart takes no arguments: the module and the loop flag must already be in the globals
    // when it is called.
    settings.loopSong = loop;
    MusicStart();
    ASSERT_NE(playHandle, 0u);
  }

  // Renders in steps and returns each change of what is heard with its first frame.
  std::vector<std::pair<uint64_t, Heard>> Changes(double seconds, uint32_t step) {
    // The state before any rendering is entry 0, so changes is never empty and back() is valid in
    // the loop.
    std::vector<std::pair<uint64_t, Heard>> changes{{0, Now()}};
    std::vector<int16_t> buffer(2 * step);
    for (uint64_t frame = 0; frame < seconds * Rate; frame += step) {
      SoundRenderOffline(buffer.data(), step);
      const Heard heard = Now();
      // The status is read after the block, so a change is dated at the block's end, up to step
      // frames late: with a step of 16, one seen after the block from 32 is recorded at 48. A step
      // longer than a row would skip rows.
      if (!(heard == changes.back().second)) changes.push_back({frame + step, heard});
    }
    return changes;
  }

  // Tests that loop over cases also call this by hand after each case, and gtest calls it once
  // more at the end. Clearing currentModule keeps that second call from freeing the same module
  // twice.
  void TearDown() override {
    SoundFreeModule(currentModule);
    currentModule = nullptr;
    SoundClose();
    std::remove(path_.c_str());
  }

  std::string path_;
};

TEST_F(Capture, RowStartsFollowSpeedAndTempo) {
  const struct {
    uint32_t speed, tempo;
  } cases[] = {{6, 125}, {3, 200}, {1, 255}, {31, 32}, {5, 137}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " tempo " << c.tempo);
    Play(TestSong(2, 16, c.speed, c.tempo), false);
    const double rowFrames = RowSeconds(c.speed, c.tempo) * Rate;
    // Half a row more than the 18 rows checked, so the last of them has surely begun. With 16 rows
    // to a pattern, they also cross from position 0 into position 1.
    const auto changes = Changes(18.5 * RowSeconds(c.speed, c.tempo), 16);
    ASSERT_GE(changes.size(), 18u);
    for (size_t i = 0; i < 18; i++) {
      const uint32_t row = uint32_t(i);  // row i of the song, i / 16 the position
      EXPECT_EQ(changes[i].second, (Heard{row / 16, row % 16, 0}));
      // One step of 16 frames for the dating in Changes, plus 1% of a row. At speed 6 and tempo
      // 125 a row is 0.12 s or 5292 frames, so row 17 is due at 89964, give or take about 69.
      EXPECT_NEAR(double(changes[i].first), row * rowFrames, 16 + 0.01 * rowFrames) << i;
    }
    TearDown();
  }
}

// The positions heard in order, each once, with the loop count.
std::vector<std::pair<uint32_t, uint32_t>> Positions(
    const std::vector<std::pair<uint64_t, Heard>>& changes) {
  std::vector<std::pair<uint32_t, uint32_t>> positions;
  for (const auto& [frame, heard] : changes) {
    // Row changes within a position are dropped, but a position entered again under a new loop
    // count is kept: {2, 0} and {2, 1} are two entries.
    if (positions.empty() || positions.back() != std::pair(heard.position, heard.loops))
      positions.push_back({heard.position, heard.loops});
  }
  return positions;
}

TEST_F(Capture, LoopingContinuesAtTheRestartPositionAndCounts) {
  XmModule song = TestSong(4, 8, 3, 250);  // 0.24 s per position
  song.restartPosition = 2;
  XmModule jumpsBack = TestSong(4, 8, 3, 250);
  // The jump sits on the last row of the last pattern and leads back to position 1, so going round
  // again is the song's own doing, yet it must raise the loop count just as the restart position
  // does.
  jumpsBack.patterns[3].rows[7][1] = XmNote{0, 0, 0, 0xB, 1};  // a song that ends by a jump
  const struct {
    const char* name;
    const XmModule& module;
    std::vector<std::pair<uint32_t, uint32_t>> positions;  // position and loop count
  } cases[] = {
      {"restart position", song, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 1}, {3, 1}, {2, 2}, {3, 2}}},
      {"jump back", jumpsBack, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}, {3, 1}, {1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play(c.module, true);
    // Eight positions last 1.92 s; stopping 0.05 s short keeps the ninth out of the list.
    EXPECT_EQ(Positions(Changes(8 * 0.24 - 0.05, 64)), c.positions);
    TearDown();
  }

  // Without the loop flag the song ends at its last row and the sound stops.
  Play(song, false);
  // The song lasts 0.96 s and 1.44 s are rendered, so the last change seen must be its final row,
  // with no loop counted.
  const auto once = Changes(6 * 0.24, 64);
  EXPECT_EQ(once.back().second, (Heard{3, 7, 0}));
  std::vector<int16_t> after(2 * 4096);
  SoundRenderOffline(after.data(), 4096);
  EXPECT_EQ(after, std::vector<int16_t>(2 * 4096, 0));
}

TEST_F(Capture, PositionJumpsAndBreaksAreReportedWhereTheyLand) {
  XmModule song = TestSong(12, 8, 3, 250);
  song.patterns[2].rows[3][1] = XmNote{0, 0, 0, 0xB, 8};     // from position 2 to 8
  song.patterns[9].rows[1][1] = XmNote{0, 0, 0, 0xD, 0x05};  // on to position 10, row 5
  Play(song, false);
  // The path through the jumps is 41 rows of 0.03 s, about 1.23 s, so 3 s reaches the end. A step
  // of 32 frames is far below the 1323 of a row, so no row is missed.
  const auto changes = Changes(3.0, 32);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 0}, {1, 0},  {2, 0}, {8, 0},
                                                               {9, 0}, {10, 0}, {11, 0}};
  EXPECT_EQ(Positions(changes), expected);
  for (size_t i = 1; i < changes.size(); i++) {
    // Picks out only the step from 9 to 10; later rows of position 10 follow an entry that is
    // already at 10. The list compared above ensures that this step occurs.
    if (changes[i].second.position == 10 && changes[i - 1].second.position == 9) {
      EXPECT_EQ(changes[i].second.row, 5u);
    }
  }
}

TEST_F(Capture, SetPositionStartsThatPositionAtOnce) {
  Play(TestSong(8, 16, 6, 125), false);
  std::vector<int16_t> buffer(2 * 1000);
  SoundRenderOffline(buffer.data(), 1000);
  MusicSetPosition(0x10005);  // the low 16 bits count
  // Read before anything more is rendered: the new position must be reported at once, not with the
  // next block.
  EXPECT_EQ(MusicPosition(), 5u);
  EXPECT_EQ(MusicRow(), 0u);
  SoundRenderOffline(buffer.data(), 1000);
  EXPECT_EQ(MusicPosition(), 5u);
  MusicStop();
  SoundRenderOffline(buffer.data(), 1000);
  EXPECT_EQ(buffer, std::vector<int16_t>(2 * 1000, 0));
}

// Peak of the left channel over frames [from, to) of a rendering at the given volume.
std::vector<int16_t> RenderAt(int32_t volume, uint32_t frames) {
  playHandle = SoundPlayModule(currentModule, 0);
  SoundSetMusicVolume(playHandle, volume);
  std::vector<int16_t> buffer(2 * frames);
  SoundRenderOffline(buffer.data(), frames);
  return buffer;
}

TEST_F(Capture, MusicVolumeScalesTheSoundAtOnce) {
  Play(TestSong(1, 16, 6, 125), false);
  const uint32_t frames = 8192;
  const std::vector<int16_t> full = RenderAt(64, frames);
  // Volumes outside 0 to 64 are held to that range: -5 must be silent and 100 must sound like 64.
  const struct {
    int32_t volume;
    double scale;
  } cases[] = {{64, 1}, {63, 63 / 64.0}, {32, 0.5}, {1, 1 / 64.0}, {0, 0}, {-5, 0}, {100, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    const std::vector<int16_t> scaled = RenderAt(c.volume, frames);
    // The first 64 frames glide from full volume to the new one.
    for (size_t i = 2 * 64; i < full.size(); i++) ASSERT_NEAR(scaled[i], full[i] * c.scale, 1.0);
  }
  // A change during playback holds from the next sub-block on.
  RenderAt(64, 1000);
  SoundSetMusicVolume(playHandle, 16);
  std::vector<int16_t> quieter(2 * 1000);
  SoundRenderOffline(quieter.data(), 1000);
  playHandle = SoundPlayModule(currentModule, 0);
  // Plays the same 2000 frames unbroken with no volume set, which the check takes as full volume.
  // Its second half lines up with quieter, hence the offset of 2 * 1000 samples, and 16 of 64
  // gives the factor 0.25.
  std::vector<int16_t> reference(2 * 2000);
  SoundRenderOffline(reference.data(), 2000);
  for (size_t i = 2 * 64; i < quieter.size(); i++)
    ASSERT_NEAR(quieter[i], reference[2 * 1000 + i] * 0.25, 1.0) << i;
}

// Needs four bytes from at onwards. The top byte is widened to unsigned before its shift, as a
// value of 0x80 or more would otherwise reach the sign bit of int.
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// The same module in the layout of XM versions before 1.04: the instruments with their
// sample headers first, then the patterns, then all sample data.
std::vector<uint8_t> OlderLayout(const std::vector<uint8_t>& xm) {
  // The header's size field at byte 60 counts from itself, so this is where the first pattern
  // begins.
  size_t at = 60 + LE32(xm, 60);
  std::vector<uint8_t> out(xm.begin(), xm.begin() + at), patterns, data;
  out[58] = 0x03;
  for (uint32_t p = 0; p < uint32_t(xm[70] | xm[71] << 8); p++) {
    // A pattern is its header, whose length comes first, followed by as many packed bytes as the
    // field at 7 says.
    const size_t next = at + LE32(xm, at) + (xm[at + 7] | xm[at + 8] << 8);
    patterns.insert(patterns.end(), xm.begin() + at, xm.begin() + next);
    at = next;
  }
  for (uint32_t i = 0; i < uint32_t(xm[72] | xm[73] << 8); i++) {
    const uint32_t samples = xm[at + 27] | xm[at + 28] << 8;
    // Each sample header takes 40 bytes and opens with the length of its data. The input keeps an
    // instrument's data right behind its headers, so the sum of the lengths leads to the next
    // instrument.
    size_t headersEnd = at + LE32(xm, at) + 40 * samples, length = 0;
    for (uint32_t s = 0; s < samples; s++) length += LE32(xm, at + LE32(xm, at) + 40 * s);
    out.insert(out.end(), xm.begin() + at, xm.begin() + headersEnd);
    data.insert(data.end(), xm.begin() + headersEnd, xm.begin() + headersEnd + length);
    at = headersEnd + length;
  }
  out.insert(out.end(), patterns.begin(), patterns.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Every layout the player reads is checked as it reads it, whatever the version field says;
// the check passes whole files of each.
TEST(SoundKit, CutOffModulesAreRefusedInEveryLayout) {
  std::vector<uint8_t> current;
  std::string error;
  ASSERT_TRUE(WriteXm(TestSong(2, 16, 6, 125), &current, &error));
  std::vector<uint8_t> unknownVersion = current;
  // Only the version field changes, so the rest is still laid out as in current and the whole file
  // must load.
  unknownVersion[58] = unknownVersion[59] = 0xFF;
  const std::pair<const char*, std::vector<uint8_t>> layouts[] = {
      {"version 1.04", current},
      {"version 0xFFFF", unknownVersion},
      {"version 1.03", OlderLayout(current)}};
  SoundStartup();
  const std::string path = testing::TempDir() + "layout.xm";
  for (const auto& [name, whole] : layouts) {
    SCOPED_TRACE(name);
    for (const size_t cut : {size_t(0), size_t(1), whole.size() / 2}) {
      SCOPED_TRACE(cut);
      // The temporary stream closes at the end of this statement, so the file is complete before
      // it is loaded; opening it also empties what the previous cut left.
      std::ofstream(path, std::ios::binary).write((const char*)whole.data(), whole.size() - cut);
      SoundModule* module = SoundLoadModule(path.c_str());
      EXPECT_EQ(module == nullptr, cut != 0) << SoundLastError();
      if (cut) {
        EXPECT_NE(std::string(SoundLastError()).find("file ends inside"), std::string::npos)
            << SoundLastError();
      }
      SoundFreeModule(module);
    }
  }
  std::remove(path.c_str());
}

// A folder, an endless device, a pipe with no writer or a file longer than any module
// holds: refused with the reason, never read without end nor waited on.
TEST(SoundKit, ModuleFilesThatCannotBeReadWholeAreRefused) {
  const std::string folder = testing::TempDir() + "folder.xm",
                    huge = testing::TempDir() + "huge.xm", pipe = testing::TempDir() + "pipe.xm";
  std::filesystem::create_directory(folder);
  // A pipe left by an interrupted run would make mkfifo fail.
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The file begins with the XM signature, so it is its length that must get it refused, not its
  // first bytes.
  std::ofstream(huge, std::ios::binary).write("Extended Module: ", 17);
  std::filesystem::resize_file(huge, MaxModuleBytes + 1);
  const std::pair<std::string, const char*> cases[] = {{folder, "is a folder"},
                                                       {"/dev/zero", "is a device"},
                                                       {pipe, "is a named pipe"},
                                                       {huge, "longer than 64 MB"}};
  SoundStartup();
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(SoundLoadModule(path.c_str()), nullptr);
    EXPECT_NE(std::string(SoundLastError()).find(path), std::string::npos) << SoundLastError();
    EXPECT_NE(std::string(SoundLastError()).find(reason), std::string::npos) << SoundLastError();
  }
  std::filesystem::remove(folder);
  std::filesystem::remove(huge);
  std::filesystem::remove(pipe);
}

TEST(SoundKit, MissingOrBrokenModulesGiveNull) {
  std::vector<uint8_t> good;
  std::string error;
  ASSERT_TRUE(WriteXm(TestSong(2, 16, 6, 125), &good, &error));
  // The generator starts from a fixed state, so the bytes are the same on every run.
  const std::vector<uint8_t> randomBytes = [] {
    std::vector<uint8_t> bytes(5000);
    uint32_t state = 1;
    for (uint8_t& b : bytes) b = uint8_t((state = state * 1103515245 + 12345) >> 16);
    return bytes;
  }();
  std::vector<uint8_t> claimsIt = good;
  // Only the first four bytes change; all that follows is still the valid XM.
  std::memcpy(claimsIt.data(), "IMPM", 4);
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"text", std::vector<uint8_t>(500, 'a')},
      {"random bytes", randomBytes},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 70)},
      {"cut in a pattern", std::vector<uint8_t>(good.begin(), good.begin() + 340)},
      {"cut in the sample data", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"an XM with an IT signature", claimsIt},
  };
  SoundStartup();
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = testing::TempDir() + "broken.xm";
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), bytes.size());
    EXPECT_EQ(SoundLoadModule(path.c_str()), nullptr);
    EXPECT_NE(std::string(SoundLastError()).find(path), std::string::npos) << SoundLastError();
    std::remove(path.c_str());
  }
  EXPECT_EQ(SoundLoadModule("/no/such/module.xm"), nullptr);
  EXPECT_NE(std::string(SoundLastError()).find("/no/such/module.xm"), std::string::npos);
  EXPECT_EQ(SoundLoadModule(nullptr), nullptr);
}

TEST(SoundKit, BannerNamesThePlayerAndItsVersion) {
  const std::string banner = SoundVersionBanner();
  // The 0 is part of the check: a library whose major version is 1 would fail here.
  EXPECT_NE(banner.find("libopenmpt 0."), std::string::npos) << banner;
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

// What a capture's progress reads: the time at which each position starts, and the whole
// song's length past its end.
TEST_F(Capture, PositionTimesFollowTheSong) {
  Play(TestSong(3, 16, 6, 125), false);
  const double positionSeconds = 16 * RowSeconds(6, 125);
  // A position lasts 1.92 s, so position 2 starts at 3.84 s. The song has three, so both 3 and 40
  // must give its full length, 5.76 s.
  for (uint32_t position : {0u, 1u, 2u, 3u, 40u}) {
    EXPECT_NEAR(SoundPositionTime(currentModule, position),
                std::min(position, 3u) * positionSeconds, 1e-3)
        << position;
  }
  EXPECT_EQ(SoundPositionTime(nullptr, 0), -1);
  EXPECT_EQ(Now(), (Heard{0, 0, 0})) << "the playing song is not moved";
}

}  // namespace
}  // namespace orvik
