// Captures of the whole program on the default content: what ffprobe reads back from the
// video, hashes that agree between runs and outputs, and failures that leave nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fixture/programs.h"
#include "fixture/run.h"
#include "fixture/scratch.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // exit status; -1 when it did not exit by itself
  std::string err;
};

size_t CountLines(const std::string& text) {
  return size_t(std::count(text.begin(), text.end(), '\n'));
}

// The samples of frames ticks of 33 ms at 44.1 kHz, rounded once.
uint64_t SamplesOf(uint64_t frames) {
  return (frames * 44100 * 33 + 500) / 1000;
}

class Capture : public ::testing::Test {
 protected:
  // Runs the program on the default content in the test's folder. path: the PATH it gets
  // (empty: ours). interruptAfter: SIGINT once this file has something in it.
  Outcome Start(std::vector<std::string> args, const std::string& path = "",
                const std::string& interruptAfter = "") {
    args.insert(args.begin(), {ORVIK_BUILD_DIR "/veyrun", "--data", ORVIK_BUILD_DIR});
    orvik::RunOptions options;
    options.workDir = dir_;
    options.err = dir_ / "stderr.txt";
    if (!path.empty()) options.env = {"PATH=" + path};
    if (!interruptAfter.empty()) options.interruptOnceWritten = dir_ / interruptAfter;
    options.limit = std::chrono::minutes(2);
    Outcome run;
    run.status = orvik::RunProgram(args, options);
    run.err = ReadText(options.err);
    return run;
  }

  // The names in the test's folder, its own stderr.txt aside.
  std::set<std::string> Files() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename() != "stderr.txt") names.insert(entry.path().filename());
    }
    return names;
  }

  // What ffprobe (or ffmpeg) prints for these arguments on a file of the folder.
  std::string Probe(const std::string& command) {
    const std::string line = "cd '" + dir_.string() + "' && " + command + " 2>&1";
    std::string output;
    if (std::FILE* pipe = popen(line.c_str(), "r")) {
      char buffer[4096];
      for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
      }
      pclose(pipe);
    }
    return output;
  }

  ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path;
};

// From position 15 to the end: the video's frames, its length and the sound's samples
// agree with each other and with the hashes; every capture of the stretch hashes alike,
// with or without encoding, and the lossless sound is the WAV to the byte.
TEST_F(Capture, StretchFromPositionFifteenReadsBackInStep) {
  NEED_PROGRAMS({{"ffmpeg", "ffmpeg"}, {"ffprobe", "ffmpeg"}});
  const Outcome lossy = Start({"--position", "15", "--capture", "clip.mp4", "--capture-scale", "1",
                               "--hashes", "clip.mp4.txt"});
  ASSERT_EQ(lossy.status, 0) << lossy.err;
  const Outcome lossless =
      Start({"--position", "15", "--capture", "clip.mkv", "--capture-scale", "2",
             "--capture-lossless", "--hashes", "clip.mkv.txt", "--quiet"});
  ASSERT_EQ(lossless.status, 0) << lossless.err;
  EXPECT_EQ(lossless.err, "") << "--quiet";
  const Outcome bare = Start({"--position", "15", "--hashes", "bare.txt", "--wav", "bare.wav"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"clip.mp4", "clip.mp4.txt", "clip.mkv", "clip.mkv.txt",
                                            "bare.txt", "bare.wav"}))
      << "no file left over beside the outputs";

  const std::string hashes = ReadText(dir_ / "bare.txt");
  const size_t frames = CountLines(hashes);
  ASSERT_GT(frames, 100u) << "two patterns of the song";
  EXPECT_EQ(ReadText(dir_ / "clip.mp4.txt"), hashes);
  EXPECT_EQ(ReadText(dir_ / "clip.mkv.txt"), hashes);
  const std::string inStep = "sound in step: " + std::to_string(SamplesOf(frames)) +
                             " samples = round(" + std::to_string(frames) + " x 44100 x 33 / 1000)";
  EXPECT_NE(lossy.err.find(inStep), std::string::npos) << lossy.err;

  struct Case {
    const char* file;
    const char* size;
  };
  for (const Case& c : {Case{"clip.mp4", "320,240"}, Case{"clip.mkv", "640,480"}}) {
    SCOPED_TRACE(c.file);
    const std::string video = Probe(std::string("ffprobe -v error -count_frames -select_streams ") +
                                    "v -show_entries stream=width,height,r_frame_rate," +
                                    "nb_read_frames -of csv=p=0 " + c.file);
    EXPECT_EQ(video, std::string(c.size) + ",1000/33," + std::to_string(frames) + "\n");
    const std::string length =
        Probe(std::string("ffprobe -v error -show_entries format=duration -of csv=p=0 ") + c.file);
    EXPECT_NEAR(std::stod(length), frames * 0.033, 0.0015) << "the longer stream, to the ms";
  }
  // AAC comes in blocks of 1024 samples; the MP4's edit list gives the exact length.
  EXPECT_EQ(Probe("ffprobe -v error -select_streams a -show_entries stream=duration_ts,"
                  "sample_rate -of csv=p=0 clip.mp4"),
            "44100," + std::to_string(SamplesOf(frames)) + "\n");
  Probe("ffmpeg -v error -i clip.mkv -map 0:a -f s16le decoded.raw");
  const std::string decoded = ReadText(dir_ / "decoded.raw");
  EXPECT_EQ(decoded.size(), 4 * SamplesOf(frames));
  EXPECT_TRUE(decoded == ReadText(dir_ / "bare.wav").substr(44)) << "FLAC keeps every sample";
}

