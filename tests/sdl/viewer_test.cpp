// The viewer's keys in the real program's demo window, each checked by what it does: the
// sync log for pause and seeking, screenshots for the information overlay and the even
// pixels of the default filter, the sound written by SDL's file device for the volume.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixture/fixture.h"
#include "x_close.h"
#include "x_cursor.h"
#include "xvfb_run.h"

namespace orvik {
namespace {

struct SyncLine {
  uint32_t call = 0, position = 0, row = 0, clock = 0;
  int32_t drawn = 0, part = 0;
};

std::vector<SyncLine> ReadSync(const fs::path& file) {
  std::vector<SyncLine> lines;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text);) {
    SyncLine l;
    if (std::sscanf(text.c_str(), "%u %d %u %u %u %d", &l.call, &l.drawn, &l.position, &l.row,
                    &l.clock, &l.part) == 6)
      lines.push_back(l);
  }
  return lines;
}

class XvfbViewerKeys : public XvfbRun {
 protected:
  // The log as it is being written, then as it was put in place.
  fs::path SyncFile() const { return BeingWritten(dir_ / "sync.txt"); }

  // Waits for the log to hold a line that fits, after the first `from` lines.
  template <typename Fits>
  std::optional<SyncLine> WaitForLine(size_t from, Fits fits) {
    std::optional<SyncLine> found;
    WaitFor([&] {
      const std::vector<SyncLine> lines = ReadSync(SyncFile());
      for (size_t i = from; i < lines.size(); ++i) {
        if (fits(lines[i])) {
          found = lines[i];
          return "found";
        }
      }
      return "";
    });
    return found;
  }

  // The demo in a window on the fixture song with positions of 1.28 s, paused with Space
  // once its parts have drawn a few frames and the frame pump stands still. Its window,
  // empty when none showed.
  std::string StartPaused() {
    WriteModule(dir_ / "vey.xm", 64);
    Start({"--go", "--window", "--sync-log", SyncFile().string()});
    const std::string demo = WaitForWindow("DEMOWINDOW");
    if (demo.empty() || !WaitForLine(10, [](const SyncLine&) { return true; })) return "";
    Key(demo, "space");
    WaitForStill();
    return demo;
  }

  struct Rect {
    int x0, y0, x1, y1;
  };
  void ExpectShownAndGone(const std::string& demo, const Rect& where, int more,
                          std::initializer_list<std::pair<const char*, bool>> keys);

  // Waits until no line has come for a while: the frame pump stands still.
  size_t WaitForStill() {
    size_t count = 0;
    WaitFor([&] {
      const size_t before = ReadSync(SyncFile()).size();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      count = ReadSync(SyncFile()).size();
      return count == before ? "still" : "";
    });
    return count;
  }
};

// Space: the frame pump, the song and the frame clock stand still, with a note, until
// Space again; then the song goes on from where it stood and no tick is late.
TEST_F(XvfbViewerKeys, SpaceHoldsTheSongAndTheClockUntilPressedAgain) {
  const std::string demo = StartPaused();
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  const std::vector<SyncLine> before = ReadSync(SyncFile());
  const size_t held = before.size();
  const SyncLine last = before.back();
  const Image note = ScreenshotWhen(
      demo, "paused.png", [](const Image& i) { return i.Count(12, 12, 300, 38, false) > 20; });
  EXPECT_GT(note.Count(12, 12, 300, 38, false), 20) << "a note says so";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(ReadSync(SyncFile()).size(), held) << "nothing is drawn while paused";

  Key(demo, "space");
  const std::optional<SyncLine> next = WaitForLine(held, [](const SyncLine&) { return true; });
  ASSERT_TRUE(next);
  EXPECT_EQ(next->call, last.call + 1);
  EXPECT_LT(next->clock - last.clock, 200u) << "the clock stood still: over a second went by";
  const int64_t rows = int64_t(next->position * 64 + next->row) - (last.position * 64 + last.row);
  EXPECT_GE(rows, 0);
  EXPECT_LT(rows, 12) << "the song stood still: 50 rows went by";
  ASSERT_TRUE(SendWindowClose(demo));
  EXPECT_EQ(Wait(), 0);
}

