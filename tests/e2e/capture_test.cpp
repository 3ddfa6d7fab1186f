// Captures of the whole program on the default content: what ffprobe reads back from the
// video, hashes that agree between runs and outputs, and failures that leave nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixture/fixture.h"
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

// When and how a run is interrupted: the signal, `count` times a few milliseconds apart,
// once `when` is true.
struct Interrupt {
  std::function<bool()> when;
  int count = 1;
  int signal = SIGINT;
};

class Capture : public ::testing::Test {
 protected:
  // Runs the program on the default content in the test's folder (a later --data in args
  // takes another). path: the PATH it gets (empty: ours). Stopped as a failure after
  // `limit`.
  Outcome Start(std::vector<std::string> args, const std::string& path = "",
                const Interrupt& interrupt = {},
                std::chrono::seconds limit = std::chrono::minutes(2)) {
    args.insert(args.begin(), {ORVIK_BUILD_DIR "/veyrun", "--data", ORVIK_BUILD_DIR});
    orvik::RunOptions options;
    options.workDir = dir_;
    options.err = dir_ / "stderr.txt";
    if (!path.empty()) options.env = {"PATH=" + path};
    options.limit = limit;
    orvik::ProgramRun program(args, options);
    const auto end = std::chrono::steady_clock::now() + limit;
    if (interrupt.when) {
      while (program.Running() && !interrupt.when() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (int i = 0; i < interrupt.count; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        if (program.Running()) kill(program.Pid(), interrupt.signal);
      }
    }
    Outcome run;
    run.status = program.Wait();
    run.err = ReadText(options.err);
    return run;
  }

  // True once the file of the folder, as it is being written, holds at least `bytes`.
  std::function<bool()> Holds(const std::string& name, uintmax_t bytes = 1) {
    return [this, name, bytes] {
      std::error_code error;
      return fs::file_size(BeingWritten(dir_ / name), error) >= bytes && !error;
    };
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

// Lossless videos of the same stretch: the frame alone (no black bars) at one frame a
// tick and at 60 a second, and the whole screen. At 60 each frame is the tick under its
// start, the cropped frame is the middle of the screen, and the sound is the same.
TEST_F(Capture, SixtyFramesASecondAndTheFrameAlone) {
  NEED_PROGRAMS({{"ffmpeg", "ffmpeg"}, {"ffprobe", "ffmpeg"}});
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"whole.mkv"},
        {"crop.mkv", "--capture-crop"},
        {"crop60.mkv", "--capture-crop", "--capture-fps", "60"}}) {
    std::vector<std::string> args = {
        "--position", "16", "--capture-lossless", "--capture-scale", "1", "--quiet", "--capture"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome run = Start(args);
    ASSERT_EQ(run.status, 0) << extra[0] << ": " << run.err;
  }
  const auto frames = [&](const std::string& file) {
    return Probe(
        "ffprobe -v error -count_frames -select_streams v -show_entries "
        "stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 " +
        file);
  };
  const std::string whole = frames("whole.mkv");
  unsigned ticks = 0;
  ASSERT_EQ(std::sscanf(whole.c_str(), "320,240,1000/33,%u", &ticks), 1) << whole;
  EXPECT_EQ(frames("crop.mkv"), "320,200,1000/33," + std::to_string(ticks) + "\n");
  const unsigned sixties = (ticks * 33 * 60 + 999) / 1000;
  EXPECT_EQ(frames("crop60.mkv"), "320,200,60/1," + std::to_string(sixties) + "\n");

  const auto decode = [&](const std::string& file, bool sound) {
    const std::string out = file + (sound ? ".pcm" : ".rgb");
    Probe("ffmpeg -v error -i " + file +
          (sound ? " -map 0:a -f s16le " : " -map 0:v -f rawvideo -pix_fmt rgb24 ") + out);
    return ReadText(dir_ / out);
  };
  const std::string wholeRgb = decode("whole.mkv", false);
  const std::string cropRgb = decode("crop.mkv", false);
  const std::string crop60Rgb = decode("crop60.mkv", false);
  const size_t cropBytes = 320 * 200 * 3, wholeBytes = 320 * 240 * 3;
  ASSERT_EQ(cropRgb.size(), ticks * cropBytes);
  ASSERT_EQ(wholeRgb.size(), ticks * wholeBytes);
  ASSERT_EQ(crop60Rgb.size(), sixties * cropBytes);
  for (size_t tick = 0; tick < ticks; ++tick) {
    ASSERT_TRUE(cropRgb.compare(tick * cropBytes, cropBytes, wholeRgb,
                                tick * wholeBytes + 20 * 320 * 3, cropBytes) == 0)
        << "tick " << tick << ": the frame is the screen's lines 20 to 219";
  }
  for (size_t frame = 0; frame < sixties; ++frame) {
    const size_t tick = frame * 1000 / (33 * 60);
    ASSERT_TRUE(
        crop60Rgb.compare(frame * cropBytes, cropBytes, cropRgb, tick * cropBytes, cropBytes) == 0)
        << "frame " << frame << " shows tick " << tick;
  }
  const std::string sound = decode("whole.mkv", true);
  EXPECT_EQ(sound.size(), 4 * SamplesOf(ticks));
  EXPECT_TRUE(decode("crop60.mkv", true) == sound) << "the same sound";
}

TEST_F(Capture, WithoutFfmpegOnThePathNothingStarts) {
  const Outcome run = Start({"--capture", "demo.mp4", "--hashes", "h.txt"}, "/nonexistent");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--capture needs the ffmpeg program, and there is none on the PATH"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Files(), std::set<std::string>{});
}

// An ffmpeg that fails, and an interrupt from the terminal: status 1 and no output (the sync
// log neither), no frame and no temporary file left, the folder of the frames removed with
// them.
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
      Start({"--hashes", "h.txt", "--frames", "frames", "--sync-log", "sync.txt"}, "",
            {Holds("sync.txt")});
  EXPECT_EQ(interrupted.status, 1) << interrupted.err;
  EXPECT_NE(interrupted.err.find("Demonstration aborted"), std::string::npos) << interrupted.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"bin"}));
}

