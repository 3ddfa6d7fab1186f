// The real program with the SDL2 backend on a virtual X server: the configuration
// window, the demo window full screen and windowed, Escape, F12, the choices kept.
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixture/fixture.h"
#include "fixture/programs.h"
#include "fixture/run.h"
#include "fixture/scratch.h"
#include "x_close.h"
#include "xvfb_run.h"

namespace orvik {
namespace {

// No options: the configuration window with its banners and mode list, then "GO!" by
// the Enter key, the demo full screen, and the end of a normal run.
TEST_F(XvfbRun, ConfigurationWindowShowsTheModeListAndTheLogAndEnterPressesGo) {
  Start({});
  const std::string window = WaitForWindow("BRKDEMOCFG");
  ASSERT_FALSE(window.empty()) << ReadText(dir_ / "stderr.txt");
  // Painted once the log box is white with the two banners in it.
  const Image shot = ScreenshotWhen(window, "config.png", [](const Image& i) {
    return i.Count(4, 82, 596, 310, false) > 596 * 228 * 8 / 10 &&
           i.TextLines(4, 82, 580, 310) == 2;
  });
  ASSERT_EQ(shot.width, 600);
  ASSERT_EQ(shot.height, 314);
  // The log box: white, the two banners in its first lines and nothing further down.
  EXPECT_GT(shot.Count(4, 82, 596, 310, false), 596 * 228 * 8 / 10);
  EXPECT_EQ(shot.TextLines(4, 82, 580, 310), 2);
  // The preselected mode in the closed list, and the caption of "GO!".
  EXPECT_GT(shot.Count(8, 16, 170, 34, true), 20);
  EXPECT_GT(shot.Count(490, 10, 596, 74, true), 10);
  // The window's icon is the large one, for today's task bars.
  // Its first two numbers, as plain numbers: the width and the height.
  const std::string icon =
      Output("xprop -len 16 -id " + window + " -notype -f _NET_WM_ICON 32c _NET_WM_ICON");
  EXPECT_EQ(icon, "_NET_WM_ICON = 256, 256\n");

  // Opened, the list shows a column of entries.
  Output("xdotool mousemove --window " + window + " 90 24 click 1");
  const Image open = ScreenshotWhen(
      window, "list.png", [](const Image& i) { return i.TextLines(8, 38, 170, 260) >= 10; });
  EXPECT_GE(open.TextLines(8, 38, 170, 260), 10);
  // A click beside it closes it again.
  Output("xdotool mousemove --window " + window + " 400 200 click 1");
  const Image closed = ScreenshotWhen(window, "closed.png", [&](const Image& i) {
    return i.TextLines(8, 38, 170, 260) == shot.TextLines(8, 38, 170, 260);
  });
  EXPECT_EQ(closed.TextLines(8, 38, 170, 260), shot.TextLines(8, 38, 170, 260));

  Key(window, "Return");
  const std::string demo = WaitForWindow("DEMOWINDOW");
  EXPECT_FALSE(demo.empty());
  EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
}

// The window's keyboard: Tab and Shift+Tab go round the controls in their order, Space
// presses the one with the focus; in the sound setup Escape closes an open list but not
// the dialog, a buffer length typed into its field is held to the field's range and Enter
// takes the choices; in the open mode list one entry is highlighted, and Enter picks it.
// The choices file shows what was chosen.
TEST_F(XvfbRun, ConfigurationWindowKeyboard) {
  WriteModule(dir_ / "vey.xm", 16);
  Start({"--position", "16"});
  const std::string window = WaitForWindow("BRKDEMOCFG");
  ASSERT_FALSE(window.empty()) << ReadText(dir_ / "stderr.txt");
  const auto logShown = [](const Image& i) { return i.Count(4, 260, 596, 310, false) > 20000; };
  ScreenshotWhen(window, "config.png", logShown);
  const auto click = [&](int x, int y) {
    Output("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
           std::to_string(y) + " click 1");
  };

  // From "GO!" back round to "GO!", then on to "Audio Config", which Space presses: the
  // sound setup shows its title bar.
  Key(window, "shift+Tab shift+Tab shift+Tab shift+Tab Tab Tab Tab space");
  const auto setupShown = [](const Image& i) {
    return i.CountColour(110, 62, 490, 78, 0xBFD5F0) > 3000;
  };
  EXPECT_TRUE(setupShown(ScreenshotWhen(window, "setup.png", setupShown)));

  // The mixing rates' list, white over the dialog, and Escape: the list goes, the dialog stays.
  const auto rateListOpen = [](const Image& i) {
    return i.Count(120, 150, 340, 200, false) > 5000;
  };
  click(230, 126);
  EXPECT_TRUE(rateListOpen(ScreenshotWhen(window, "rates.png", rateListOpen)));
  Key(window, "Escape");
  const Image escaped =
      ScreenshotWhen(window, "escaped.png", [&](const Image& i) { return !rateListOpen(i); });
  EXPECT_FALSE(rateListOpen(escaped));
  EXPECT_TRUE(setupShown(escaped)) << "Escape closed the dialog with the list";

  // 5000 typed into the buffer length's field (Ctrl+click makes it one), and Enter takes it.
  Output("xdotool mousemove --window " + window + " 240 176 keydown ctrl click 1 keyup ctrl");
  Output("xdotool type --window " + window + " 5000");
  Key(window, "Return");
  EXPECT_TRUE(logShown(ScreenshotWhen(window, "accepted.png", logShown)));

  // The mode list opened, two entries down from 320x240x32, Enter: 512x384x24 is chosen
  // and the list closes; Enter again is "GO!".
  const auto modeListOpen = [](const Image& i) { return i.Count(8, 38, 170, 76, false) > 3000; };
  click(90, 24);
  EXPECT_TRUE(modeListOpen(ScreenshotWhen(window, "modes.png", modeListOpen)));
  // Two entries down: that one is highlighted, and no longer the chosen one as well.
  const auto highlights = [](const Image& i) {
    int bands = 0;
    bool in = false;
    for (int y = 38; y < 300; ++y) {
      const bool blue = i.CountColour(8, y, 170, y + 1, 0x0078D7) > 100;
      bands += blue && !in;
      in = blue;
    }
    return bands;
  };
  Key(window, "Down Down");
  EXPECT_EQ(highlights(ScreenshotWhen(window, "down.png",
                                      [&](const Image& i) { return highlights(i) == 1; })),
            1);
  Key(window, "Return");
  EXPECT_FALSE(modeListOpen(
      ScreenshotWhen(window, "picked.png", [&](const Image& i) { return !modeListOpen(i); })));
  Key(window, "Return");
  EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");

  const std::string kept = ReadText(dir_ / "config" / "veyrun" / "veyrun.conf");
  EXPECT_NE(kept.find("mode = 512x384x24\n"), std::string::npos) << kept;
  unsigned buffer = 0;
  const size_t at = kept.find("sound-buffer-ms = ");
  ASSERT_NE(at, std::string::npos) << kept;
  std::sscanf(kept.c_str() + at, "sound-buffer-ms = %u", &buffer);
  EXPECT_EQ(buffer, 500u) << "5000 typed: the most the field takes";
}

// With the desktop's text at 200 % the configuration window is drawn twice as large, as
// far as the screen holds it, and the sound setup's choices are made in it as before.
TEST_F(XvfbRun, ConfigurationWindowTakesTheDesktopsTextScale) {
  WriteModule(dir_ / "vey.xm", 16);
  Start({"--position", "16"}, {}, {"GDK_SCALE=2"});
  const std::string window = WaitForWindow("BRKDEMOCFG");
  ASSERT_FALSE(window.empty()) << ReadText(dir_ / "stderr.txt");
  EXPECT_EQ(Geometry(window), "1024x535") << "1.7 times: the width of the screen";
  // The log's two lines, in letters 1.7 times as tall, under the controls.
  const Image shot = ScreenshotWhen(
      window, "scaled.png", [](const Image& i) { return i.TextLines(8, 140, 400, 530) == 2; });
  EXPECT_EQ(shot.TextLines(8, 140, 400, 530), 2);
  Key(window, "Return");
  EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
}

// --go: the demo covers the screen and Alt+Enter makes it a window; Escape fades out,
// the box is confirmed, status 0.
TEST_F(XvfbRun, GoRunsTheDemoFullScreenAndEscapeAbortsWithStatusZero) {
  Start({"--go"});
  const std::string demo = WaitForWindow("DEMOWINDOW");
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  EXPECT_EQ(Geometry(demo), "1024x768");
  EXPECT_EQ(Output("xdotool getwindowname " + demo), "'Veyrun' by Brankel\n");
  // Alt+Enter leaves full screen for a window twice the 320 x 240 picture, with the title.
  Key(demo, "alt+Return");
  EXPECT_EQ(WaitFor([&] { return Geometry(demo) == "640x480" ? "window" : ""; }), "window");
  EXPECT_EQ(Output("xdotool getwindowname " + demo), "'Veyrun' by Brankel\n");
  Key(demo, "Escape");
  const std::string box = WaitForCaption("User interruption");
  ASSERT_FALSE(box.empty()) << ReadText(dir_ / "stderr.txt");
  Key(box, "Return");
  EXPECT_EQ(Wait(), 0);
  EXPECT_NE(
      ReadText(dir_ / "stderr.txt").find("User interruption: Demonstration aborted, darn it..."),
      std::string::npos);
}

// --window: twice the 320 x 240 picture. F10 shows a note; F12 saves the emulated screen at
// its own size, without the note, in a folder by the program's name in the pictures folder,
// and says so in a longer note that gives the whole path.
TEST_F(XvfbRun, WindowedDemoSavesAScreenshotAndEndsNormally) {
  const fs::path start = dir_ / "start";
  fs::create_directories(start);
  WriteModule(dir_ / "vey.xm", 16);  // 5.8 s: time for the keys and screenshots
  Start({"--go", "--window", "--data", dir_.string(), "--sync-log", (dir_ / "sync.txt").string()},
        start);
  const std::string demo = WaitForWindow("DEMOWINDOW");
  ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
  EXPECT_EQ(Geometry(demo), "640x480");
  // Once the parts run, a frame has been shown.
  WaitFor([&] { return ReadLive(dir_ / "sync.txt"); });
  // F10 puts a short note over the black bar above the 320 x 200 frame.
  EXPECT_EQ(Screenshot(demo, "before.png").Count(12, 12, 300, 38, false), 0);
  Key(demo, "F10");
  const Image note = ScreenshotWhen(
      demo, "note.png", [](const Image& i) { return i.Count(12, 12, 300, 38, false) > 20; });
  EXPECT_GT(note.Count(12, 12, 300, 38, false), 20);
  EXPECT_EQ(note.Count(300, 12, 440, 38, false), 0);
  Key(demo, "F12");
  const Image named = ScreenshotWhen(
      demo, "named.png", [](const Image& i) { return i.Count(300, 12, 440, 38, false) > 20; });
  EXPECT_GT(named.Count(300, 12, 440, 38, false), 20) << "the note names the file";
  EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
  EXPECT_NE(ReadText(dir_ / "stderr.txt").find("screenshot saved as "), std::string::npos)
      << ReadText(dir_ / "stderr.txt");
  const fs::path file = dir_ / "home" / "Pictures" / "veyrun" / "veyrun-001.png";
  EXPECT_NE(ReadText(dir_ / "stderr.txt").find("screenshot saved as " + file.string()),
            std::string::npos);
  const Image saved = ReadPng(file);
  EXPECT_EQ(saved.width, 320);
  EXPECT_EQ(saved.height, 240);
  EXPECT_EQ(saved.Count(0, 0, 320, 20, false), 0) << "no note in the bar above the frame";
}

// --screenshot-dir: a folder relative to where the program started, made by F12; one that
// cannot be made is named with the reason, on the screen and on standard error, and the
// demo plays on.
TEST_F(XvfbRun, ScreenshotsGoWhereTheViewerChose) {
  const fs::path start = dir_ / "start";
  fs::create_directories(start);
  WriteModule(dir_ / "vey.xm", 16);
  std::ofstream(dir_ / "a-file") << "in the way";
  const struct {
    std::string folder;
    const char* says;
  } cases[] = {
      {"shots/today", "screenshot saved as "},
      {(dir_ / "a-file" / "shots").string(), "Screenshot not saved: cannot make the folder "}};
  for (const auto& c : cases) {
    Start({"--go", "--window", "--data", dir_.string(), "--sync-log", (dir_ / "sync.txt").string(),
           "--screenshot-dir", c.folder},
          start);
    const std::string demo = WaitForWindow("DEMOWINDOW");
    ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
    WaitFor([&] { return ReadLive(dir_ / "sync.txt"); });
    Key(demo, "F12");
    EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
    EXPECT_NE(ReadText(dir_ / "stderr.txt").find(c.says), std::string::npos)
        << ReadText(dir_ / "stderr.txt");
  }
  EXPECT_EQ(ReadPng(start / "shots" / "today" / "veyrun-001.png").width, 320);
  EXPECT_FALSE(fs::exists(dir_ / "home" / "Pictures"));
}

// The choices of a run that ended well are offered again: the filter, and a window of the
// size it had. --no-config ignores them, and a bad line is reported, not used, and left out
// (its comments kept) when the run ends well.
TEST_F(XvfbRun, ChoicesAreKeptForTheNextRun) {
  WriteModule(dir_ / "vey.xm", 16);  // two positions take 0.6 s: time to see the window
  const fs::path file = dir_ / "config" / "veyrun" / "veyrun.conf";
  Start({"--go", "--window", "--filter", "linear", "--position", "15"});
  EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
  std::string kept = ReadText(file);
  for (const char* line : {"filter = linear\n", "fullscreen = no\n", "window-size = 640x480\n",
                           "mode = 320x240x32\n"}) {
    EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;
  }
  kept.replace(kept.find("640x480"), 7, "500x300");
  std::ofstream(file) << kept;

  // From position 13, four positions (1.3 s): time to see the window sized even when loaded.
  const struct {
    std::vector<std::string> args;
    const char* content;  // of the choices file; null: as the last run left it
    const char* geometry;
  } runs[] = {{{"--go", "--position", "13"}, nullptr, "500x300"},
              {{"--go", "--position", "13", "--no-config"}, nullptr, "1024x768"},
              {{"--go", "--position", "13"}, "# mine\nfullscreen = maybe\n", "1024x768"}};
  for (const auto& run : runs) {
    if (run.content != nullptr) std::ofstream(file) << run.content;
    const std::string before = ReadText(file);
    Start(run.args);
    const std::string demo = WaitForWindow("DEMOWINDOW");
    ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
    // A window is sized to the mode once that is set.
    EXPECT_EQ(WaitFor([&] { return Geometry(demo) == run.geometry ? run.geometry : ""; }),
              run.geometry)
        << run.args.back() << ": " << Geometry(demo);
    EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
    if (run.args.back() == "--no-config") {
      EXPECT_EQ(ReadText(file), before);
    }
    if (run.content != nullptr) {
      EXPECT_EQ(ReadText(file).rfind("# mine\nfullscreen = yes\n", 0), 0u) << ReadText(file);
    }
  }
  EXPECT_NE(ReadText(dir_ / "stderr.txt")
                .find("veyrun: " + file.string() + ": line 2: fullscreen 'maybe': yes or no; "),
            std::string::npos)
      << ReadText(dir_ / "stderr.txt");
}

// A sound device that cannot be opened: the demo plays silently, says so in a note over
// the screen and gives SDL's reason on standard error.
// A driver SDL does not have, and ALSA with no card to play on (a configuration without
// any): a note over the picture and one line on standard error, none of ALSA's own.
TEST_F(XvfbRun, SoundThatCannotStartShowsANote) {
  const fs::path noCards = dir_ / "no-cards.conf";
  std::ofstream{noCards};
  for (const char* driver : {"no-such-driver", "alsa"}) {
    SCOPED_TRACE(driver);
    fs::remove(dir_ / "sync.txt");
    Start({"--go", "--window", "--sync-log", (dir_ / "sync.txt").string()}, {},
          {std::string("SDL_AUDIODRIVER=") + driver, "ALSA_CONFIG_PATH=" + noCards.string()});
    const std::string demo = WaitForWindow("DEMOWINDOW");
    ASSERT_FALSE(demo.empty()) << ReadText(dir_ / "stderr.txt");
    WaitFor([&] { return ReadLive(dir_ / "sync.txt"); });
    const Image note = ScreenshotWhen(
        demo, "note.png", [](const Image& i) { return i.Count(12, 12, 400, 38, false) > 20; });
    EXPECT_GT(note.Count(12, 12, 400, 38, false), 20);
    EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
    const std::string err = ReadText(dir_ / "stderr.txt");
    EXPECT_NE(err.find("veyrun: cannot open the sound device: "), std::string::npos) << err;
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  }
}

// The close box of either window ends the program at once with status 0: no fade and
// no message box from the demo window.
TEST_F(XvfbRun, ClosingEitherWindowEndsAtOnceWithStatusZero) {
  const struct {
    std::vector<std::string> args;
    const char* windowClass;
  } cases[] = {{{}, "BRKDEMOCFG"}, {{"--go"}, "DEMOWINDOW"}};
  for (const auto& c : cases) {
    Start(c.args);
    const std::string window = WaitForWindow(c.windowClass);
    ASSERT_FALSE(window.empty()) << c.windowClass << ReadText(dir_ / "stderr.txt");
    ASSERT_TRUE(SendWindowClose(window));
    EXPECT_EQ(Wait(), 0) << c.windowClass;
    EXPECT_EQ(ReadText(dir_ / "stderr.txt").find("User interruption"), std::string::npos);
  }
}

// A message box is shown by a process of its own: a signal that ends the program, even
// SIGKILL, ends the box with it, and none is left on the screen.
TEST_F(XvfbRun, TheMessageBoxEndsWithTheProgram) {
  fs::remove(dir_ / "vey.dat");
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    Start({"--go"});
    ASSERT_FALSE(WaitForCaption("Error").empty()) << ReadText(dir_ / "stderr.txt");
    const pid_t program = Pid();
    std::vector<pid_t> boxes;
    std::istringstream children(ReadText("/proc/" + std::to_string(program) + "/task/" +
                                         std::to_string(program) + "/children"));
    for (pid_t box; children >> box;) boxes.push_back(box);
    ASSERT_FALSE(boxes.empty()) << "the box is a child process";
    kill(program, signal);
    Wait();
    // Ended: gone, or a zombie left for whoever reaps orphans here.
    auto runs = [](pid_t box) {
      const std::string stat = ReadText("/proc/" + std::to_string(box) + "/stat");
      const size_t state = stat.rfind(')');
      return state != std::string::npos && stat.substr(state + 2, 1) != "Z";
    };
    for (const pid_t box : boxes) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (runs(box) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_FALSE(runs(box)) << "box process " << box << " still runs";
    }
  }
}

// Where SDL cannot draw a message box, the program draws its own: the system's text, then
// why, also on standard error. Some desktops have no core fonts at all; this server has
// only its own two, too few for SDL's message boxes.
class XvfbWithoutCoreFonts : public XvfbRun {
 protected:
  static void SetUpTestSuite() { StartServer({"-fp", "built-ins"}); }
};

TEST_F(XvfbWithoutCoreFonts, MessageBoxShowsTheTextAndWhy) {
  fs::remove(dir_ / "vey.dat");
  Start({"--go"});
  const std::string box = WaitForCaption("Error");
  ASSERT_FALSE(box.empty()) << ReadText(dir_ / "stderr.txt");
  // Above the OK button at the bottom: the system's text, then why, where the files were
  // looked for and how to give them.
  const Image shot = ScreenshotWhen(box, "box.png", [](const Image& i) {
    return i.TextLines(0, 0, i.width, i.height - 44) == 4;
  });
  EXPECT_EQ(shot.TextLines(0, 0, shot.width, shot.height - 44), 4);
  Key(box, "Return");
  EXPECT_EQ(Wait(), 1);
  const std::string why =
      "veyrun: vey.dat: cannot open: No such file or directory\nLooked for "
      "vey.xm and vey.dat in the working folder " +
      fs::canonical(dir_).string() + ".\n";
  EXPECT_NE(ReadText(dir_ / "stderr.txt").find(why), std::string::npos)
      << ReadText(dir_ / "stderr.txt");
}

// A server that lets in only clients with its cookie. The program's cookie goes bad once
// its configuration window is up, as when a session's authority file is replaced: the demo
// window still opens, since the program connects to the server once, not again for it.
class XvfbWithCookie : public XvfbRun {
 protected:
  static void SetUpTestSuite() {
    WriteAuthority(serverAuthority, 'a');
    StartServer({"-auth", serverAuthority});
    setenv("XAUTHORITY", serverAuthority.c_str(), 1);  // the tests' own tools
  }
  static void TearDownTestSuite() {
    XvfbRun::TearDownTestSuite();
    unsetenv("XAUTHORITY");
    std::remove(serverAuthority.c_str());
  }

