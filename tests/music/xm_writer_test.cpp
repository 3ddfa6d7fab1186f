/*
 * Builds small XM songs, writes them with WriteXm and hands the bytes to libopenmpt and libxmp, so
 * that two independent decoders judge the writer. One test compares order count, restart position
 * and length with values worked out by hand, and another sends awkward samples and envelopes
 * through and compares what libxmp decodes. The remaining tests cover refusals: an invalid module
 * or an unwritable path must give false and an error text. Each test builds its own modules and
 * buffers, so no state passes between them.
 */
#include "xm/xm_writer.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <libopenmpt/libopenmpt.hpp>

#include "test_song.h"

namespace orvik {
namespace {

// What a player makes of a file: order count, restart position, length in seconds.
struct Reading {
  // The -1 defaults match no expected value, so a file libxmp will not load, or a song that never
  // steps back, fails the comparison.
  int orders = -1;
  int restart = -1;
  double seconds = -1;
};

// libopenmpt does not expose the restart position: play on past the end and see where
// the song continues (the first step back in order and row).
Reading ReadWithOpenmpt(const std::vector<uint8_t>& bytes) {
  Reading reading;
  openmpt::module module(bytes);
  reading.orders = module.get_num_orders();
  reading.seconds = module.get_duration_seconds();
  // Without endless repeat, playback would stop at the end and never show where the song
  // continues.
  module.set_repeat_count(-1);
  std::vector<int16_t> buffer(2 * 256);
  int32_t lastOrder = 0, lastRow = 0;
  // The cap turns a song that never steps back into a failed check instead of a hang: 200000
  // blocks of 256 frames at 44100 Hz are about 1161 seconds. One block lasts about 5.8 ms, far
  // less than the shortest row used here (37.5 ms, at speed 3 and tempo 200), so no row slips by
  // unseen.
  for (int i = 0; i < 200000; i++) {
    module.read_interleaved_stereo(44100, 256, buffer.data());
    const int32_t order = module.get_current_order(), row = module.get_current_row();
    // The row comparison matters when the restart position is the last order: in the "slow" case
    // order 1 follows order 1, and only the row falling from 31 to 0 shows the wrap.
    if (order < lastOrder || (order == lastOrder && row < lastRow)) {
      reading.restart = order;
      break;
    }
    lastOrder = order;
    lastRow = row;
  }
  return reading;
}

Reading ReadWithXmp(const std::vector<uint8_t>& bytes) {
  Reading reading;
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) == 0) {
    xmp_module_info info;
    xmp_get_module_info(context, &info);
    reading.orders = info.mod->len;
    reading.restart = info.mod->rst;
    // The frame info that carries the total time, in milliseconds, is available only once the
    // player has started.
    xmp_start_player(context, 44100, 0);
    xmp_frame_info frame;
    xmp_get_frame_info(context, &frame);
    reading.seconds = frame.total_time / 1000.0;
    xmp_end_player(context);
    xmp_release_module(context);
  }
  xmp_free_context(context);
  return reading;
}

struct SongCase {
  const char* name;
  uint32_t orders, rows, speed, tempo, restart;
  std::function<void(XmModule&)> change;  // breaks, jumps, odd patterns
  double rowsPlayed;                      // in rows of the starting speed and tempo
};