// The frames' folder of an earlier complete run is left as it was by a run that does not
// finish, though the new run numbers its frames the same.
TEST_F(Capture, AnInterruptedCaptureLeavesTheFramesFolderAsItWas) {
  ASSERT_EQ(Start({"--position", "16", "--hashes", "h.txt", "--frames", "frames"}).status, 0);
  auto contents = [&] {
    std::map<std::string, std::string> frames;
    for (const auto& entry : fs::directory_iterator(dir_ / "frames"))
      frames[entry.path().filename()] = ReadText(entry.path());
    return frames;
  };
  const std::map<std::string, std::string> before = contents();
  ASSERT_GT(before.size(), 50u);
  // Interrupted once a few dozen of its own frames are written.
  const Outcome run = Start(
      {"--position", "15", "--hashes", "h.txt", "--frames", "frames", "--sync-log", "sync.txt"}, "",
      {Holds("sync.txt", 2000)});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(contents() == before) << "frames changed or lost";
  EXPECT_EQ(Files(), (std::set<std::string>{"frames", "h.txt"}));
}

// A second interrupt close behind the first, or one while ffmpeg has stopped reading:
// the capture still cleans up, stops ffmpeg (which here ignores SIGTERM and SIGINT) and
// ends with status 1 at once.
TEST_F(Capture, InterruptsAlwaysEndTheCaptureCleanly) {
  const Outcome twice =
      Start({"--hashes", "h.txt", "--wav", "a.wav", "--frames", "frames", "--sync-log", "sync.txt"},
            "", {Holds("sync.txt", 2000), 2});
  EXPECT_EQ(twice.status, 1) << twice.err;
  EXPECT_EQ(Files(), std::set<std::string>{});

  fs::create_directory(dir_ / "bin");
  const fs::path pidFile = dir_ / "ffmpeg.pid";
  std::ofstream(dir_ / "bin" / "ffmpeg") << "#!/bin/sh\necho $$ > '" << pidFile.string()
                                         << "'\ntrap '' INT TERM\nexec /bin/sleep 600\n";
  fs::permissions(dir_ / "bin" / "ffmpeg", fs::perms::owner_all);
  const auto stalled = [&, since = std::chrono::steady_clock::time_point{}]() mutable {
    if (!fs::exists(pidFile)) return false;
    if (since == std::chrono::steady_clock::time_point{}) since = std::chrono::steady_clock::now();
    return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(500);
  };
  const Outcome held = Start({"--capture", "demo.mp4", "--capture-scale", "1", "--hashes", "h.txt"},
                             (dir_ / "bin").string(), {stalled}, std::chrono::seconds(30));
  EXPECT_EQ(held.status, 1) << held.err;
  EXPECT_NE(held.err.find("Demonstration aborted"), std::string::npos) << held.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"bin", "ffmpeg.pid"}));
  const pid_t ffmpeg = pid_t(std::stol(ReadText(pidFile)));
  EXPECT_TRUE(kill(ffmpeg, 0) != 0 && errno == ESRCH) << "ffmpeg is still running";
  kill(ffmpeg, SIGKILL);
}

