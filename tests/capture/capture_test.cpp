// The pieces of a capture: picture sizes and nearest-neighbour enlargement, the frame
// hash, the WAV writer, the PNG frames' workers, the child processes and the lookup of
// ffmpeg on the PATH.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/capture_ffmpeg.h"
#include "capture/capture_frames.h"
#include "capture/png_frames.h"
#include "capture/wav_file.h"
#include "fixture/scratch.h"
#include "platform/child_process.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// Each TEST_F runs on a fixture object of its own, so the files a test writes go into the
// ScratchDir made for that test.
class CaptureFiles : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  // A reference into scratch_, which therefore has to be declared first: members are initialised
  // in the order of their declaration.
  const fs::path& dir_ = scratch_.path;
};

// Whole screens fill the mode's 4:3 picture; the frame alone keeps the aspect it has in it.
TEST(CaptureFrames, PictureSizesKeepTheModesAspect) {
  struct Case {
    uint32_t width, height, regionW, regionH, scale, pictureW, pictureH, defaultScale;
  };
  // The first three sizes are the mode's, the next two the captured region's. All 200 lines of a
  // 320 x 200 mode become 240, since 320 * 3 / 4 = 240, while a 320 x 200 region of a 320 x 240
  // mode stays 200 high. The expected default scale is the largest whole one that keeps the
  // picture within 1080 lines: 240 * 4 = 960 fits and 240 * 5 = 1200 does not, but 200 * 5 = 1000
  // does.
  for (const Case& c :
       {Case{320, 200, 320, 200, 1, 320, 240, 4}, Case{320, 200, 320, 200, 3, 960, 720, 4},
        Case{640, 400, 640, 400, 2, 1280, 960, 2}, Case{320, 240, 320, 240, 2, 640, 480, 4},
        Case{512, 384, 512, 384, 1, 512, 384, 2}, Case{640, 480, 640, 480, 1, 640, 480, 2},
        Case{320, 240, 320, 200, 1, 320, 200, 5}, Case{640, 480, 640, 400, 2, 1280, 800, 2},
        Case{512, 384, 320, 200, 1, 320, 200, 5}}) {
    uint32_t w = 0, h = 0;
    CapturePictureSize(c.width, c.height, c.regionW, c.regionH, c.scale, &w, &h);
    EXPECT_EQ(w, c.pictureW) << c.width << "x" << c.height << " " << c.regionW;
    EXPECT_EQ(h, c.pictureH) << c.width << "x" << c.height << " " << c.regionH;
    EXPECT_EQ(DefaultCaptureScale(c.width, c.height, c.regionH, 1080), c.defaultScale);
  }
  // 480 lines do not fit into 400 even once, so a plain division would give a scale of zero and an
  // empty picture.
  EXPECT_EQ(DefaultCaptureScale(640, 480, 480, 400), 1u) << "never below one";
}

// At 60 frames a second each 33 ms tick shows for one or two frames, each frame the tick
// under its start, and the frames reach the ticks' end, never less.
TEST(CaptureFrames, VideoFramesFollowTheTicksOnTheirOwnGrid) {
  struct Case {
    uint64_t ticks;
    uint32_t fps;
    uint64_t frames;
  };
  // A rate of 0 means one frame for each tick. Otherwise the count is ticks * 33 * fps / 1000
  // rounded up: one tick at 60 is 1.98, so 2 frames; 50 ticks are exactly 99; 51 ticks are 100.98,
  // so 101.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{130, 0, 130}, Case{1, 60, 2},
                        Case{2, 60, 4}, Case{3, 60, 6}, Case{50, 60, 99}, Case{51, 60, 101},
                        Case{100, 60, 198}, Case{1, 25, 1}, Case{4, 25, 4}, Case{10, 25, 9}}) {
    EXPECT_EQ(VideoFramesBefore(c.ticks, 33, c.fps), c.frames) << c.ticks << " at " << c.fps;
  }
  // The inverse check: a frame must lie at or after the first frame of its tick and before the
  // first frame of the next. Frame 99 starts at 1650 ms, exactly where tick 50 begins, and
  // VideoFramesBefore gives 99 for tick 50 and 101 for tick 51.
  for (uint64_t frame = 0; frame < 1000; ++frame) {
    const uint64_t tick = frame * 1000 / (33 * 60);  // the tick under the frame's start
    EXPECT_LE(VideoFramesBefore(tick, 33, 60), frame) << frame;
    EXPECT_GT(VideoFramesBefore(tick + 1, 33, 60), frame) << frame;
  }
}