TEST(XmWriter, FilesLoadAlikeInBothPlayers) {
  const SongCase cases[] = {
      {"plain", 3, 64, 6, 125, 0, nullptr, 3 * 64},
      {"short fast rows", 5, 16, 3, 200, 2, nullptr, 5 * 16},
      {"slow", 2, 32, 31, 32, 1, nullptr, 2 * 32},
      {"one and 256 rows", 3, 64, 6, 125, 2,
       [](XmModule& m) {
         // Restart 2 makes this song loop inside its 256-row pattern.
         m.patterns[1] = XmEmptyPattern(1, m.channels);
         m.patterns[2] = XmEmptyPattern(256, m.channels);
       },
       64 + 1 + 256},
      {"pattern break", 3, 64, 6, 125, 0,
       [](XmModule& m) {
         // Effect 0xD with 0x08 leaves order 0 after row 15 and enters order 1 at row 8: 16 rows,
         // then 64 - 8 = 56, then a full 64.
         m.patterns[0].rows[15][1] = XmNote{0, 0, 0, 0xD, 0x08};
       },
       16 + 56 + 64},
      {"position jump", 4, 64, 6, 125, 1,
       [](XmModule& m) {
         // Effect 0xB jumps to order 3 after row 31 of order 1, so order 2 is skipped: 64 + 32 +
         // 64 rows.
         m.patterns[1].rows[31][2] = XmNote{0, 0, 0, 0xB, 3};
       },
       64 + 32 + 64},
      {"speed halves at order 1", 2, 64, 6, 125, 0,
       [](XmModule& m) {
         // Effect 0xF sets the speed for values below 32 and the tempo from 32 up. At 3 ticks a
         // row instead of 6, the 64 rows of order 1 last as long as 32 starting rows.
         m.patterns[1].rows[0][3] = XmNote{0, 0, 0, 0xF, 3};
       },
       64 + 32},
      {"tempo doubles at order 1", 2, 64, 6, 100, 0,
       [](XmModule& m) {
         m.patterns[1].rows[0][3] = XmNote{0, 0, 0, 0xF, 200};
       },
       64 + 32},
      {"200 orders over 10 patterns", 10, 8, 6, 125, 150,
       [](XmModule& m) {
         m.orders.clear();
         // 7 and 10 share no factor, so every ten orders run through all ten patterns: 0, 7, 4, 1,
         // 8, 5, 2, 9, 6, 3.
         for (int i = 0; i < 200; i++) m.orders.push_back(uint8_t(i * 7 % 10));
       },
       200 * 8},
  };
  for (const SongCase& c : cases) {
    SCOPED_TRACE(c.name);
    XmModule module = TestSong(c.orders, c.rows, c.speed, c.tempo);
    // Restart 150 is out of range for the last case until its change has made the list 200 long;
    // WriteXm sees only the finished module.
    module.restartPosition = c.restart;
    if (c.change) c.change(module);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WriteXm(module, &bytes, &error)) << error;
    const double expected = c.rowsPlayed * RowSeconds(c.speed, c.tempo);
    const Reading openmpt = ReadWithOpenmpt(bytes);
    const Reading xmp = ReadWithXmp(bytes);
    EXPECT_EQ(openmpt.orders, int(module.orders.size()));
    EXPECT_EQ(xmp.orders, int(module.orders.size()));
    EXPECT_EQ(openmpt.restart, int(c.restart));
    EXPECT_EQ(xmp.restart, int(c.restart));
    EXPECT_NEAR(openmpt.seconds, expected, expected * 0.01);
    EXPECT_NEAR(xmp.seconds, expected, expected * 0.01);
  }
}