TEST_F(Capture, WithoutFfmpegOnThePathNothingStarts) {
  const Outcome run = Start({"--capture", "demo.mp4", "--hashes", "h.txt"}, "/nonexistent");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--capture needs the ffmpeg program, and there is none on the PATH"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Files(), std::set<std::string>{});
}

// An ffmpeg that fails, and an interrupt from the terminal: status 1 and no output, no
// frame and no temporary file left, the folder of the frames removed with them.
TEST_F(Capture, FailureHalfWayLeavesNothingBehind) {
  fs::create_directory(dir_ / "bin");
  std::ofstream(dir_ / "bin" / "ffmpeg") << "#!/bin/sh\necho 'encoder broke' >&2\nexit 1\n";
  fs::permissions(dir_ / "bin" / "ffmpeg", fs::perms::owner_all);
  const Outcome broken = Start({"--position", "15", "--capture", "demo.mp4", "--hashes", "h.txt",
                                "--wav", "a.wav", "--frames", "frames"},
                               (dir_ / "bin").string());
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("encoder broke"), std::string::npos) << broken.err;
  EXPECT_NE(broken.err.find("nothing of it is kept"), std::string::npos) << broken.err;
  EXPECT_EQ(Files(), std::set<std::string>{"bin"});

  const Outcome interrupted =
      Start({"--hashes", "h.txt", "--frames", "frames", "--sync-log", "sync.txt"}, "", "sync.txt");
  EXPECT_EQ(interrupted.status, 1) << interrupted.err;
  EXPECT_NE(interrupted.err.find("Demonstration aborted"), std::string::npos) << interrupted.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"bin", "sync.txt"})) << "the log alone stays";
}

// Outputs that are devices are written into, never replaced by a file of their name.
TEST_F(Capture, DevicesAreWrittenIntoNotReplaced) {
  const Outcome run = Start({"--position", "16", "--hashes", "/dev/null", "--wav", "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const Outcome folder = Start({"--hashes", "."});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("a folder, not a file"), std::string::npos) << folder.err;
  EXPECT_EQ(Files(), std::set<std::string>{});
}

TEST_F(Capture, BadCaptureOptionsStartNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--capture", "demo.avi"},
      {"--capture", "demo.mp4", "--capture-lossless"},
      {"--capture", "demo.mkv", "--capture-scale", "0"},
      {"--capture", "demo.mkv", "--capture-scale", "17"},
      {"--hashes", "h.txt", "--capture-scale", "2"},
  };
  for (const std::vector<std::string>& args : cases) {
    const Outcome run = Start(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("veyrun: "), std::string::npos) << run.err;
  }
  EXPECT_EQ(Files(), std::set<std::string>{});
}

}  // namespace
