/*
 * Checks that a finished frame reaches the screen memory with the right pixels in the right places
 * and that nothing else is touched. Expected builds a reference screen slowly, one pixel at a
 * time, from PairingFor and the size tables, and the result of WriteFrame must equal it byte for
 * byte. ChoosePresentation has to run before WriteFrame or PresentFrame, since it leaves the
 * layout and the conversions in global state. PresentFrame is tested through a recording driver
 * for its order of calls, and BlockCopy on both of its paths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "platform/platform.h"

namespace {

// The last step of writing a pixel; None means that the pairing has no writer and the screen stays
// as it was.
enum class Writing { None, Copy16, Pack24, Copy32 };

struct Pairing {
  bool convert;  // 32-bit frame to 565 first
  bool doubled;
  Writing writing;
};

// The pairing table of work formats and output modes, row by row.
Pairing PairingFor(uint32_t format, uint32_t mode) {
  // True when the output mode is one of those listed.
  auto in = [mode](std::initializer_list<uint32_t> modes) {
    for (uint32_t m : modes)
      if (m == mode) return true;
    return false;
  };
  switch (format) {
    case 0:
      if (in({2, 5, 8})) return {false, false, Writing::Copy16};
      if (in({11, 14})) return {false, true, Writing::Copy16};
      break;
    case 1:
      if (in({2, 5, 8})) return {true, false, Writing::Copy16};
      if (in({3, 6, 9})) return {false, false, Writing::Pack24};
      if (in({4, 7, 10})) return {false, false, Writing::Copy32};
      if (in({11, 14})) return {true, true, Writing::Copy16};
      if (in({12, 15})) return {false, true, Writing::Pack24};
      if (in({13, 16})) return {false, true, Writing::Copy32};
      break;
    // A frame of 512x384 is never doubled. It needs at least mode 8, and on 640x400 it is centred
    // with 8 lines above and 64 columns to the left.
    case 2:
      if (in({8, 11, 14})) return {false, false, Writing::Copy16};
      break;
    case 3:
      if (in({8, 11, 14})) return {true, false, Writing::Copy16};
      if (in({9, 12, 15})) return {false, false, Writing::Pack24};
      if (in({10, 13, 16})) return {false, false, Writing::Copy32};
      break;
  }
  // Pairings that end here include a 16-bit frame on a 24-bit or 32-bit screen, such as format 0
  // with mode 7, and a 512x384 frame on a smaller screen.
  return {false, false, Writing::None};
}

struct Size {
  uint32_t width, height, bits;
};
// Indexed by the work format number.
const Size kFormats[] = {{320, 200, 16}, {320, 200, 32}, {512, 384, 16}, {512, 384, 32}};
// Indexed by the output mode number; the two empty entries stand in for 0 and 1, which are not
// modes.
const Size kModes[] = {
    {0, 0, 0},      {0, 0, 0},      {320, 200, 16}, {320, 200, 24}, {320, 200, 32}, {320, 240, 16},
    {320, 240, 24}, {320, 240, 32}, {512, 384, 16}, {512, 384, 24}, {512, 384, 32}, {640, 400, 16},
    {640, 400, 24}, {640, 400, 32}, {640, 480, 16}, {640, 480, 24}, {640, 480, 32}};

// The screen as presentation should leave it, pixel by pixel from the formulas.
std::vector<uint8_t> Expected(std::vector<uint8_t> screen, uint32_t format, uint32_t mode,
                              uint32_t pitch, bool is555, int32_t interlaced,
                              const std::vector<uint8_t>& frame) {
  const Pairing pairing = PairingFor(format, mode);
  // Leaving here also protects the centring below, whose unsigned subtractions would wrap for a
  // frame larger than the screen.
  if (pairing.writing == Writing::None) return screen;
  const Size f = kFormats[format], o = kModes[mode];
  const uint32_t bytes = (o.bits + 7) / 8;
  for (uint32_t y = 0; y < f.height; ++y) {
    for (uint32_t x = 0; x < f.width; ++x) {
      uint32_t p;
      if (f.bits == 16) {
        uint16_t q;
        std::memcpy(&q, &frame[(y * f.width + x) * 2], 2);
        p = q;
      } else {
        std::memcpy(&p, &frame[(y * f.width + x) * 4], 4);
      }
      // Keeps the top 5, 6 and 5 bits of red, green and blue; the spare top byte falls away.
      // 0x00080408 has just the lowest kept bit of each and becomes 0x0800 + 0x0020 + 0x0001 =
      // 0x0821.
      if (pairing.convert) p = ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
      // Works on 565 pixels, so it must follow the conversion above. Red moves down one bit, green
      // loses its lowest bit and blue stays: 0xFFFF becomes 0x7FFF.
      if (o.bits == 16 && is555) p = ((p & 0xF800) >> 1) | ((p & 0x07C0) >> 1) | (p & 0x001F);
      uint8_t out[4];
      if (o.bits == 24) {
        // Three bytes, lowest first; the spare top byte is not stored.
        out[0] = p & 0xFF, out[1] = (p >> 8) & 0xFF, out[2] = (p >> 16) & 0xFF;
      } else if (o.bits == 16) {
        const uint16_t q = static_cast<uint16_t>(p);
        std::memcpy(out, &q, 2);
      } else {
        std::memcpy(out, &p, 4);
      }
      auto put = [&](uint32_t line, uint32_t column) {
        std::memcpy(&screen[line * pitch + column * bytes], out, bytes);
      };
      if (pairing.doubled) {
        const uint32_t first = (o.height - 2 * f.height) / 2;
        put(first + 2 * y, 2 * x);
        put(first + 2 * y, 2 * x + 1);
        // With interlacing, the second line of each pair keeps what the screen held before.
        if (interlaced != 1) {
          put(first + 2 * y + 1, 2 * x);
          put(first + 2 * y + 1, 2 * x + 1);
        }
      } else {
        put((o.height - f.height) / 2 + y, (o.width - f.width) / 2 + x);
      }
    }
  }
  return screen;
}

TEST(WriteFrame, EveryPairingIntoAWidePitchedSurface) {
  // A fixed seed gives the same frames on each run, so a failure can be repeated.
  std::mt19937 random(20);
  for (uint32_t format = 0; format < 4; ++format) {
    const Size f = kFormats[format];
    std::vector<uint8_t> frame(f.width * f.height * f.bits / 8);
    for (auto& b : frame) b = static_cast<uint8_t>(random());
    for (uint32_t mode = 2; mode <= 16; ++mode) {
      for (uint32_t greenMask : {0x07E0u, 0x03E0u}) {
        for (int32_t interlaced : {0, 1}) {
          const Size o = kModes[mode];
          // The 36 spare bytes per line are whole pixels at 2, 3 or 4 bytes each, so the scan of
          // the border below reaches every byte of the padding.
          const uint32_t pitch = o.width * ((o.bits + 7) / 8) + 36;
          std::vector<uint8_t> screen(pitch * o.height, 0xCD);
          // The reference starts from the filled screen, so it must be made before WriteFrame
          // changes that. The mask counts as 555 only with 16 bits, as in ChoosePresentation.
          const std::vector<uint8_t> expected = Expected(
              screen, format, mode, pitch, greenMask == 0x03E0 && o.bits == 16, interlaced, frame);
          orvik::ChoosePresentation(format, mode, pitch, greenMask, interlaced);
          orvik::WriteFrame(screen.data(), frame.data());
          ASSERT_TRUE(screen == expected) << "format " << format << " mode " << mode << " green "
                                          << greenMask << " interlaced " << interlaced;
          // The frame's rectangle on the screen: its size, and nothing written outside it.
          const orvik::ScreenRect r = orvik::PresentedFrameRect();
          const Pairing pairing = PairingFor(format, mode);
          const uint32_t times = pairing.doubled ? 2 : 1;
          // The size is checked only where something is written. An interlaced picture still
          // counts its skipped lines, so its height is 400 as well.
          if (pairing.writing != Writing::None) {
            ASSERT_EQ(r.width, f.width * times) << format << " " << mode;
            ASSERT_EQ(r.height, f.height * times) << format << " " << mode;
          }
          const uint32_t bytes = (o.bits + 7) / 8;
          for (uint32_t y = 0; y < o.height; ++y) {
            for (uint32_t x = 0; x < pitch / bytes; ++x) {
              const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
              if (inside) continue;
              for (uint32_t b = 0; b < bytes; ++b) {
                ASSERT_EQ(screen[y * pitch + x * bytes + b], 0xCD)
                    << "format " << format << " mode " << mode << " at " << x << "," << y;
              }
            }
          }
        }
      }
    }
  }
}

// The offset is in bytes, not pixels.
uint16_t Screen16(const std::vector<uint8_t>& screen, uint32_t offset) {
  uint16_t q;
  std::memcpy(&q, &screen[offset], 2);
  return q;
}

TEST(WriteFrame, SixteenBitConversions) {
  struct Case {
    uint32_t pixel, greenMask;
    uint16_t shown;
  };
  // The pixel with 7, 3 and 7 lies just below the lowest bits that 565 keeps, so it turns black,
  // and its top byte of 0xFF must not leak into red.
  for (const Case& c : {Case{0x00FFFFFF, 0x07E0, 0xFFFF}, Case{0x00FFFFFF, 0x03E0, 0x7FFF},
                        Case{0x00FF00FF, 0x07E0, 0xF81F}, Case{0x00FF00FF, 0x03E0, 0x7C1F},
                        Case{0xFF070307, 0x07E0, 0x0000}, Case{0x00080408, 0x07E0, 0x0821}}) {
    std::vector<uint32_t> frame(64000, c.pixel);
    std::vector<uint8_t> screen(640 * 200, 0);
    orvik::ChoosePresentation(1, 2, 640, c.greenMask, 0);
    orvik::WriteFrame(screen.data(), frame.data());
    EXPECT_EQ(Screen16(screen, 0), c.shown) << std::hex << c.pixel;
    // The last pixel of the last line shows that the whole frame was converted, not just its
    // start.
    EXPECT_EQ(Screen16(screen, 640 * 200 - 2), c.shown) << std::hex << c.pixel;
  }
}

TEST(WriteFrame, InterlacedDoublingWritesEveryOtherLine) {
  std::vector<uint32_t> frame(64000, 0x00FF0000);
  const uint32_t pitch = 1280;
  std::vector<uint8_t> screen(pitch * 480, 0);
  orvik::ChoosePresentation(1, 14, pitch, 0x07E0, 1);
  orvik::WriteFrame(screen.data(), frame.data());
  for (uint32_t line = 0; line < 480; ++line) {
    const bool written = line >= 40 && line < 440 && (line - 40) % 2 == 0;
    EXPECT_EQ(Screen16(screen, line * pitch + 1278), written ? 0xF800 : 0) << line;
  }
}

// A display driver over a memory surface that records what presentation asks of it.
class FakeDriver : public orvik::DisplayDriver {
 public:
  // Exactly 320x240 at 32 bits without padding, so tests with this driver have to use mode 7 and a
  // pitch of 1280.
  std::vector<uint8_t> surface = std::vector<uint8_t>(1280 * 240, 0xCD);
  std::string calls;
  bool lockSucceeds = true;

  std::vector<orvik::DisplayMode> EnumModes() override { return {}; }
  bool SetMode(const orvik::DisplayMode&) override { return true; }
  bool CreatePrimary(orvik::SurfaceDesc*) override { return true; }
  void WaitVerticalBlank() override { calls += "wait "; }
  bool Lock(orvik::SurfaceDesc* desc) override {
    calls += "lock ";
    // A failed lock leaves the description unfilled, so the caller must not use its base.
    if (!lockSucceeds) return false;
    desc->base = surface.data();
    desc->pitch = 1280;
    return true;
  }
  void Unlock() override { calls += "unlock "; }
  void Restore() override {}
};

class PresentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { orvik::displayDriver = &driver; }
  void TearDown() override { orvik::displayDriver = nullptr; }
  FakeDriver driver;
  std::vector<uint32_t> frame = std::vector<uint32_t>(64000, 0x80112233);
};

TEST_F(PresentFrameTest, WaitsLocksWritesAndUnlocks) {
  orvik::ChoosePresentation(1, 7, 1280, 0, 0);
  orvik::PresentFrame(frame.data());
  EXPECT_EQ(driver.calls, "wait lock unlock ");
  uint32_t shown;
  std::memcpy(&shown, &driver.surface[20 * 1280], 4);
  EXPECT_EQ(shown, 0x80112233u);  // spare byte included
  EXPECT_EQ(driver.surface[19 * 1280], 0xCD);
  EXPECT_EQ(driver.surface[220 * 1280], 0xCD);
}

TEST_F(PresentFrameTest, AFailedLockWritesNothingAndDoesNotUnlock) {
  orvik::ChoosePresentation(1, 7, 1280, 0, 0);
  driver.lockSucceeds = false;
  orvik::PresentFrame(frame.data());
  EXPECT_EQ(driver.calls, "wait lock ");
  EXPECT_EQ(driver.surface, std::vector<uint8_t>(1280 * 240, 0xCD));
}

TEST_F(PresentFrameTest, APairingWithoutAWriterStillLocksAndUnlocks) {
  // A 16-bit frame has no writer for a 32-bit screen, but the lock has been taken by then and must
  // be released.
  orvik::ChoosePresentation(0, 7, 1280, 0, 0);
  orvik::PresentFrame(frame.data());
  EXPECT_EQ(driver.calls, "wait lock unlock ");
  EXPECT_EQ(driver.surface, std::vector<uint8_t>(1280 * 240, 0xCD));
}

// The parameter selects the path through the global useMmx, which is set back to 0 so that later
// tests do not inherit it.
class BlockCopyTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { orvik::useMmx = GetParam(); }
  void TearDown() override { orvik::useMmx = 0; }
};

// Only whole 8-byte blocks with the vector path, whole 32-bit words without.
TEST_P(BlockCopyTest, CopiesWholeBlocksOrWords) {
  std::mt19937 random(21);
  // The spare 64 bytes leave room for the largest count plus the shifted starts, and for spotting
  // writes past the end.
  std::vector<uint8_t> source(256000 + 64);
  for (auto& b : source) b = static_cast<uint8_t>(random());
  for (uint32_t count : {256000u, 256008u, 12u, 7u, 4u, 3u, 0u, 24u, 20u}) {
    std::vector<uint8_t> destination(source.size(), 0);
    orvik::BlockCopy(destination.data() + 1, source.data() + 3, count);  // unaligned on purpose
    // A remainder is dropped, not copied: 20 bytes give 16 by blocks and 20 by words, while 7 give
    // none by blocks and 4 by words.
    const uint32_t copied = GetParam() == 1 ? count / 8 * 8 : count / 4 * 4;
    // Runs to the end of the buffer, so a byte written after the copied part fails too.
    for (uint32_t i = 0; i < destination.size() - 1; ++i) {
      ASSERT_EQ(destination[1 + i], i < copied ? source[3 + i] : 0) << count << " byte " << i;
    }
    EXPECT_EQ(destination[0], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, BlockCopyTest, ::testing::Values(0, 1));

}  // namespace
