// The real program, run headless on fixture files written here: a short module and a
// library with every entry the parts read. Each run is a child process with its own
// working directory, standard output and standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data.h"
#include "fixture/fixture.h"
#include "fixture/run.h"
#include "fixture/scratch.h"
#include "music/music.h"
#include "xm/xm_writer.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;  // exit status; -1 when the program did not exit by itself
  std::string out, err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class EndToEnd : public ::testing::Test {
 protected:
  void WriteFixtures(const fs::path& where) {
    fs::create_directories(where);
    WriteModule(where / "vey.xm");
    WriteLibrary(where);
  }
  void WriteFixtures() { WriteFixtures(dir_); }

  // Runs the program headless in the fixture folder. unprivileged: without root's power
  // over file permissions, so that they hold. interrupt: sends SIGINT, the headless
  // Escape, as soon as the sync log shows the parts running.
  RunResult Run(std::vector<std::string> args, bool unprivileged = false, bool interrupt = false) {
    args.insert(args.begin(), {ORVIK_BUILD_DIR "/veyrun", "--headless"});
    RunOptions options;
    options.workDir = dir_;
    options.out = dir_ / "stdout.txt";
    options.err = dir_ / "stderr.txt";
    options.unprivileged = unprivileged;
    if (interrupt) options.interruptOnceWritten = dir_ / "sync.txt";
    RunResult result;
    result.status = RunProgram(args, options);
    result.out = ReadText(options.out);
    result.err = ReadText(options.err);
    return result;
  }

  // How an error names the fixture folder the program looked in.
  std::string InFolder() const { return " (in " + fs::canonical(dir_).string() + ")"; }
  // What an error adds for a file that is not there: where the files were looked for.
  static std::string LookedIn(const std::string& where) {
    return "\nLooked for vey.xm and vey.dat in " + where +
           ".\nName the folder that holds them with --data DIR, or make them with veyrun-assets "
           "DIR.";
  }

  ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path;
};

std::vector<std::string> NormalLog() {
  return {"Orvik v1.5 (W32)",
          SoundVersionBanner(),
          "",
          "Loading music (vey.xm)...",
          "Opening file library (vey.dat)...",
          "Loading and initialising data... ",
          "ok",
          "",
          "Done..."};
}

// A whole run: the log line for line, status 0, and the frames named by the pump call
// that drew them, as the sync log counts the calls; the hash has seen every one.
TEST_F(EndToEnd, NormalRunPlaysEveryPositionAndEndsWithStatusZero) {
  WriteFixtures();
  const RunResult run = Run({"--frames", "frames", "--sync-log", "sync.txt", "--hash", "--quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> out = Lines(run.out);
  ASSERT_FALSE(out.empty());
  const std::string hashLine = out.back();
  out.pop_back();
  EXPECT_EQ(out, NormalLog());
  EXPECT_EQ(run.err, "");

  std::vector<std::string> drawn;
  uint32_t lastCall = 0, lastPosition = 0, lastClock = 0;
  for (const std::string& line : Lines(ReadText(dir_ / "sync.txt"))) {
    unsigned call = 0, position = 0, row = 0, clock = 0;
    int isDrawn = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%u %d %u %u %u", &call, &isDrawn, &position, &row, &clock),
              5)
        << line;
    EXPECT_EQ(call, lastCall + 1);
    EXPECT_GE(position, lastPosition) << "the song never goes back during the run";
    EXPECT_GE(clock - lastClock, lastCall == 0 ? 0u : 33u * isDrawn);
    lastCall = call;
    lastPosition = position;
    if (isDrawn) {
      char name[32];
      std::snprintf(name, sizeof name, "%06u.png", call);
      drawn.push_back(name);
      lastClock = clock;
    }
  }
  EXPECT_GE(lastPosition, 16u) << "the last part plays until the song reaches position 17";
  EXPECT_LE(lastPosition, 17u);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_ / "frames")) {
    files.push_back(entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, drawn);
  unsigned screens = 0;
  EXPECT_EQ(std::sscanf(hashLine.c_str(), "screens %u hash", &screens), 1) << hashLine;
  EXPECT_EQ(screens, drawn.size());
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(ReadText(dir_ / "frames" / files.front()).substr(1, 3), "PNG");
}

