// The whole demo with its default content, played headless from the first song position
// to the end: once captured on the virtual clock, every tick drawn, and once in real time
// with the silent device, as a viewer without sound hardware would see it. Every part
// draws the positions it owns, and the real-time run is not faster than the song.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <string>
#include <vector>

#include "fixture/run.h"
#include "fixture/scratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path buildDir = ORVIK_BUILD_DIR;

struct Pump {
  uint32_t call;
  int32_t drawn;
  uint32_t position, row, clock;  // clock: ms
};

std::vector<Pump> ReadSyncLog(const fs::path& path) {
  std::vector<Pump> pumps;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    Pump p{};
    if (std::sscanf(line.c_str(), "%u %d %u %u %u", &p.call, &p.drawn, &p.position, &p.row,
                    &p.clock) == 5)
      pumps.push_back(p);
  }
  return pumps;
}

// The share of pixels of a screen with any channel above a dim grey.
double LitShare(const fs::path& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  size_t lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 3)
    lit += pixels[i] > 24 || pixels[i + 1] > 24 || pixels[i + 2] > 24;
  return double(lit) / double(image.width * image.height);
}

// Seconds from the start of the song to the first row of a position.
double SongSecondsTo(const fs::path& module, int32_t position) {
  std::ifstream in(module, std::ios::binary);
  openmpt::module song(in);
  return song.set_position_order_row(position, 0);
}

// The part that owns each song position, 1 to 6.
int32_t PartOf(uint32_t position) {
  const uint32_t ends[6] = {6, 7, 9, 10, 13, 17};
  for (int32_t part = 0; part < 6; ++part)
    if (position < ends[part]) return part + 1;
  return 0;
}

class WholeDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(buildDir / "vey.xm") && fs::exists(buildDir / "vey.dat"))
        << "the default content is generated into the build folder";
  }

  // Runs the program in the test's folder: its exit status, or -1 when it did not exit by
  // itself.
  int32_t Run(std::vector<std::string> options) {
    options.insert(options.begin(), {(buildDir / "veyrun").string(), "--data", buildDir.string()});
    orvik::RunOptions run;
    run.workDir = dir;
    run.out = dir / "out.txt";
    run.err = dir / "err.txt";
    run.limit = std::chrono::minutes(5);
    return orvik::RunProgram(options, run);
  }
  std::string Errors() const {
    std::ifstream in(dir / "err.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The pumps of a whole run: from the song's first row to position 16, and for every
  // position a good number of drawn ticks. Frames from the middle of each pattern (away
  // from every fade and flash) show a picture, so the part that owns it drew it.
  std::vector<Pump> CheckWholeRun(bool framesWritten) {
    const std::vector<Pump> pumps = ReadSyncLog(dir / "sync.txt");
    EXPECT_GT(pumps.size(), 1000u);
    if (pumps.empty()) return pumps;
    EXPECT_EQ(pumps.front().position, 0u);
    EXPECT_EQ(pumps.front().row, 0u);
    EXPECT_GE(pumps.back().position, 16u);
    std::map<uint32_t, int32_t> drawn, checked;
    for (const Pump& p : pumps) {
      if (!p.drawn || p.position > 16) continue;
      ++drawn[p.position];
      if (!framesWritten || p.row < 20 || p.row > 30 || checked[p.position] >= 4) continue;
      char name[32];
      std::snprintf(name, sizeof name, "%06u.png", p.call);
      EXPECT_GT(LitShare(dir / "frames" / name), 0.25)
          << "part " << PartOf(p.position) << ", position " << p.position << ", row " << p.row
          << ": " << name;
      ++checked[p.position];
    }
    for (uint32_t position = 0; position <= 16; ++position) {
      EXPECT_GT(drawn[position], 100) << "position " << position;
      if (framesWritten) {
        EXPECT_EQ(checked[position], 4) << "position " << position;
      }
    }
    return pumps;
  }

  ScratchDir scratch;
  const fs::path& dir = scratch.path;
};

TEST_F(WholeDemo, CapturedOnTheVirtualClockEveryPartDrawsItsPositions) {
  fs::create_directories(dir / "frames");
  // A complete capture ends with status 0.
  EXPECT_EQ(
      Run({"--hashes", "hashes.txt", "--frames", "frames", "--sync-log", "sync.txt", "--quiet"}),
      0);
  EXPECT_EQ(Errors(), "");
  const std::vector<Pump> pumps = CheckWholeRun(true);
  ASSERT_FALSE(pumps.empty());
  for (const Pump& p : pumps) ASSERT_EQ(p.drawn, 1) << "call " << p.call;
  // One hash line for each pump call and no other: the waits of the set-up make no frame.
  std::ifstream hashes(dir / "hashes.txt");
  uint32_t line = 0;
  for (std::string text; std::getline(hashes, text);) {
    ASSERT_LT(line, pumps.size());
    ASSERT_EQ(std::stoul(text.substr(0, 6)), pumps[line++].call) << text;
  }
  EXPECT_EQ(line, pumps.size());
  // One tick of 33 ms per pump: the last one falls in the song's last tick before
  // position 17.
  const double song = SongSecondsTo(buildDir / "vey.xm", 17);
  const double run = (pumps.back().clock - pumps.front().clock + 33) / 1000.0;
  EXPECT_NEAR(run, song, 0.033) << "song to the end of position 16: " << song << " s";
}

// The scalar paths, the base vector unit and AVX2 draw the same frames and play the same
// sound; the draw costs give every position the parts drew, with its part, once.
TEST_F(WholeDemo, EveryKernelPathDrawsTheSameFrames) {
  ASSERT_EQ(Run({"--hashes", "best.txt", "--draw-costs", "costs.txt", "--quiet"}), 0) << Errors();
  const auto read = [this](const char* name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string best = read("best.txt");
  ASSERT_GT(best.size(), 100000u);
  std::vector<std::string> paths = {"none", "sse2"};
  if (__builtin_cpu_supports("avx2")) paths.push_back("avx2");
  for (const std::string& path : paths) {
    orvik::RunOptions run;
    run.workDir = dir;
    run.err = dir / "err.txt";
    run.env = {"ORVIK_KERNELS=" + path};
    run.limit = std::chrono::minutes(5);
    EXPECT_EQ(orvik::RunProgram({(buildDir / "veyrun").string(), "--data", buildDir.string(),
                                 "--hashes", path + ".txt", "--quiet"},
                                run),
              0)
        << path;
    EXPECT_EQ(Errors(), "") << path;
    EXPECT_TRUE(read((path + ".txt").c_str()) == best) << path << " draws other frames";
  }
  std::ifstream costs(dir / "costs.txt");
  uint32_t expected = 0;
  for (std::string line; std::getline(costs, line); ++expected) {
    uint32_t position = 0;
    int32_t part = 0;
    double mean = 0, p95 = 0;
    char rest = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%u %d %lf %lf %c", &position, &part, &mean, &p95, &rest),
              4)
        << line;
    EXPECT_EQ(position, expected) << line;
    EXPECT_EQ(part, PartOf(position)) << line;
    EXPECT_GT(mean, 0) << line;
    EXPECT_GE(p95, mean * 0.5) << line;
  }
  EXPECT_EQ(expected, 17u);
}

TEST_F(WholeDemo, PlaysInRealTimeToTheEndAndExitsWithStatusZero) {
  const int32_t status = Run({"--headless", "--sync-log", "sync.txt"});
  const std::vector<Pump> pumps = CheckWholeRun(false);
  ASSERT_FALSE(pumps.empty());
  EXPECT_EQ(status, 0) << "the last pump: call " << pumps.back().call << ", position "
                       << pumps.back().position << ", row " << pumps.back().row;
  EXPECT_EQ(Errors(), "");
  // The song is heard in real time, not faster: the pump's clock sees it reach position
  // 17 about when the song ends there. How much later depends on the machine's load, so
  // that is a figure for the record, not a bound (bench/music measures the device's delay).
  const double song = SongSecondsTo(buildDir / "vey.xm", 17);
  const double run = (pumps.back().clock - pumps.front().clock) / 1000.0;
  EXPECT_GT(run, 0.9 * song) << "song to the end of position 16: " << song << " s";
  std::printf("the run saw the song end %.0f ms after it did\n", (run - song) * 1000);
}

}  // namespace
