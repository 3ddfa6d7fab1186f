// The remembered choices: the file's lines, what makes it damaged, and its writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "fixture/scratch.h"
#include "music/music.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// A well-filled set of choices for the round trips. The mode has a space in it and the device name
// a space and a comma, so the values put the line format to the test.
RememberedChoices Every() {
  RememberedChoices c;
  c.mode = "640x480x16 interlaced";
  c.useMmx = true;
  c.soundDevice = "USB Audio, analog";
  c.soundRate = 48000;
  c.soundStereo = false;
  c.soundBufferMs = 120;
  c.soundInterpolation = 8;
  c.scale = ScaleMode::IntegerHeight;
  c.filter = Filter::SharpBilinear;
  c.fullscreen = false;
  c.windowSize = WindowSize{1280, 960};
  return c;
}

TEST(Choices, EveryChoiceComesBackFromItsFile) {
  RememberedChoices read;
  std::vector<std::string> problems;
  const std::string text = FormatChoices(Every());
  ParseChoices(text, &read, &problems);
  EXPECT_EQ(problems, std::vector<std::string>{}) << text;
  EXPECT_EQ(FormatChoices(read), text);
  EXPECT_EQ(read.windowSize->width, 1280u);
  EXPECT_EQ(read.soundDevice, "USB Audio, analog");
  // Nothing chosen writes nothing but the comment, and reads back as nothing.
  ParseChoices(FormatChoices({}), &read, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(read.mode || read.useMmx || read.scale || read.windowSize);
}

TEST(Choices, CommentsBlanksSpacesLineEndsUnknownNamesAndAByteOrderMark) {
  RememberedChoices read;
  std::vector<std::string> problems;
  ParseChoices(
      "\xEF\xBB\xBFscale=stretch\r\n# kept by hand\r\n\n  \tfilter =\tlinear  \n"
      "from-a-later-version = 3\nfullscreen = yes",
      &read, &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(read.scale, ScaleMode::Stretch);
  EXPECT_EQ(read.filter, Filter::Linear);
  EXPECT_EQ(read.fullscreen, true);
  EXPECT_FALSE(read.mode);
}

// Brought up to date, a file keeps its comments, blank lines, unknown names, mark and line
// ends; known names take their new values where they stand, bad lines and choices no longer
// made go, and new choices come at the end.
TEST(Choices, KeepingTheChoicesKeepsWhatTheFileHeldBesideThem) {
  RememberedChoices now;
  now.scale = ScaleMode::Integer;
  now.filter = Filter::Nearest;
  now.mode = "320x240x32";
  EXPECT_EQ(UpdateChoicesText("\xEF\xBB\xBF# mine\r\nfilter = linear\r\n\r\nlater = 3\r\n"
                              "scale = huge\r\nno equals\r\nuse-mmx = yes\r\nfilter = nearest",
                              now),
            "\xEF\xBB\xBF# mine\r\nfilter = nearest\r\n\r\nlater = 3\r\nscale = integer\r\n"
            "mode = 320x240x32\r\n");
  EXPECT_EQ(UpdateChoicesText("", now), FormatChoices(now));
  // A mark that begins a later line stays that line's own, also once the bad line before it
  // has gone.
  RememberedChoices read;
  std::vector<std::string> problems;
  ParseChoices(UpdateChoicesText("# \x01\n\xEF\xBB\xBFwindow-size = 1281x92\n", {}), &read,
               &problems);
  EXPECT_FALSE(read.windowSize);
}

TEST(Choices, EachBadLineIsLeftOutWithItsNumberAndTheRestIsUsed) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"mode = 320x240x32\nscale fit\n", "line 2: no '='"},
      {"mode = 800x600x32", "line 1: mode '800x600x32': not a display mode"},
      {"mode = 320x240x32 interlaced", "line 1: mode"},
      {"use-mmx = 1", "line 1: use-mmx '1': yes or no"},
      {"sound-device = ", "line 1: sound-device '': a device name"},
      {"sound-rate = 7999", "line 1: sound-rate '7999': 8000 to 192000"},
      {"sound-rate = 44100.5", "line 1: sound-rate"},
      {"sound-rate = 99999999999999999999", "line 1: sound-rate"},
      {"sound-buffer-ms = -40", "line 1: sound-buffer-ms"},
      {"sound-interpolation = 3", "line 1: sound-interpolation '3': 1, 2, 4 or 8"},
      {"sound-interpolation = 0", "line 1: sound-interpolation"},
      {"sound-stereo = on", "line 1: sound-stereo"},
      {"scale = big", "line 1: scale 'big'"},
      {"filter = Nearest", "line 1: filter 'Nearest'"},
      {"fullscreen = true", "line 1: fullscreen"},
      {"window-size = 640", "line 1: window-size"},
      {"window-size = 0x480", "line 1: window-size"},
      {"window-size = 640x480x2", "line 1: window-size"},
      {"window-size = 20000x480", "line 1: window-size"},
      {"scale = fit\n\n\nfil\x01ter = linear", "line 4: not a line of text"},
      {std::string("mode = 320x240x32\0", 18), "line 1: not a line of text"},
  };
  for (const auto& c : cases) {
    RememberedChoices read;
    std::vector<std::string> problems;
    ParseChoices(c.text + "\nfilter = linear", &read, &problems);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_EQ(problems[0].rfind(c.error, 0), 0u) << c.text << ": " << problems[0];
    EXPECT_EQ(read.filter, Filter::Linear) << c.text << ": a good line after it is used";
  }
}