// A module that cannot be read ends the start-up with the message and the reason.
TEST_F(EndToEnd, UnreadableModuleEndsBeforeTheLibraryIsOpened) {
  WriteFixtures();
  std::vector<std::string> log = NormalLog();
  log.resize(4);
  fs::remove(dir_ / "vey.xm");
  const RunResult missing = Run({});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "veyrun: vey.xm: cannot open: No such file or directory" +
                             LookedIn("the working folder " + fs::canonical(dir_).string()) +
                             "\nError loading module!\n");
  EXPECT_EQ(Lines(missing.out), log) << "the library is never opened";

  fs::create_directory(dir_ / "vey.xm");
  const RunResult folder = Run({});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err,
            "veyrun: vey.xm: cannot open: is a folder" + InFolder() + "\nError loading module!\n");
  EXPECT_EQ(Lines(folder.out), log);
}

// The demo only reads its library: one it may not write plays, one it cannot read at all
// (missing, unreadable, a folder) is refused.
TEST_F(EndToEnd, LibraryThatCannotBeReadIsRefusedAndAReadOnlyOnePlays) {
  WriteFixtures();
  fs::remove(dir_ / "vey.dat");
  std::vector<std::string> log = NormalLog();
  log.resize(5);
  const RunResult missing = Run({});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "veyrun: vey.dat: cannot open: No such file or directory" +
                             LookedIn("the working folder " + fs::canonical(dir_).string()) +
                             "\nError loading filelib!\n");
  EXPECT_EQ(Lines(missing.out), log);
  fs::create_directory(dir_ / "vey.dat");
  const RunResult folder = Run({});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "veyrun: vey.dat: cannot open: is a folder" + InFolder() +
                            "\nError loading filelib!\n");
  fs::remove(dir_ / "vey.dat");

  WriteLibrary(dir_);
  fs::permissions(dir_ / "vey.dat",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const RunResult readOnly = Run({"--position", "16"}, true);
  ASSERT_NE(readOnly.status, 126) << "root's power over file permissions could not be shed";
  EXPECT_EQ(readOnly.status, 0) << readOnly.err;
  EXPECT_EQ(readOnly.err, "");
  EXPECT_EQ(Lines(readOnly.out), NormalLog());
  // A file that not even its owner may read.
  fs::permissions(dir_ / "vey.dat", fs::perms::none);
  const RunResult unreadable = Run({}, true);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "veyrun: vey.dat: cannot open: Permission denied" + InFolder() +
                                "\nError loading filelib!\n");
}