// A 3 x 5 screen of 32-bit pixels with a padded pitch, each pixel its own colour.
TEST(CaptureFrames, EnlargementSamplesTheNearestScreenPixel) {
  // Three pixels take 12 of the 16 bytes of a line. The other four keep the fill value 0xEE, so
  // code that steps by the width instead of the pitch reads wrong colours.
  constexpr uint32_t width = 3, height = 5, pitch = 16;
  std::vector<uint8_t> bytes(pitch * height, 0xEE);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &bytes[y * pitch + 4 * x];
      p[0] = uint8_t(x);       // blue
      p[1] = uint8_t(y);       // green
      p[2] = uint8_t(10 + x);  // red
      p[3] = 0;
    }
  }
  const SurfaceDesc screen{bytes.data(), width, height, 32, pitch, 0xFF00};
  // Twice as wide and 12 / 5 as high: rows repeat 3, 2, 3, 2, 2 times; and as wide as the
  // screen, which takes each line as it is.
  const uint32_t sourceRow[12] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4};
  for (uint32_t widen : {2u, 1u}) {
    std::vector<uint8_t> picture;
    const uint32_t pictureW = width * widen;
    ScaleScreenToRgb(screen, pictureW, 12, &picture);
    ASSERT_EQ(picture.size(), pictureW * 12 * 3);
    for (uint32_t y = 0; y < 12; ++y) {
      for (uint32_t x = 0; x < pictureW; ++x) {
        // The picture has three bytes to a pixel and no padding between its lines, unlike the
        // screen.
        const uint8_t* p = &picture[(y * pictureW + x) * 3];
        // The screen stores blue first and the picture red first, so the order is turned round
        // here. At double width, x = 5 comes from screen pixel 2, whose red is 12.
        EXPECT_EQ(p[0], 10 + x / widen) << x << "," << y;
        // The source row is y * 5 / 12 rounded down, measured from the top edge of the row and not
        // its middle: y = 2 gives 10 / 12, so row 0, and y = 5 gives 25 / 12, so row 2.
        EXPECT_EQ(p[1], sourceRow[y]) << x << "," << y;
        EXPECT_EQ(p[2], x / widen) << x << "," << y;
      }
    }
  }
}

TEST(CaptureFrames, HashTellsApartAnyChangedWordAndTheLength) {
  // 1283 is 40 * 32 + 3, so the data ends in an odd remainder; the offsets 1279 and 1282 flipped
  // below lie on either side of byte 1280.
  std::vector<uint8_t> bytes(1283);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  const uint64_t base = HashBytes(bytes.data(), bytes.size());
  EXPECT_EQ(HashBytes(bytes.data(), bytes.size()), base);
  EXPECT_NE(HashBytes(bytes.data(), bytes.size() - 1), base);
  std::vector<uint8_t> zeros(64, 0);
  // With nothing but zeros in both, only the length can make the two hashes differ.
  EXPECT_NE(HashBytes(zeros.data(), 64), HashBytes(zeros.data(), 32));
  // A flipped bit anywhere, in the lanes or in the tail, top bits included.
  for (size_t at : {size_t(0), size_t(7), size_t(31), size_t(640), size_t(1279), size_t(1282)}) {
    for (uint8_t bit : {uint8_t(0x01), uint8_t(0x80)}) {
      bytes[at] ^= bit;
      EXPECT_NE(HashBytes(bytes.data(), bytes.size()), base) << at;
      // The same XOR puts the byte back, so each flip is compared with base on its own and not on
      // top of the earlier ones.
      bytes[at] ^= bit;
    }
  }
}