  // An authority file of one cookie for every display: sixteen times `fill`.
  static void WriteAuthority(const std::string& path, char fill) {
    const std::string name = "MIT-MAGIC-COOKIE-1", cookie(16, fill);
    auto counted = [](const std::string& field) {
      return std::string{char(field.size() >> 8), char(field.size())} + field;
    };
    std::ofstream(path, std::ios::binary)
        << "\xff\xff" << counted("") << counted("") << counted(name) << counted(cookie);
  }

  inline static const std::string serverAuthority =
      (fs::temp_directory_path() / ("orvik-xauth-" + std::to_string(getpid()))).string();
};

TEST_F(XvfbWithCookie, TheDemoWindowOpensOnTheConnectionTheProgramMadeFirst) {
  const std::string programAuthority = (dir_ / "xauthority").string();
  WriteAuthority(programAuthority, 'a');
  Start({}, {}, {"XAUTHORITY=" + programAuthority});
  const std::string window = WaitForWindow("BRKDEMOCFG");
  ASSERT_FALSE(window.empty()) << ReadText(dir_ / "stderr.txt");
  WriteAuthority(programAuthority, 'b');
  Key(window, "Return");
  EXPECT_FALSE(WaitForWindow("DEMOWINDOW").empty()) << ReadText(dir_ / "stderr.txt");
  EXPECT_EQ(Wait(), 0) << ReadText(dir_ / "stderr.txt");
}

}  // namespace
}  // namespace orvik
