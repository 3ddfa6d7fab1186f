/*
 * Checks which display modes the start window lists, which one it preselects, and what a run of
 * the window leaves in the settings. The ModeList tests work on a ConfigView of their own:
 * SetFrame fixes the work frame, modes go in through ModeListCallback, and the texts and the
 * selection are compared. The window tests queue messages in a scripted host, call ConfigWindowRun
 * and then read the globals configView, settings and useMmx. As those globals outlive a test, the
 * fixture resets settings and useMmx first and unhooks its host and display afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "fixture/fake_host.h"
#include "fixture/fixture.h"
#include "fixture/scratch.h"
#include "music/music.h"

namespace orvik {
namespace {

using Texts = std::vector<std::string>;

// Fifteen modes, five sizes at three depths each, in ascending order.
std::vector<DisplayMode> Classic() {
  std::vector<DisplayMode> modes;
  // Just the first pair names its type; the braced ones take theirs from it, so the sizes are
  // unsigned.
  for (const auto& [w, h] :
       {std::pair{320u, 200u}, {320, 240}, {512, 384}, {640, 400}, {640, 480}}) {
    for (uint32_t bits : {16u, 24u, 32u}) modes.push_back({w, h, bits});
  }
  return modes;
}

// The callback has to return 1 for a mode it leaves out as well, since callers also pass modes
// that give no entry.
ConfigView ListOf(const std::vector<DisplayMode>& modes) {
  ConfigView list;
  for (const DisplayMode& mode : modes) EXPECT_EQ(ModeListCallback(mode, &list), 1);
  return list;
}

// Assigns the whole struct, so fields not named here go back to their defaults and nothing carries
// over from an earlier case.
void SetFrame(uint32_t width, uint32_t height, uint32_t bits) {
  displayFormats = {.frameWidth = width, .frameHeight = height, .frameBits = bits};
}

// The fifteen classic modes give one entry each, and the six of width 640 a second, interlaced
// one: 15 + 6 = 21.
TEST(ModeList, ThirtyTwoBitWorkFrameListsTwentyOneSortedEntries) {
  SetFrame(320, 200, 32);
  std::vector<DisplayMode> modes = Classic();
  // Modes of no use to the work frame are left out.
  modes.insert(modes.begin(), {{800, 600, 32}, {320, 200, 8}, {640, 480, 15}, {1024, 768, 16}});
  // Fed in reverse, so the expected order can only come from sorting on insertion, not from the
  // order of arrival.
  const ConfigView list = ListOf({modes.rbegin(), modes.rend()});
  EXPECT_EQ(list.modes, (Texts{"320x200x16",
                               "320x200x24",
                               "320x200x32",
                               "320x240x16",
                               "320x240x24",
                               "320x240x32",
                               "512x384x16",
                               "512x384x24",
                               "512x384x32",
                               "640x400x16",
                               "640x400x16 interlaced",
                               "640x400x24",
                               "640x400x24 interlaced",
                               "640x400x32",
                               "640x400x32 interlaced",
                               "640x480x16",
                               "640x480x16 interlaced",
                               "640x480x24",
                               "640x480x24 interlaced",
                               "640x480x32",
                               "640x480x32 interlaced"}));
}

// A 16-bit frame lists 16-bit modes alone, while a 32-bit one lists all three depths. A 512x384
// frame drops the narrower modes and gets no interlaced entries.
TEST(ModeList, WorkFormatDecidesWhatIsListed) {
  struct Case {
    uint32_t width, height, bits;
    Texts expected;
  };
  const Case cases[] = {
      {320,
       200,
       16,
       {"320x200x16", "320x240x16", "512x384x16", "640x400x16", "640x400x16 interlaced",
        "640x480x16", "640x480x16 interlaced"}},
      {512, 384, 16, {"512x384x16", "640x400x16", "640x480x16"}},
      {512,
       384,
       32,
       {"512x384x16", "512x384x24", "512x384x32", "640x400x16", "640x400x24", "640x400x32",
        "640x480x16", "640x480x24", "640x480x32"}},
      {0, 0, 0, {"512x384x16"}},
  };
  for (const Case& c : cases) {
    SetFrame(c.width, c.height, c.bits);
    EXPECT_EQ(ListOf(Classic()).modes, c.expected) << c.width << "x" << c.height << "x" << c.bits;
  }
}

TEST(ModeList, DuplicatesAreKeptAndSortingIgnoresCase) {
  ConfigView list;
  for (const char* text : {"b", "A", "a", "B", "a"}) ModeListAdd(&list, text);
  // Texts equal but for case stay in the order they were added: "A" came before both "a", and "b"
  // before "B".
  EXPECT_EQ(list.modes, (Texts{"A", "a", "a", "b", "B"}));
  SetFrame(320, 200, 32);
  EXPECT_EQ(ListOf({{320, 240, 32}, {320, 240, 32}}).modes, (Texts{"320x240x32", "320x240x32"}));
}

TEST(ModeList, SelectStringLooksAtTheStartEntryLast) {
  ConfigView list;
  list.modes = {"640x400x16", "640x400x16 interlaced", "640x480x16"};
  list.selected = 2;
  // Entry 0 matches in full, yet entry 1 wins: the text need only be the start of an entry, and
  // the search begins after the given index.
  EXPECT_EQ(ModeListSelectString(&list, 0, "640X400X16"), 1);
  // From index 1 the search tries entry 2, then wraps to entry 0, before it would come back to
  // entry 1.
  EXPECT_EQ(ModeListSelectString(&list, 1, "640x400x16"), 0) << "wraps round to the top";
  EXPECT_EQ(ModeListSelectString(&list, 0, "320"), -1);
  EXPECT_EQ(list.selected, 0) << "a failed search keeps the selection";
}

// The wanted mode is tried first, then lower choices. With 320x240 missing at 24 and 32 bits, mode
// 7 lands on 320x200x16, although 320x240x16 is still offered.
TEST(ModeList, PreselectionFollowsOutputModeWithFallbacks) {
  SetFrame(320, 200, 32);
  // Takes both lists by value, so erasing changes its own copy alone.
  auto without = [](std::vector<DisplayMode> modes, std::vector<DisplayMode> drop) {
    std::erase_if(modes, [&](const DisplayMode& m) {
      for (const DisplayMode& d : drop) {
        if (m.width == d.width && m.height == d.height && m.bits == d.bits) return true;
      }
      return false;
    });
    return modes;
  };
  struct Case {
    std::vector<DisplayMode> offered;
    uint32_t outputMode;
    int32_t interlaced;
    std::string expected;  // empty: nothing selected
  };
  const Case cases[] = {
      {Classic(), 7, 0, "320x240x32"},
      {without(Classic(), {{320, 240, 32}}), 7, 0, "320x240x24"},
      {without(Classic(), {{320, 240, 24}, {320, 240, 32}}), 7, 0, "320x200x16"},
      {Classic(), 4, 0, "320x200x32"},
      {Classic(), 9, 1, "512x384x24"},
      {Classic(), 14, 0, "640x480x16"},
      {Classic(), 14, 1, "640x480x16 interlaced"},
      {without(Classic(), {{640, 480, 24}}), 15, 0, "320x200x16"},  // no 24-bit fallback here
      {{{640, 400, 16}}, 11, 0, "640x400x16 interlaced"},  // the first entry is looked at last
      {Classic(), 1, 0, "320x200x16"},
      {Classic(), 17, 0, "320x200x16"},
      {{{800, 600, 32}}, 7, 0, ""},
  };
  for (const Case& c : cases) {
    ConfigView list = ListOf(c.offered);
    PreselectMode(&list, c.outputMode, c.interlaced);
    // A selection of -1 means none and must not be used as an index; it becomes the empty text of
    // the last case.
    const std::string got = list.selected >= 0 ? list.modes[list.selected] : "";
    EXPECT_EQ(got, c.expected) << "outputMode " << c.outputMode << " interlaced " << c.interlaced;
  }
}

// The window until "GO!", driven by a scripted viewer.
class ConfigWindowTest : public ::testing::Test {
 protected:
  // A window run writes to settings and useMmx, so both start afresh for every test of the
  // fixture.
  void SetUp() override {
    host = &fakeHost;
    displayDriver = &driver;
    driver.modes = Classic();
    settings = DriverSettings();
    useMmx = 0;
  }
  // The host and display are members of the fixture and die with it, so the global pointers must
  // not outlast them.
  void TearDown() override {
    host = nullptr;
    displayDriver = nullptr;
  }
  // Only queues the message; ConfigWindowRun takes it later. Once the queue is empty the scripted
  // host answers GoClicked, so a run ends without a queued GO!.
  void Click(HostEvent event, int32_t index = 0) { fakeHost.messages.push_back({event, index}); }
  // Searches the list left by the latest run, so a window must have run before. The whole text
  // must match, unlike in ModeListSelectString.
  int32_t IndexOf(const std::string& text) {
    for (size_t i = 0; i < configView.modes.size(); ++i) {
      if (configView.modes[i] == text) return int32_t(i);
    }
    return -1;
  }
  testing::ScriptedHost fakeHost;
  testing::RefusingDisplay driver;
};

TEST_F(ConfigWindowTest, ChoiceIsReadBackIntoTheSettings) {
  ConfigWindowRun({});  // GO! at once: the preselected default
  EXPECT_EQ(configView.modes[configView.selected], "320x240x32");
  EXPECT_EQ(configView.log, (Texts{"Orvik v1.5 (W32)", SoundVersionBanner(), ""}));
  EXPECT_EQ(settings.outputMode, 7);

  // The index comes from the first run's list and holds for the next run because the driver offers
  // the same modes.
  Click(HostEvent::ModeChosen, IndexOf("640x480x16 interlaced"));
  Click(HostEvent::GoClicked);
  ConfigWindowRun({});
  EXPECT_EQ(settings.outputMode, 14);
  EXPECT_EQ(settings.interlaced, 1);

  // Back to mode 7, so the 14 expected below has to come from this run and not from the one
  // before.
  settings = DriverSettings();
  Click(HostEvent::ModeChosen, IndexOf("640x480x16"));
  ConfigWindowRun({});
  EXPECT_EQ(settings.outputMode, 14);
  EXPECT_EQ(settings.interlaced, 0);
}

// An 800x600 mode gives no entry, so there is no choice to read back. The preset 9 differs from
// the default 7, which would reveal a reset.
TEST_F(ConfigWindowTest, EmptyListLeavesTheDefaultMode) {
  driver.modes = {{800, 600, 32}};
  settings.outputMode = 9;
  ConfigWindowRun({});
  EXPECT_EQ(configView.selected, -1);
  EXPECT_EQ(settings.outputMode, 9);
}

TEST_F(ConfigWindowTest, UseMmxTogglesOnlyWhenAvailable) {
  // hasMmx is a global that other tests read, so its real value is put back at the end.
  const int32_t mmx = hasMmx;
  for (int32_t available : {1, 0}) {
    hasMmx = available;
    Click(HostEvent::MmxClicked);
    ConfigWindowRun({});
    EXPECT_EQ(useMmx, available) << "one click, MMX " << available;
    // The single click may have left it on; the two clicks must start from off, going 0, 1, 0
    // where MMX is available.
    useMmx = 0;
    Click(HostEvent::MmxClicked);
    Click(HostEvent::MmxClicked);
    ConfigWindowRun({});
    EXPECT_EQ(useMmx, 0) << "two clicks";
  }
  hasMmx = mmx;
}

// "Use MMX" and the sound setup of an earlier run, offered again.
TEST_F(ConfigWindowTest, RememberedMmxAndSoundSetupAreOfferedAgain) {
  const int32_t mmx = hasMmx;
  DriverOptions options;
  options.useMmx = true;
  // The setup is optional and has to exist before its fields can be filled in.
  options.soundSetup = AudioSetup{};
  options.soundSetup->rate = 22050;
  options.soundSetup->devices = {"No sound"};
  for (int32_t available : {1, 0}) {
    hasMmx = available;
    ConfigWindowRun(options);
    // The remembered wish counts only where MMX is available: the second pass asks for it too, but
    // must end with 0 and no tick.
    EXPECT_EQ(useMmx, available);
    EXPECT_EQ(configView.mmxTicked, available == 1);
    EXPECT_EQ(SoundSetup().rate, 22050u);
    EXPECT_EQ(SoundChosenDevice(), "No sound");
    useMmx = 0;
  }
  hasMmx = mmx;
  SoundStartup();
}

TEST_F(ConfigWindowTest, OptionsPreselectByExactTextAndPressGo) {
  Click(HostEvent::ModeChosen, 0);  // never taken: GO! is pressed before any message
  ConfigWindowRun({.modeText = "640x400x32 interlaced", .pressGo = true});
  EXPECT_EQ(settings.outputMode, 13);
  EXPECT_EQ(settings.interlaced, 1);
  // The click is still queued, which shows that the run ended without waiting for a message.
  EXPECT_EQ(fakeHost.messages.size(), 1u);
}

// Without a sound device the log says so in its usual place, the demo screen gets a note,
// and the start goes on with the module and the library.
TEST_F(ConfigWindowTest, SoundThatCannotStartIsLoggedAndNoted) {
  ScratchDir dir;
  WriteModule(dir.path / "vey.xm");
  WriteLibrary(dir.path);
  DemoSettings start = DriverSettings();
  // The settings hold file names in fixed arrays; snprintf keeps within their size and ends the
  // text with a zero.
  std::snprintf(start.moduleFile, sizeof start.moduleFile, "%s", dir.File("vey.xm").c_str());
  std::snprintf(start.libraryFile, sizeof start.libraryFile, "%s", dir.File("vey.dat").c_str());
  audioOutput = nullptr;
  // No messages are queued, so the window closes with the host's own GO! and the start continues.
  FrameworkInit(start, {});
  // Stops here on a wrong count, since the next check indexes entry 3.
  ASSERT_EQ(configView.log.size(), 6u);
  EXPECT_EQ(configView.log[3],
            "MIDAS sound init error (no/busy hardware), sound output disabled...");
  EXPECT_EQ(fakeHost.notes, Texts{"No sound: no sound output device"});
  EXPECT_NE(demoLibrary, nullptr);
  EXPECT_NE(currentModule, nullptr);
  Shutdown();
}

// Newlines go wherever they stand, so "a\nb" becomes "ab", and a text of 300 characters is cut to
// 255. Empty texts still take an entry.
TEST(LogLine, EveryCallAddsOneEntryWithoutNewlinesAndShowsIt) {
  testing::ScriptedHost fakeHost;
  host = &fakeHost;
  configView = ConfigView{};
  const std::string longText(300, 'x');
  for (const char* text : {"ok\n", "", "\n\n", "a\nb", longText.c_str()}) LogLine(text);
  EXPECT_EQ(configView.log, (Texts{"ok", "", "", "ab", std::string(255, 'x')}));
  // Five calls give five repaints, the ones with empty text included.
  EXPECT_EQ(fakeHost.repaints, 5);
  // The host is a local variable, so the global must let go of it before the test returns.
  host = nullptr;
}

}  // namespace
}  // namespace orvik