TEST_F(CaptureFiles, WavFileHoldsTheSamplesWithTheSizesFilledIn) {
  const fs::path path = dir_ / "sound.wav";
  WavFile wav;
  std::string error;
  ASSERT_TRUE(WavOpen(&wav, path, 44100, &error)) << error;
  const int16_t first[4] = {1, -1, 32767, -32768};
  std::vector<int16_t> second(2 * 3000, 0x1234);  // more than the writer's own buffer
  // The count is in stereo frames, not samples: the four values of first are two frames.
  ASSERT_TRUE(WavWrite(&wav, first, 2));
  ASSERT_TRUE(WavWrite(&wav, second.data(), 3000));
  ASSERT_TRUE(WavClose(&wav));

  const std::string file = ReadText(path);
  // A header of 44 bytes, then 4 bytes for each of the 2 + 3000 frames.
  ASSERT_EQ(file.size(), 44u + 4 * 3002);
  // Each char passes through uint8_t because a signed char of 0x80 or more would spread its sign
  // over the higher bytes. The top byte is widened to uint32_t before the shift so that it cannot
  // run into the sign of an int.
  auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8 | uint8_t(file[at + 2]) << 16 |
                    uint32_t(uint8_t(file[at + 3])) << 24);
  };
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first eight bytes of the file, the tag and the size itself: 12052
  // - 8 = 12044.
  EXPECT_EQ(le32(4), 36u + 4 * 3002);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(24), 44100u);
  EXPECT_EQ(le32(28), 44100u * 4);
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(le32(40), 4u * 3002);
  // The samples are stored low byte first. The length 8 is given because the text holds zero
  // bytes, and a string built from the bare literal would stop at the first.
  EXPECT_EQ(file.substr(44, 8), std::string("\x01\x00\xff\xff\xff\x7f\x00\x80", 8));
  // The second write must follow the first without a gap: 44 + 2 * 4 = 52.
  EXPECT_EQ(file.substr(52, 2), "\x34\x12");

  EXPECT_FALSE(WavOpen(&wav, dir_ / "no" / "such.wav", 44100, &error));
  EXPECT_NE(error.find("no/such.wav"), std::string::npos) << error;
}