// Delta coding, loops and envelopes as a second player decodes them.
TEST(XmWriter, SamplesAndEnvelopesRoundTrip) {
  XmModule module = TestSong(1, 64, 6, 125);
  XmInstrument& first = module.instruments[0];
  first.volumeEnvelope.points = {{0, 64}, {10, 32}, {40, 0}};
  first.volumeEnvelope.sustain = true;
  first.volumeEnvelope.sustainPoint = 1;
  first.panningEnvelope.points = {{0, 0}, {5, 64}};
  first.panningEnvelope.loop = true;
  first.panningEnvelope.loopEnd = 1;
  first.fadeout = 0x200;
  XmInstrument second;
  XmSample bytes8;
  for (int i = 0; i < 256; i++) bytes8.data8.push_back(int8_t(i * 37));  // wide jumps wrap
  bytes8.loop = XmLoop::PingPong;
  bytes8.loopStart = 10;
  bytes8.loopLength = 200;
  XmSample words16;
  // From i = 4 the product no longer fits: 39892 is stored as -25644, and the step down from 29919
  // must wrap in the 16-bit delta coding.
  for (int i = 0; i < 300; i++) words16.data16.push_back(int16_t(i * 9973));
  second.samples = {bytes8, words16};
  for (int n = 48; n < 96; n++) second.sampleForNote[n] = 1;
  // Growing the list can invalidate the reference `first`, so every change through it comes before
  // this line.
  module.instruments.push_back(second);
  module.instruments.push_back(XmInstrument{});  // an instrument without samples

  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(WriteXm(module, &file, &error)) << error;
  EXPECT_NO_THROW(openmpt::module{file});
  xmp_context context = xmp_create_context();
  ASSERT_EQ(xmp_load_module_from_memory(context, file.data(), long(file.size())), 0);
  xmp_module_info info;
  xmp_get_module_info(context, &info);
  const xmp_module& m = *info.mod;
  // These counts are asserted because the lines below index up to instrument 2 and sub-instrument
  // 1.
  ASSERT_EQ(m.ins, 3);
  ASSERT_EQ(m.xxi[1].nsm, 2);
  EXPECT_EQ(m.xxi[2].nsm, 0);
  const xmp_envelope& volume = m.xxi[0].aei;
  EXPECT_EQ(volume.npt, 3);
  EXPECT_EQ(volume.flg & (XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS), XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS);
  EXPECT_EQ(volume.sus, 1);
  // data holds tick and value in turn, so point 1, {10, 32}, sits at indices 2 and 3.
  EXPECT_EQ(volume.data[2], 10);
  EXPECT_EQ(volume.data[3], 32);
  EXPECT_TRUE(m.xxi[0].pei.flg & XMP_ENVELOPE_LOOP);
  EXPECT_EQ(m.xxi[1].map[60].ins, 1);
  EXPECT_EQ(m.xxi[1].map[20].ins, 0);

  const xmp_sample& s8 = m.xxs[m.xxi[1].sub[0].sid];
  const xmp_sample& s16 = m.xxs[m.xxi[1].sub[1].sid];
  ASSERT_EQ(s8.len, 256);
  EXPECT_TRUE(s8.flg & XMP_SAMPLE_LOOP_BIDIR);
  EXPECT_EQ(s8.lps, 10);
  EXPECT_EQ(s8.lpe, 210);
  // libxmp unrolls a ping-pong loop over the frames after its end.
  EXPECT_EQ(0, std::memcmp(s8.data, bytes8.data8.data(), 210));
  ASSERT_EQ(s16.len, 300);
  EXPECT_TRUE(s16.flg & XMP_SAMPLE_16BIT);
  // len counts frames: 300 frames of 16 bits are 600 bytes.
  EXPECT_EQ(0, std::memcmp(s16.data, words16.data16.data(), 600));
  // m, s8 and s16 refer to memory of the loaded module, so the release must follow the last check.
  xmp_release_module(context);
  xmp_free_context(context);
}

TEST(XmWriter, RefusesModulesPlayersCannotRead) {
  // Several cases sit one step past a limit that the first test shows to be accepted: tempo 32 and
  // 256 rows are written there, 31 and 257 are refused here. Instruments count from 1 and TestSong
  // makes one, so 2 is the first missing number.
  const std::pair<const char*, std::function<void(XmModule&)>> cases[] = {
      {"no orders", [](XmModule& m) { m.orders.clear(); }},
      {"order names a missing pattern", [](XmModule& m) { m.orders[1] = 9; }},
      {"restart past the end", [](XmModule& m) { m.restartPosition = 2; }},
      {"33 channels", [](XmModule& m) { m.channels = 33; }},
      {"speed 0", [](XmModule& m) { m.speed = 0; }},
      {"tempo 31", [](XmModule& m) { m.tempo = 31; }},
      {"a short row", [](XmModule& m) { m.patterns[0].rows[3].pop_back(); }},
      {"257 rows", [](XmModule& m) { m.patterns[0] = XmEmptyPattern(257, m.channels); }},
      {"note 98", [](XmModule& m) { m.patterns[0].rows[1][0].note = 98; }},
      {"missing instrument", [](XmModule& m) { m.patterns[0].rows[1][0].instrument = 2; }},
      {"loop past the sample end", [](XmModule& m) { m.instruments[0].samples[0].loopStart = 1; }},
      {"envelope ticks not increasing",
       [](XmModule& m) {
         // Ticks must rise strictly, so a second point at the same tick is enough for a refusal.
         m.instruments[0].volumeEnvelope.points = {{0, 1}, {0, 2}};
       }},
      {"note mapped to a missing sample",
       [](XmModule& m) { m.instruments[0].sampleForNote[5] = 1; }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    XmModule module = TestSong(2, 16, 6, 125);
    change(module);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(WriteXm(module, &bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(XmWriter, SaveReportsAnUnwritablePath) {
  std::string error;
  EXPECT_FALSE(SaveXm(TestSong(1, 16, 6, 125), "/nonexistent-dir/song.xm", &error));
  EXPECT_NE(error.find("/nonexistent-dir/song.xm"), std::string::npos);
}

}  // namespace
}  // namespace orvik