class ChoicesFile : public ::testing::Test {
 protected:
  // Two folders deep in a scratch folder that has neither at first, so writing has to create both.
  std::string Path() const { return dir.File("config/veyrun/veyrun.conf"); }
  void MakeFolder(const std::string& path) const { fs::create_directories(dir.File(path)); }
  ScratchDir dir;
};

TEST_F(ChoicesFile, MissingMeansNoChoicesAndWritingMakesItsFolder) {
  RememberedChoices read = Every();
  std::vector<std::string> problems;
  std::string error;
  EXPECT_TRUE(ReadChoicesFile(Path(), &read, &problems, &error)) << error;
  EXPECT_FALSE(read.mode || read.fullscreen);

  ASSERT_TRUE(WriteChoicesFile(Path(), Every(), &error)) << error;
  ASSERT_TRUE(ReadChoicesFile(Path(), &read, &problems, &error)) << error;
  EXPECT_EQ(FormatChoices(read), FormatChoices(Every()));
  // Written again over the old file, and nothing else is left in the folder.
  RememberedChoices fewer;
  fewer.scale = ScaleMode::Fit;
  ASSERT_TRUE(WriteChoicesFile(Path(), fewer, &error)) << error;
  EXPECT_EQ(ReadText(Path()), FormatChoices(fewer));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(Path()).parent_path())) {
    EXPECT_EQ(entry.path().filename(), "veyrun.conf");
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

// What is not a regular file is refused at once (a pipe is never waited on), and so is one
// too large; a file with a bad line gives the choices of its good ones.
TEST_F(ChoicesFile, UnreadableOversizedOrDamagedFiles) {
  MakeFolder("config/veyrun");
  ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
  RememberedChoices read;
  std::vector<std::string> problems;
  std::string error;
  EXPECT_FALSE(ReadChoicesFile(Path(), &read, &problems, &error));
  EXPECT_EQ(error, "cannot open: is a named pipe");
  fs::remove(Path());
  MakeFolder("config/veyrun/veyrun.conf");
  EXPECT_FALSE(ReadChoicesFile(Path(), &read, &problems, &error));
  EXPECT_EQ(error, "cannot open: is a folder");
  fs::remove(Path());

  dir.Write("config/veyrun/veyrun.conf", std::string(64 * 1024, '#') + "\n");
  EXPECT_FALSE(ReadChoicesFile(Path(), &read, &problems, &error));
  EXPECT_EQ(error, "larger than 64 KiB");
  dir.Write("config/veyrun/veyrun.conf", "scale = fit\nfilter = blurry\n");
  ASSERT_TRUE(ReadChoicesFile(Path(), &read, &problems, &error)) << error;
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("line 2: filter 'blurry'", 0), 0u) << problems[0];
  EXPECT_EQ(read.scale, ScaleMode::Fit);
}