// Frames written by worker threads hold the bytes of frames written one by one. Of two
// frames that cannot be written, the earlier is reported, however the workers ran, and
// every frame before it is complete.
TEST_F(CaptureFiles, PngFramesOnWorkersMatchOneByOneAndTheEarliestFailureIsReported) {
  constexpr uint32_t width = 8, height = 4, count = 12;
  std::vector<std::vector<uint8_t>> screens;
  for (uint32_t i = 0; i < count; ++i) {
    screens.emplace_back(width * height * 4);
    for (size_t b = 0; b < screens.back().size(); ++b) screens.back()[b] = uint8_t(i * 31 + b);
  }
  // The surface only points into screens, which is not touched again before the last
  // PngFramesFinish, so the pixels stay valid even if a worker reads them after PngFramesPut has
  // returned.
  const auto screen = [&](uint32_t i) {
    return SurfaceDesc{screens[i].data(), width, height, 32, width * 4, 0xFF00};
  };
  const auto name = [](const fs::path& folder, uint32_t i) {
    return (folder / (std::to_string(i) + ".png")).string();
  };
  std::string error;
  // The run without workers writes the reference files into folder 0, which both comparisons below
  // read.
  for (uint32_t workers : {0u, 3u}) {
    const fs::path folder = dir_ / std::to_string(workers);
    fs::create_directory(folder);
    PngFramesStart(workers);
    for (uint32_t i = 0; i < count; ++i)
      ASSERT_TRUE(PngFramesPut(name(folder, i), screen(i), &error)) << error;
    ASSERT_TRUE(PngFramesFinish(&error)) << error;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const std::string alone = ReadText(name(dir_ / "0", i));
    // The PNG signature alone is eight bytes; without this check two empty files would pass as
    // equal.
    EXPECT_GT(alone.size(), 8u) << i;
    EXPECT_TRUE(ReadText(name(dir_ / "3", i)) == alone) << i;
  }

  fs::create_directory(dir_ / "some");
  PngFramesStart(3);
  for (uint32_t i = 0; i < count; ++i) {
    // The folder "missing" is never created, so frames 5 and 9 are the two that cannot be written.
    const fs::path folder = dir_ / (i == 5 || i == 9 ? "missing" : "some");
    // Whether a put already sees the failure depends on how far the workers have come, so both
    // outcomes are accepted; but a put that does fail must name frame 5.
    if (!PngFramesPut(name(folder, i), screen(i), &error)) {
      EXPECT_NE(error.find(name(dir_ / "missing", 5)), std::string::npos) << error;
      break;
    }
  }
  // Cleared so that the message checked next has to come from PngFramesFinish and not from an
  // earlier put.
  error.clear();
  EXPECT_FALSE(PngFramesFinish(&error));
  EXPECT_NE(error.find(name(dir_ / "missing", 5)), std::string::npos) << error;
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_TRUE(ReadText(name(dir_ / "some", i)) == ReadText(name(dir_ / "0", i))) << i;
}

