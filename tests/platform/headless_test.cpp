/*
 * Checks the screen emulation, the mode list parser, the screen hash and PNG writer, and the frame
 * pump, with no window and no real clock. One display test walks a surface through mode, creation,
 * lock and unlock in that order, with a sink recording what is shown. The clock test works through
 * the globals host, hostClock and frameClock, so it sets them before the first pump call.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "display/display.h"
#include "fixture/fake_host.h"
#include "platform/backends.h"
#include "platform/screen_files.h"

namespace orvik {
namespace {

struct RecordingSink : ScreenSink {
  // Holds copies of the descriptors alone: base still points at the display's own pixels, so it
  // can be compared with the locked surface.
  std::vector<SurfaceDesc> shown;
  void Show(const SurfaceDesc& screen) override { shown.push_back(screen); }
};

TEST(EmulatedDisplay, OffersAndAcceptsExactlyTheListedModes) {
  BackendOptions options;
  EmulatedDisplay classic(options, std::make_unique<RecordingSink>());
  EXPECT_EQ(classic.EnumModes().size(), 15u);
  EXPECT_TRUE(classic.SetMode({640, 480, 24}));
  EXPECT_FALSE(classic.SetMode({800, 600, 32}));

  std::string error;
  // The list must be in the options before the second display is built from them. Depth counts in
  // the match: 320x240 is offered at 24 bits, so 32 is refused.
  ASSERT_TRUE(ParseModeList("320x240x24,800x600x32", &options.offered, &error));
  EmulatedDisplay offered(options, std::make_unique<RecordingSink>());
  EXPECT_EQ(offered.EnumModes().size(), 2u);
  EXPECT_TRUE(offered.SetMode({800, 600, 32}));
  EXPECT_FALSE(offered.SetMode({320, 240, 32}));
}

TEST(EmulatedDisplay, PrimarySurfaceIsBlackPaddedAndShownOnUnlock) {
  struct Case {
    DisplayMode mode;
    bool rgb555;
    uint32_t greenMask;
  };
  // Green has 6 bits at 16-bit depth (0x07E0), or 5 with rgb555 (0x03E0); at 24 bits the flag
  // changes nothing.
  for (const Case& c : {Case{{320, 200, 16}, false, 0x07E0}, Case{{640, 480, 16}, true, 0x03E0},
                        Case{{320, 240, 24}, true, 0xFF00}, Case{{512, 384, 32}, false, 0xFF00}}) {
    BackendOptions options;
    options.rgb555 = c.rgb555;
    auto sink = std::make_unique<RecordingSink>();
    // Taken before the move empties the unique_ptr; it holds only while the display keeps the sink
    // alive.
    RecordingSink* shown = sink.get();
    EmulatedDisplay display(options, std::move(sink));
    SurfaceDesc desc{};
    EXPECT_FALSE(display.Lock(&desc)) << "no surface before the mode is set";
    ASSERT_TRUE(display.SetMode(c.mode));
    ASSERT_TRUE(display.CreatePrimary(&desc));
    EXPECT_GT(desc.pitch, c.mode.width * c.mode.bits / 8) << "the pitch is wider than a line";
    EXPECT_EQ(desc.greenMask, c.greenMask);
    ASSERT_TRUE(display.Lock(&desc));
    for (uint32_t i = 0; i < desc.pitch * desc.height; ++i) ASSERT_EQ(desc.base[i], 0) << i;
    EXPECT_FALSE(display.Lock(&desc)) << "locked once at a time";
    display.Unlock();
    ASSERT_EQ(shown->shown.size(), 1u);
    EXPECT_EQ(shown->shown[0].base, desc.base);
    display.Unlock();
    EXPECT_EQ(shown->shown.size(), 1u) << "an unlock without a lock shows nothing";
  }
}

TEST(ParseModeList, AcceptsModesAndNamesTheBadItem) {
  std::vector<DisplayMode> modes;
  std::string error;
  ASSERT_TRUE(ParseModeList("640x480x16", &modes, &error));
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].width, 640u);
  EXPECT_EQ(modes[0].height, 480u);
  EXPECT_EQ(modes[0].bits, 16u);
  for (const char* bad : {"", "640x480", "640x480x8", "640x480x16,", "0x480x16", "640x480x16x",
                          "99999x480x32", "640x480x16 interlaced"}) {
    EXPECT_FALSE(ParseModeList(bad, &modes, &error)) << bad;
    EXPECT_NE(error.find('\''), std::string::npos) << bad;
  }
}

// A 2 x 1 screen with a pitch of 8: bytes past the visible line are padding.
TEST(ScreenFiles, HashAndPngSeeOnlyTheVisiblePixels) {
  std::vector<uint8_t> memory = {0xFF, 0xFF, 0x00, 0xF8, 0xAA, 0xAA, 0xAA, 0xAA};
  const SurfaceDesc screen = {memory.data(), 2, 1, 16, 8, 0x07E0};
  ScreenHash a, b;
  a.Add(screen);
  // The two 16-bit pixels fill bytes 0 to 3, so byte 6 must not reach the hash, while byte 0 must.
  memory[6] = 0x55;
  b.Add(screen);
  EXPECT_EQ(a.value, b.value);
  memory[0] = 0xFE;
  ScreenHash c;
  c.Add(screen);
  EXPECT_NE(a.value, c.value);
  memory[0] = 0xFF;

  const std::filesystem::path path = std::filesystem::temp_directory_path() / "veyrun-screen.png";
  std::string error;
  ASSERT_TRUE(WriteScreenPng(path.string(), screen, &error)) << error;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  uint8_t rgb[6] = {};
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb, 0, nullptr));
  EXPECT_EQ(image.width, 2u);
  // 0xFFFF and 0xF800, stored low byte first, widen to full white and red: 31 becomes 255.
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), (std::vector<uint8_t>{255, 255, 255, 255, 0, 0}));
  std::filesystem::remove(path);

  EXPECT_FALSE(WriteScreenPng("/nonexistent/dir/x.png", screen, &error));
  EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos);
}

// On the virtual clock every pump call draws, exactly one tick after the last.
TEST(VirtualClock, EveryTickIsDrawnOneTickLengthApart) {
  testing::ScriptedHost quiet;
  VirtualClock clock;
  host = &quiet;
  hostClock = &clock;
  frameClock = {};
  FrameClockStart(30);
  for (uint32_t tick = 1; tick <= 100; ++tick) {
    ASSERT_EQ(FramePump(), 1);
    // 1000 / 30 in whole milliseconds is 33, so tick 100 stands at 3300.
    EXPECT_EQ(frameClock.clockNow, tick * 33);
  }
  WaitMilliseconds(1000);
  // The counter runs in microseconds, so the total is 4300000.
  EXPECT_EQ(clock.Counter(), (3300 + 1000) * 1000u);
  // Both globals point at locals of this test and must not outlive them.
  host = nullptr;
  hostClock = nullptr;
}

}  // namespace
}  // namespace orvik