// Left goes a position back, Right one on, Page Down to the start of the next part and Page
// Up of the one before, Home to the start; the part that owns the position plays it. A
// position on from the last ends the demo.
TEST_F(XvfbViewerKeys, SeekKeysMoveThroughTheSongWithThePartsFollowing) {
  WriteModule(dir_ / "vey.xm", 64);
  Start({"--go", "--window", "--position", "6", "--sync-log", SyncFile().string()});
  const std::string demo = WaitForWindow("DEMOWINDOW");
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  const struct {
    const char* key;
    uint32_t position;
    int32_t part;
  } seeks[] = {{"Left", 5, 1},  {"Right", 6, 2}, {"Next", 7, 3},
               {"Right", 8, 3}, {"Prior", 6, 2}, {"Home", 0, 1}};
  uint32_t at = 6;
  for (const auto& seek : seeks) {
    // Early in a position, so that the song cannot reach the next one by itself first.
    ASSERT_TRUE(WaitForLine(0, [&](const SyncLine& l) {
      return l.position == at && l.row >= 2 && l.row < 10;
    })) << seek.key;
    const size_t from = ReadSync(SyncFile()).size();
    Key(demo, seek.key);
    const std::optional<SyncLine> line =
        WaitForLine(from, [&](const SyncLine& l) { return l.position != at || l.row >= 40; });
    ASSERT_TRUE(line) << seek.key;
    EXPECT_EQ(line->position, seek.position) << seek.key;
    EXPECT_EQ(line->part, seek.part) << seek.key;
    EXPECT_LE(line->row, 10u) << seek.key << ": from the position's first rows (20 ms each)";
    at = seek.position;
  }
  ASSERT_TRUE(SendWindowClose(demo));
  EXPECT_EQ(Wait(), 0);

  Start({"--go", "--window", "--position", "16", "--sync-log", SyncFile().string()});
  const std::string last = WaitForWindow("DEMOWINDOW");
  ASSERT_FALSE(last.empty());
  ASSERT_TRUE(WaitForLine(0, [](const SyncLine& l) { return l.position == 16; }));
  Key(last, "Right");
  EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
  EXPECT_LT(ReadSync(SyncFile()).back().row, 40u) << "ended by the key, not by the song";
}

// Presses each key in turn on a paused screen: while what it shows is up, the white
// pixels of the rectangle rise by more than `more` over the screen without it; once it
// is gone, they are as before to the pixel.
void XvfbViewerKeys::ExpectShownAndGone(const std::string& demo, const Rect& where, int more,
                                        std::initializer_list<std::pair<const char*, bool>> keys) {
  const auto lit = [&](const Image& i) {
    return i.Count(where.x0, where.y0, where.x1, where.y1, false);
  };
  const int plain = lit(Screenshot(demo, "plain.png"));
  for (const auto& [key, shown] : keys) {
    Key(demo, key);
    const Image shot = ScreenshotWhen(demo, "shown.png", [&](const Image& i) {
      return shown ? lit(i) > plain + more : lit(i) == plain;
    });
    if (shown) {
      EXPECT_GT(lit(shot), plain + more) << key;
    } else {
      EXPECT_EQ(lit(shot), plain) << key;
    }
    ASSERT_TRUE(Running()) << key;
  }
}

// Tab shows the information over the bottom of the picture and I hides it, on a paused
// screen so that only the overlay can change it; the screen keeps no trace of it.
TEST_F(XvfbViewerKeys, TabAndIShowAndHideTheInformation) {
  const std::string demo = StartPaused();
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  // Clear of the hint at the start, in the bottom right corner.
  ExpectShownAndGone(demo, {12, 340, 500, 470}, 300,
                     {{"Tab", true}, {"i", false}, {"i", true}, {"Tab", false}});
  ASSERT_TRUE(SendWindowClose(demo));
  EXPECT_EQ(Wait(), 0);
}

// F1, H and ? show and hide the list of keys in the middle of the picture; Escape closes
// it, and only with no list open ends the demo.
TEST_F(XvfbViewerKeys, F1ListsTheKeysAndEscapeClosesTheListFirst) {
  const std::string demo = StartPaused();
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  ExpectShownAndGone(demo, {60, 120, 580, 360}, 1000,
                     {{"F1", true},
                      {"F1", false},
                      {"h", true},
                      {"Escape", false},
                      {"question", true},
                      {"Escape", false}});
  Key(demo, "Escape");
  const std::string box = WaitForCaption("User interruption");
  ASSERT_FALSE(box.empty()) << ReadText(dir_ / "stderr.txt");
  Key(box, "Return");
  EXPECT_EQ(Wait(), 0);
}