TEST_F(CaptureFiles, ProgramsAreFoundOnThePathOnlyWhenExecutable) {
  const fs::path runnable = dir_ / "tool", plain = dir_ / "notes";
  std::ofstream(runnable) << "#!/bin/sh\n";
  std::ofstream(plain) << "text\n";
  fs::permissions(runnable, fs::perms::owner_all);
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  // Folders commonly carry the execute bit too, so a test of permissions alone would take this one
  // for a program.
  fs::create_directory(dir_ / "folder");

  const char* saved = getenv("PATH");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string savedPath = saved != nullptr ? saved : "";
  // The folder that does not exist comes first, so the search has to go on past it.
  setenv("PATH", ("/nonexistent:" + dir_.string()).c_str(), 1);
  std::string found;
  EXPECT_TRUE(FindProgram("tool", &found));
  EXPECT_EQ(found, (dir_ / "tool").string());
  EXPECT_FALSE(FindProgram("notes", &found)) << "not executable";
  EXPECT_FALSE(FindProgram("folder", &found)) << "a folder";
  EXPECT_FALSE(FindProgram("../tool", &found)) << "names only, never paths";
  // PATH belongs to the whole test process. The checks above are EXPECT and not ASSERT, so a
  // failed one still reaches this line.
  setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(CaptureFiles, ChildReadsWhatIsWrittenAndReportsHowItEnded) {
  std::string error;
  ChildProcess copy;
  const std::string out = (dir_ / "copied").string();
  // The shell takes the argument after the script as $0, so the path reaches it without being
  // quoted into the script's text.
  ASSERT_TRUE(StartChild({"/bin/sh", "-c", "cat > \"$0\"", out}, true, &copy, &error)) << error;
  ASSERT_TRUE(WriteToChild(&copy, "picture", 7));
  // cat ends only at the end of its input, so FinishChild has to close our end of the pipe before
  // it waits; the file is complete once it returns.
  EXPECT_TRUE(FinishChild(&copy));
  EXPECT_EQ(ReadText(out), "picture");

  ChildProcess failing;
  ASSERT_TRUE(StartChild({"/bin/sh", "-c", "exit 3"}, false, &failing, &error));
  EXPECT_FALSE(FinishChild(&failing));

  // A child that has gone: the write fails instead of ending us with SIGPIPE.
  ChildProcess gone;
  ASSERT_TRUE(StartChild({"/bin/sh", "-c", "exit 0"}, true, &gone, &error));
  std::vector<uint8_t> lots(1 << 20);
  bool written = true;
  // One write may still succeed, into the pipe's buffer or before the child has ended, so up to
  // eight of 1 MiB are tried until one fails.
  for (int i = 0; i < 8 && written; ++i) written = WriteToChild(&gone, lots.data(), lots.size());
  EXPECT_FALSE(written);
  // The failed write does not count against the child: its own exit status was 0.
  EXPECT_TRUE(FinishChild(&gone));

  ChildProcess missing;
  // A program that cannot be run has to be reported by StartChild itself, with its name, and not
  // later as a child that ended badly.
  EXPECT_FALSE(StartChild({(dir_ / "nothing").string()}, true, &missing, &error));
  EXPECT_NE(error.find("nothing"), std::string::npos) << error;
}

TEST(CaptureFfmpeg, ContainersByExtensionAndTheExactFrameRate) {
  struct Case {
    const char* name;
    bool known;
    VideoContainer container;
  };
  // Capitals in the extension do not matter, and a bare "mp4" without a dot is no extension. The
  // container is compared only where the name is known.
  for (const Case& c :
       {Case{"demo.mp4", true, VideoContainer::Mp4}, Case{"DEMO.M4V", true, VideoContainer::Mp4},
        Case{"a/b.mov", true, VideoContainer::Mov},
        Case{"demo.mkv", true, VideoContainer::Matroska},
        Case{"demo.avi", false, VideoContainer::Mp4}, Case{"mp4", false, VideoContainer::Mp4}}) {
    VideoContainer container = VideoContainer::Mp4;
    EXPECT_EQ(ContainerOf(c.name, &container), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(container, c.container) << c.name;
    }
  }
  for (bool lossless : {false, true}) {
    // Native pictures go in; ffmpeg enlarges them four times by repeating pixels.
    VideoEncoding video;
    video.inputW = 160;
    video.inputH = 120;
    video.pictureW = 640;
    video.pictureH = 480;
    // A fraction, since 1000 / 33 is 30.3030... and a rounded decimal would drift from the 33 ms
    // ticks.
    video.rate = "1000/33";
    video.lossless = lossless;
    video.preset = "veryfast";
    // Printed as a list of quoted strings, so one search shows that an option and its value are
    // separate arguments standing next to each other.
    const std::string text = ::testing::PrintToString(EncodeVideoCommand("ffmpeg", video, "v"));
    EXPECT_NE(text.find("\"-framerate\", \"1000/33\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"160x120\""), std::string::npos) << text;
    EXPECT_NE(text.find("scale=640:480:flags=neighbor"), std::string::npos) << text;
    EXPECT_NE(text.find(lossless ? "ffv1" : "\"-preset\", \"veryfast\""), std::string::npos)
        << text;
    // Pictures already at their size are not scaled again.
    video.inputW = 640;
    video.inputH = 480;
    const std::string same = ::testing::PrintToString(EncodeVideoCommand("ffmpeg", video, "v"));
    EXPECT_EQ(same.find("scale=640"), std::string::npos) << same;
    const std::string sound =
        ::testing::PrintToString(EncodeSoundCommand("ffmpeg", 44100, lossless, "a"));
    EXPECT_NE(sound.find("\"-ar\", \"44100\", \"-ac\", \"2\""), std::string::npos) << sound;
    EXPECT_NE(sound.find(lossless ? "flac" : "aac"), std::string::npos) << sound;
    const std::string join =
        ::testing::PrintToString(JoinCommand("ffmpeg", "v", "a", VideoContainer::Matroska, "out"));
    // The streams are already encoded by the two commands before, so joining only copies them;
    // encoding again would cost quality in the lossy case.
    EXPECT_NE(join.find("\"-c\", \"copy\""), std::string::npos) << join;
  }
}

}  // namespace
}  // namespace orvik