// A copy of the program in a folder of its own, run where there are no files: the message
// names every folder searched, or the one given, and how to give or make the files.
TEST_F(EndToEnd, MissingDataSaysWhereItLookedAndHowToGiveOrMakeIt) {
  fs::create_directories(dir_ / "copy/bin");
  fs::create_directories(dir_ / "work/empty");
  fs::copy_file(ORVIK_BUILD_DIR "/veyrun", dir_ / "copy/bin/veyrun");
  const std::string root = fs::canonical(dir_).string();
  const struct {
    std::vector<std::string> args;
    std::string where;
  } cases[] = {
      {{},
       "the working folder " + root + "/work, the program's folder " + root +
           "/copy/bin and the installed data folder " + root + "/copy/share/veyrun"},
      {{"--data", "empty"}, root + "/work/empty, the folder given with --data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::vector<std::string> args = {(dir_ / "copy/bin/veyrun").string(), "--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunOptions options;
    options.workDir = dir_ / "work";
    options.err = dir_ / "stderr.txt";
    EXPECT_EQ(RunProgram(args, options), 1);
    EXPECT_EQ(ReadText(options.err), "veyrun: vey.xm: cannot open: No such file or directory" +
                                         LookedIn(c.where) + "\nError loading module!\n");
  }
}

// A library cut short inside an entry: that entry and every later one are named at start,
// in the log and on standard error, and the demo plays with what it could read.
TEST_F(EndToEnd, LibraryCutShortNamesTheEntriesItCannotGiveWhole) {
  WriteFixtures();
  DataLibrary library{};
  LibraryOpen(&library, (dir_ / "vey.dat").c_str(), 0, 0, true);
  ASSERT_TRUE(LibrarySeek(&library, "p6_bg.raw"));
  const long cut = std::ftell(library.stream) + 1;
  LibraryClose(&library);
  fs::resize_file(dir_ / "vey.dat", uintmax_t(cut));

  const RunResult run = Run({"--position", "16"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string damaged = "vey.dat: 5 of the 37 entries the demo reads cannot be read whole";
  const std::string names = "p6_bg.raw, concept.raw, sperm1.raw, sperm2.raw, sperm3.raw";
  EXPECT_EQ(run.err, "veyrun: " + damaged + " (the file ends at byte " + std::to_string(cut) +
                         "): " + names + "; the demo plays with what it could read\n");
  std::vector<std::string> log = NormalLog();
  log.insert(log.begin() + 5, {damaged + ":", "  " + names});
  EXPECT_EQ(Lines(run.out), log);
}

// Where no display can be opened the program says so in one line and plays headless; the
// system libraries that SDL tries on the way (Wayland's client without a session) add none.
TEST_F(EndToEnd, WithoutADisplayItSaysSoInOneLineAndPlaysHeadless) {
  WriteFixtures();
  RunOptions options;
  options.workDir = dir_;
  options.out = dir_ / "stdout.txt";
  options.err = dir_ / "stderr.txt";
  options.env = {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR="};
  EXPECT_EQ(RunProgram({ORVIK_BUILD_DIR "/veyrun", "--no-config", "--position", "16"}, options), 0);
  EXPECT_EQ(ReadText(options.err), "veyrun: no display could be opened; running headless\n");
  EXPECT_EQ(Lines(ReadText(options.out)), NormalLog());
}

TEST_F(EndToEnd, ModeTheDisplayRefusesEndsBeforeAnyPart) {
  WriteFixtures();
  // None of the classic modes: the list is empty and the default mode is refused.
  const RunResult run = Run({"--offer-modes", "800x600x32", "--sync-log", "sync.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veyrun: the display does not offer the mode 320x240x32\nMode unsupported!\n");
  EXPECT_EQ(Lines(run.out), NormalLog());
  EXPECT_EQ(ReadText(dir_ / "sync.txt"), "") << "no part ran";
  // 320x240x24 is the fallback of the default mode when the 32-bit one is missing.
  const RunResult fallback = Run({"--offer-modes", "320x240x24", "--position", "16"});
  EXPECT_EQ(fallback.status, 0) << fallback.err;
}

TEST_F(EndToEnd, EscapeFadesOutAndEndsWithStatusZero) {
  WriteFixtures();
  const RunResult run = Run({"--sync-log", "sync.txt"}, false, true);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "User interruption: Demonstration aborted, darn it...\n");
  EXPECT_NE(ReadText(dir_ / "sync.txt"), "") << "the parts were running";
}

// --loop: after the last part the demo begins again with the first, from the song's
// start, until Escape.
TEST_F(EndToEnd, LoopPlaysAgainFromTheStartUntilEscape) {
  WriteFixtures();
  RunOptions options;
  options.workDir = dir_;
  options.err = dir_ / "stderr.txt";
  ProgramRun run({ORVIK_BUILD_DIR "/veyrun", "--headless", "--loop", "--sync-log", "sync.txt"},
                 options);
  // The first line of the second round: part one after part six.
  std::string again;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (again.empty() && run.Running() && std::chrono::steady_clock::now() < end) {
    int32_t part = 0;
    for (const std::string& line : Lines(ReadLive(dir_ / "sync.txt"))) {
      unsigned call = 0, position = 0, row = 0, clock = 0;
      int drawn = 0, next = 0;
      if (std::sscanf(line.c_str(), "%u %d %u %u %u %d", &call, &drawn, &position, &row, &clock,
                      &next) != 6)
        continue;
      if (part == 6 && next == 1) {
        again = line;
        break;
      }
      part = next;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(again, "") << "the demo did not begin again";
  unsigned call = 0, position = 9, row = 9;
  int drawn = 0;
  std::sscanf(again.c_str(), "%u %d %u %u", &call, &drawn, &position, &row);
  EXPECT_EQ(position, 0u) << again;
  EXPECT_LE(row, 2u) << again << ": a row lasts 20 ms";
  run.Interrupt();
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(ReadText(dir_ / "stderr.txt"),
            "User interruption: Demonstration aborted, darn it...\n");
}

TEST_F(EndToEnd, BadOptionsStartNothing) {
  WriteFixtures();
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"stray"},
      {"--position", "x"},
      {"--position", "256"},
      {"--position", "-1"},
      {"--mode", "800x600x32"},
      {"--mode"},
      {"--offer-modes", "640x480"},
      {"--offer-modes", "640x480x8"},
      {"--data", "nowhere"},
      {"--loop", "--hashes", "hashes.txt"},
      {"--screenshot-dir", "vey.xm"},  // a file, not a folder
      {"--screenshot-dir", ""},
      {"--position", " 5"},
      {"--position", "+5"},
      {"--capture", ""},
      {"--hashes", ""},
      {"--wav", ""},
      {"--frames", ""},
      {"--sync-log", ""},
      {"--data", ""},
  };
  for (auto args : cases) {
    args.insert(args.begin(), {"--frames", "frames"});
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 2) << args[2];
    EXPECT_EQ(run.out, "") << args[2];
    EXPECT_NE(run.err.find("veyrun: "), std::string::npos) << args[2];
    EXPECT_FALSE(fs::exists(dir_ / "frames")) << "nothing is made before the options are read";
  }
  // Outputs that cannot be made (a folder that cannot be, status 2 for the option; a log
  // where no file can be written, status 1 like any output): nothing is left behind.
  std::ofstream(dir_ / "file") << "a file, not a folder";
  const struct {
    std::vector<std::string> args;
    int status;
  } unmade[] = {{{"--frames", "frames", "--sync-log", "nowhere/sync.txt"}, 1},
                {{"--sync-log", "nowhere/sync.txt"}, 1},
                {{"--sync-log", "sync.txt", "--frames", "file/frames"}, 2}};
  for (const auto& [args, status] : unmade) {
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, status) << args[1];
    EXPECT_NE(run.err.find("veyrun: "), std::string::npos) << args[1];
    EXPECT_FALSE(fs::exists(dir_ / "frames") || fs::exists(BeingWritten(dir_ / "sync.txt")))
        << args[1];
  }
  const RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--offer-modes"), std::string::npos);
}

// Files named on the command line stay relative to where the program was started.
TEST_F(EndToEnd, DataFolderAndStartPosition) {
  WriteFixtures(dir_ / "data");
  const RunResult run = Run({"--data", "data", "--position", "15", "--sync-log", "sync.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> sync = Lines(ReadText(dir_ / "sync.txt"));
  ASSERT_FALSE(sync.empty());
  unsigned call = 0, position = 0;
  int drawn = 0;
  std::sscanf(sync.front().c_str(), "%u %d %u", &call, &drawn, &position);
  EXPECT_GE(position, 15u) << "the parts before position 15 end at once";
}

}  // namespace
}  // namespace orvik