// The mouse: a right click pauses and plays on, a click on the timeline goes to the song
// position under it, a double click elsewhere switches to full screen and back.
TEST_F(XvfbViewerKeys, MouseClicksPauseSeekAndSwitchFullScreen) {
  const std::string demo = StartPaused();  // with Space; the right click plays on
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  const auto click = [&](int x, int y, const char* button) {
    Output("xdotool mousemove --window " + demo + " " + std::to_string(x) + " " +
           std::to_string(y) + " click " + button);
  };
  const size_t held = ReadSync(SyncFile()).size();
  click(320, 200, "3");
  ASSERT_TRUE(WaitForLine(held, [](const SyncLine&) { return true; })) << "played on";
  click(320, 200, "3");
  const size_t paused = WaitForStill();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ReadSync(SyncFile()).size(), paused) << "paused again";

  // The timeline across the bottom of the 640 x 480 window: 17 positions of 1.28 s, the
  // bar from x 20 to 620. Its middle lies in position 8.
  Key(demo, "Tab");
  click(320 + 600 / 34, 452, "1");
  // The tick the pause held comes first, then the song goes on from the new position.
  const std::optional<SyncLine> seek =
      WaitForLine(paused, [](const SyncLine& l) { return l.position != 0 || l.row >= 50; });
  ASSERT_TRUE(seek);
  EXPECT_EQ(seek->position, 8u);
  EXPECT_LE(seek->row, 10u);

  Output("xdotool mousemove --window " + demo + " 320 200 click --repeat 2 --delay 80 1");
  EXPECT_EQ(WaitFor([&] { return Geometry(demo) == "1024x768" ? "full" : ""; }), "full");
  std::this_thread::sleep_for(std::chrono::seconds(1));  // not a third and fourth click
  Output("xdotool mousemove --window " + demo + " 500 300 click --repeat 2 --delay 80 1");
  EXPECT_EQ(WaitFor([&] { return Geometry(demo) == "640x480" ? "window" : ""; }), "window")
      << ReadText(dir_ / "stderr.txt");
  ASSERT_TRUE(SendWindowClose(demo));
  EXPECT_EQ(Wait(), 0);
}

// Full screen the cursor stays hidden while the mouse is still, shows when it moves and
// hides again two seconds later; in a window it shows.
TEST_F(XvfbViewerKeys, TheCursorShowsWhileTheMouseMovesInFullScreen) {
  WriteModule(dir_ / "vey.xm", 64);
  Start({"--go", "--sync-log", SyncFile().string()});
  const std::string demo = WaitForWindow("DEMOWINDOW");
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  ASSERT_TRUE(WaitForLine(10, [](const SyncLine&) { return true; }));
  const auto cursor = [&](bool shown) {
    return WaitFor([&] { return (VisibleCursorPixels() > 0) == shown ? "yes" : ""; }, 5);
  };
  EXPECT_EQ(VisibleCursorPixels(), 0) << "hidden from the start";
  Output("xdotool mousemove 500 400 mousemove 520 420");
  EXPECT_EQ(cursor(true), "yes") << "shown once the mouse moves";
  const auto moved = std::chrono::steady_clock::now();
  EXPECT_EQ(cursor(false), "yes") << "hidden again";
  EXPECT_GE(std::chrono::steady_clock::now() - moved, std::chrono::milliseconds(1800));
  Key(demo, "alt+Return");
  EXPECT_EQ(cursor(true), "yes") << "shown in a window";
  ASSERT_TRUE(SendWindowClose(demo));
  EXPECT_EQ(Wait(), 0);
}