// A song that wraps back to its start (here after two orders) or has nothing to play would
// never reach the demo's end: the capture says so and keeps nothing, unless it is asked
// for a number of seconds.
TEST_F(Capture, ASongThatNeverReachesTheEndStopsTheCapture) {
  fs::copy_file(ORVIK_BUILD_DIR "/vey.dat", dir_ / "vey.dat");
  orvik::WriteModule(dir_ / "song.xm");
  const std::string song = ReadText(dir_ / "song.xm");
  std::string twoOrders = song, nothing = song;
  twoOrders[64] = 2;
  nothing[64] = 1;
  nothing[80] = char(0xFF);  // the end marker as the only order
  for (const auto& [module, what] : {std::pair{twoOrders, "loops"}, std::pair{nothing, "ends"}}) {
    SCOPED_TRACE(what);
    std::ofstream(dir_ / "vey.xm", std::ios::binary) << module;
    const Outcome run = Start({"--data", dir_.string(), "--hashes", "h.txt", "--quiet"}, "", {},
                              std::chrono::seconds(60));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find(std::string("the song ") + what + " before the demo's end at position 17"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"song.xm", "vey.dat", "vey.xm"}));
  }
  std::ofstream(dir_ / "vey.xm", std::ios::binary) << twoOrders;
  const Outcome two = Start(
      {"--data", dir_.string(), "--hashes", "h.txt", "--capture-max-seconds", "2", "--quiet"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(CountLines(ReadText(dir_ / "h.txt")), 2000u / 33);
}

// Outputs that are devices are written into, never replaced by a file of their name.
TEST_F(Capture, DevicesAreWrittenIntoNotReplaced) {
  const Outcome run = Start({"--position", "16", "--hashes", "/dev/null", "--wav", "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A device that is full fails the capture, as a full disk does.
  const Outcome full = Start({"--position", "16", "--hashes", "/dev/full", "--wav", "a.wav"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("/dev/full: cannot write into it: No space left on device"),
            std::string::npos)
      << full.err;
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(Files(), std::set<std::string>{}) << "the sound is not put in place either";
  const Outcome folder = Start({"--hashes", "."});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("a folder, not a file"), std::string::npos) << folder.err;
  EXPECT_EQ(Files(), std::set<std::string>{});
}

// Every stop signal ends a capture as an interrupt does, at any moment from its start:
// status 1 (or, before the program takes them, the signal's own end) and nothing left.
TEST_F(Capture, StopSignalsLeaveNothingBehind) {
  const std::vector<std::string> args = {"--hashes", "h.txt",  "--wav",      "a.wav",
                                         "--frames", "frames", "--sync-log", "sync.txt"};
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const Outcome run = Start(args, "", {Holds("sync.txt", 2000), 1, signal});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Files(), std::set<std::string>{});
  }
  for (const int ms : {0, 5, 10, 20, 30, 60}) {
    SCOPED_TRACE(std::to_string(ms) + " ms in");
    const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const Outcome run =
        Start(args, "", {[at] { return std::chrono::steady_clock::now() >= at; }, 1, SIGINT});
    EXPECT_NE(run.status, 0) << run.err;
    EXPECT_EQ(Files(), std::set<std::string>{});
  }
}

// The frames are gathered inside their own folder, so they need nothing of its parent: a
// folder that may be written in a parent that may not (as /tmp in /) takes them.
TEST_F(Capture, FramesNeedOnlyTheirOwnFolder) {
  fs::create_directories(dir_ / "locked" / "frames");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  orvik::RunOptions options;
  options.workDir = dir_;
  options.err = dir_ / "stderr.txt";
  options.unprivileged = true;  // without root's power over file permissions
  const int status = orvik::RunProgram({ORVIK_BUILD_DIR "/veyrun", "--data", ORVIK_BUILD_DIR,
                                        "--position", "16", "--frames", "locked/frames", "--quiet"},
                                       options);
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
  EXPECT_EQ(status, 0) << ReadText(dir_ / "stderr.txt");
  size_t frames = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "locked" / "frames")) {
    EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    ++frames;
  }
  EXPECT_GT(frames, 50u);
}