// Kept through a symbolic link into its file (the link stays), with the file's permissions
// and the lines the program does not write itself.
TEST_F(ChoicesFile, WritingGoesThroughALinkAndKeepsTheModeAndForeignLines) {
  MakeFolder("config/veyrun");
  MakeFolder("dotfiles");
  const std::string real =
      dir.Write("dotfiles/veyrun.conf", "# my settings\nlater = 1\nscale = fit\n");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, Path());
  RememberedChoices now;
  now.scale = ScaleMode::Stretch;
  std::string error;
  ASSERT_TRUE(WriteChoicesFile(Path(), now, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(Path()));
  EXPECT_EQ(ReadText(real), "# my settings\nlater = 1\nscale = stretch\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A write that cannot be finished leaves what was there and nothing beside it.
TEST_F(ChoicesFile, WriteThatFailsLeavesWhatWasThere) {
  std::string error;
  MakeFolder("config/veyrun/veyrun.conf");
  dir.Write("config/veyrun/veyrun.conf/keep", "a folder in the file's place");
  EXPECT_FALSE(WriteChoicesFile(Path(), Every(), &error));
  EXPECT_EQ(error.rfind("its old text cannot open: is a folder", 0), 0u) << error;
  EXPECT_EQ(ReadText(Path() + "/keep"), "a folder in the file's place");
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(Path()).parent_path())) {
    EXPECT_EQ(entry.path().filename(), "veyrun.conf");
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "no temporary file is left";
  // A file where the folder should be.
  EXPECT_FALSE(
      WriteChoicesFile(dir.File("config/veyrun/veyrun.conf/keep/veyrun.conf"), Every(), &error));
  EXPECT_NE(error.find("cannot"), std::string::npos) << error;
}

// What the driver takes from the choices and what it gives back at the end.
TEST(Choices, TheDriversPartGoesIntoItsOptionsAndComesBackFromTheRun) {
  DriverOptions options;
  ApplyChoices(Every(), &options);
  EXPECT_EQ(options.modeText, "640x480x16 interlaced");
  EXPECT_TRUE(options.useMmx);
  // Stops the test here if no setup was stored, since the lines below read through it.
  ASSERT_TRUE(options.soundSetup);
  EXPECT_EQ(options.soundSetup->rate, 48000u);
  EXPECT_EQ(options.soundSetup->bufferMs, 120u);

  // A device the host no longer has: the default one is chosen instead.
  SoundStartup();
  SoundRestoreSetup(*options.soundSetup);
  EXPECT_EQ(SoundChosenDevice(), "Default output");
  // Only the device falls back; the interpolation asked for is kept.
  EXPECT_EQ(SoundSetup().interpolation, 8);
  configView = ConfigView{};
  configView.modes = {"320x240x32", "640x480x16 interlaced"};
  // The mode is gathered from the list by its index, and index 1 is the second entry.
  configView.selected = 1;
  useMmx = 1;
  RememberedChoices gathered;
  GatherChoices(&gathered);
  EXPECT_EQ(gathered.mode, "640x480x16 interlaced");
  EXPECT_EQ(gathered.useMmx, true);
  EXPECT_EQ(gathered.soundRate, 48000u);
  EXPECT_EQ(gathered.soundStereo, false);
  // What comes back is the device really in use, not the missing one that was asked for.
  EXPECT_EQ(gathered.soundDevice, "Default output");
  // These are globals, so they are put back for the tests that run later in the same process.
  useMmx = 0;
  configView = ConfigView{};
  SoundStartup();
}

}  // namespace
}  // namespace orvik