// The sound as SDL's file device writes it, at the pace of a real device: M mutes and
// unmutes, - and + step the level, Space silences the music until pressed again.
TEST_F(XvfbViewerKeys, VolumeKeysAndPauseReachTheSound) {
  WriteModule(dir_ / "vey.xm", 64, true);  // a steady tone from the first row on
  const fs::path sound = dir_ / "sound.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
  Start({"--go", "--window", "--sync-log", SyncFile().string()});
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_DISKAUDIOFILE");
  const std::string demo = WaitForWindow("DEMOWINDOW");
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  ASSERT_TRUE(WaitForLine(10, [](const SyncLine&) { return true; }));
  // The loudest sample written over 300 ms, from 300 ms after the key, when the sound
  // queued before it has played.
  const auto peak = [&](const char* key, int presses = 1) {
    for (int i = 0; i < presses; ++i) Key(demo, key);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::error_code error;
    const uintmax_t from = fs::file_size(sound, error) & ~uintmax_t{3};
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ifstream in(sound, std::ios::binary);
    in.seekg(std::streamoff(from));
    int peak = 0;
    for (int16_t sample; in.read(reinterpret_cast<char*>(&sample), 2);) {
      peak = std::max(peak, std::abs(int(sample)));
    }
    return peak;
  };
  const int full = peak("shift");  // a key the demo does not act on
  ASSERT_GT(full, 1000) << "the tone plays";
  EXPECT_EQ(peak("m"), 0) << "muted";
  EXPECT_NEAR(peak("m"), full, full / 10) << "sound again";
  EXPECT_NEAR(peak("minus", 8), full / 2, full / 10) << "8 steps down: half the level";
  EXPECT_NEAR(peak("plus", 4), full * 3 / 4, full / 10) << "4 steps up";
  EXPECT_EQ(peak("space"), 0) << "paused";
  EXPECT_NEAR(peak("space"), full * 3 / 4, full / 10) << "playing on";
  ASSERT_TRUE(SendWindowClose(demo));
  EXPECT_EQ(Wait(), 0);
}

double Luma(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
  return 0.3 * p[0] + 0.6 * p[1] + 0.1 * p[2];
}

// Where the edges between the emulated screen's pixels land on the real screen, against
// where they belong, for every pair of neighbours that differ clearly, across lines
// (columns) or along columns (lines). The real screen shows the emulated one scaled by
// `scale` from (originX, originY).
struct EdgeErrors {
  int count = 0;
  double mean = 0, worst = 0;  // the worst distance from the mean, in real pixels
};

EdgeErrors MeasureEdges(const Image& real, const Image& emulated, double originX, double originY,
                        double scale, bool columns) {
  std::vector<double> errors;
  const int lines = columns ? emulated.height : emulated.width;
  const int along = columns ? emulated.width : emulated.height;
  // Away from the notes at the top and the overlay at the bottom.
  for (int line = lines / 8; line < lines * 7 / 8; line += 3) {
    const int across = int(std::floor((columns ? originY : originX) + (line + 0.5) * scale));
    const auto realAt = [&](int k) {
      return columns ? Luma(real, k, across) : Luma(real, across, k);
    };
    const auto emulatedAt = [&](int e) {
      return columns ? Luma(emulated, e, line) : Luma(emulated, line, e);
    };
    const double origin = columns ? originX : originY;
    for (int e = 1; e < along; ++e) {
      if (std::abs(emulatedAt(e) - emulatedAt(e - 1)) < 48) continue;
      // The real values at the two pixels' centres, then where between them the midway
      // value is crossed.
      const double centreA = origin + (e - 0.5) * scale, centreB = origin + (e + 0.5) * scale;
      const double a = realAt(int(std::floor(centreA))), b = realAt(int(std::floor(centreB)));
      if (std::abs(a - b) < 32) continue;
      const double mid = (a + b) / 2;
      for (int k = int(std::ceil(centreA - 0.5)); k + 1.5 <= centreB; ++k) {
        const double v0 = realAt(k), v1 = realAt(k + 1);
        if (v0 == v1 || (v0 - mid) * (v1 - mid) > 0) continue;
        errors.push_back(k + 0.5 + (mid - v0) / (v1 - v0) - origin - e * scale);
        break;
      }
    }
  }
  EdgeErrors result;
  result.count = int(errors.size());
  for (double e : errors) result.mean += e / errors.size();
  for (double e : errors) result.worst = std::max(result.worst, std::abs(e - result.mean));
  return result;
}

class XvfbViewerKeysFullHd : public XvfbViewerKeys {
 protected:
  static void SetUpTestSuite() { StartServer({}, "1920x1080x24"); }
};