// A reader of the messages that goes away (SIGPIPE on standard error) only loses them: the
// capture completes and puts its output in place.
TEST_F(Capture, AClosedPipeOnStandardErrorLosesOnlyTheMessages) {
  const std::string command = "cd '" + dir_.string() + "' && '" + ORVIK_BUILD_DIR +
                              "/veyrun' --data '" + ORVIK_BUILD_DIR +
                              "' --position 16 --hashes h.txt 2>&1 >/dev/null | head -c 1 "
                              ">/dev/null; exit \\${PIPESTATUS[0]}";
  const int status = std::system(("bash -c \"" + command + "\"").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Files(), std::set<std::string>{"h.txt"});
}

// A named pipe is written into once the capture is complete, never replaced; with no reader
// the wait for one ends at a signal.
TEST_F(Capture, APipeIsWrittenIntoAndItsWaitEndsAtASignal) {
  ASSERT_EQ(mkfifo((dir_ / "sound.pipe").c_str(), 0600), 0);
  std::string wav;
  std::thread reader([&] { wav = ReadText(dir_ / "sound.pipe"); });
  const Outcome read = Start({"--position", "16", "--wav", "sound.pipe", "--quiet"});
  reader.join();
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_TRUE(fs::is_fifo(dir_ / "sound.pipe"));

  // Stopped while it waits for a reader, or earlier in a slow build: the same end either way.
  const auto at = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  const Outcome unread =
      Start({"--position", "16", "--wav", "sound.pipe", "--quiet"}, "",
            {[at] { return std::chrono::steady_clock::now() >= at; }, 1, SIGTERM},
            std::chrono::seconds(30));
  EXPECT_EQ(unread.status, 1) << unread.err;
  EXPECT_TRUE(fs::is_fifo(dir_ / "sound.pipe"));
  EXPECT_EQ(Files(), std::set<std::string>{"sound.pipe"});
}

TEST_F(Capture, BadCaptureOptionsStartNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--capture", "demo.avi"},
      {"--capture", "demo.mp4", "--capture-lossless"},
      {"--capture", "demo.mkv", "--capture-scale", "0"},
      {"--capture", "demo.mkv", "--capture-scale", "17"},
      {"--hashes", "h.txt", "--capture-scale", "2"},
      {"--hashes", "h.txt", "--capture-fps", "60"},
      {"--wav", "a.wav", "--capture-crop"},
      {"--capture", "demo.mkv", "--capture-fps", "0"},
      {"--capture", "demo.mkv", "--capture-fps", "241"},
      {"--capture", "demo.mkv", "--capture-fps", "29.97"},
      {"--hashes", "h.txt", "--capture-max-seconds", "0"},
      {"--capture-max-seconds", "5"},
  };
  for (const std::vector<std::string>& args : cases) {
    const Outcome run = Start(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("veyrun: "), std::string::npos) << run.err;
  }
  EXPECT_EQ(Files(), std::set<std::string>{});
}

}  // namespace