// At 1920 x 1080 the 640 x 480 interlaced mode is scaled by 2.25: nearest sampling gives its
// columns and its scanlines 2 or 3 real pixels in turn; the default filter puts every
// edge 2.25 pixels from the last. A paused screen, its emulated copy saved by F12.
TEST_F(XvfbViewerKeysFullHd, DefaultFilterKeepsPixelColumnsAndLinesEven) {
  const struct {
    std::vector<std::string> options;
    bool even;
  } cases[] = {{{}, true}, {{"--filter", "nearest"}, false}};
  for (const auto& c : cases) {
    // The demo's own pictures, whose stars and letters have sharp edges.
    std::vector<std::string> args = {"--go",
                                     "--data",
                                     ORVIK_BUILD_DIR,
                                     "--mode",
                                     "640x480x32 interlaced",
                                     "--sync-log",
                                     SyncFile().string(),
                                     "--screenshot-dir",
                                     dir_.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Start(args);
    const std::string demo = WaitForWindow("DEMOWINDOW");
    ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
    ASSERT_EQ(Geometry(demo), "1920x1080");
    // Paused once the first picture has faded in.
    ASSERT_TRUE(WaitForLine(0, [](const SyncLine& l) { return l.position == 0 && l.row >= 34; }));
    Key(demo, "space");
    WaitForStill();
    Key(demo, "F12");
    const fs::path saved = dir_ / "veyrun-001.png";
    WaitFor([&] {
      return ReadText(dir_ / "stderr.txt").find("screenshot saved as") != std::string::npos
                 ? "saved"
                 : "";
    });
    const Image emulated = ReadPng(saved);
    const Image real = Screenshot(demo, "real.png");
    fs::remove(saved);
    ASSERT_EQ(emulated.width, 640);
    ASSERT_EQ(real.width, 1920);
    for (bool columns : {true, false}) {
      const EdgeErrors e = MeasureEdges(real, emulated, 240, 0, 2.25, columns);
      const char* what = columns ? "columns" : "lines";
      EXPECT_GT(e.count, 200) << what;
      if (c.even) {
        EXPECT_LT(e.worst, 0.15) << what << " uneven by up to " << e.worst << " pixels";
      } else {
        EXPECT_GT(e.worst, 0.2) << what << " (nearest) uneven by only " << e.worst;
      }
    }
    ASSERT_TRUE(SendWindowClose(demo));
    EXPECT_EQ(Wait(), 0);
  }
}

// The notes are drawn at the desktop's text scale: with GDK_SCALE=2 the letters of F10's
// note over the paused screen stand twice as tall (in a window of 1280 x 960, which has room
// for it).
TEST_F(XvfbViewerKeysFullHd, NotesTakeTheDesktopsTextScale) {
  // The rows of the note's corner that F10 has turned white, from the first to the last.
  const auto noteHeight = [](const Image& before, const Image& after) {
    int first = -1, last = -1;
    for (int y = 0; y < 160 && y < after.height; ++y) {
      for (int x = 0; x < 600; ++x) {
        if (after.Count(x, y, x + 1, y + 1, false) == 0 || before.Count(x, y, x + 1, y + 1, false))
          continue;
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
    return first < 0 ? 0 : last - first + 1;
  };
  int heights[2] = {};
  for (int scale = 1; scale <= 2; ++scale) {
    WriteModule(dir_ / "vey.xm", 64);
    Start({"--go", "--window", "--sync-log", SyncFile().string()}, {},
          {"GDK_SCALE=" + std::to_string(scale)});
    const std::string demo = WaitForWindow("DEMOWINDOW");
    ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
    ASSERT_TRUE(WaitForLine(10, [](const SyncLine&) { return true; }));
    Key(demo, "space");
    WaitForStill();
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // the "Paused" note fades
    const Image before = Screenshot(demo, "before.png");
    Key(demo, "F10");
    const Image after = ScreenshotWhen(
        demo, "after.png", [&](const Image& i) { return noteHeight(before, i) > 8 * scale; });
    heights[scale - 1] = noteHeight(before, after);
    ASSERT_TRUE(SendWindowClose(demo));
    EXPECT_EQ(Wait(), 0);
  }
  EXPECT_GT(heights[0], 8);
  EXPECT_NEAR(double(heights[1]) / heights[0], 2.0, 0.3) << heights[0] << " " << heights[1];
}

}  // namespace
}  // namespace orvik
