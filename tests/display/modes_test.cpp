/*
 * Checks the choices made before a frame can be shown: the output mode by number or by text, the
 * work format of the frame, and the layout that places one on the other. The functions under test
 * leave their results in the globals displayFormats, settings and presentation, which the tests
 * read back after each call. Because those globals keep their values between calls, several cases
 * first set a known state and then check that an invalid number leaves it alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "display/display.h"

namespace {

TEST(OutputModes, TableRowsAndTexts) {
  struct Row {
    uint32_t mode, width, height, bits;
    const char* text;
  };
  const Row rows[] = {{2, 320, 200, 16, "320x200x16"},  {3, 320, 200, 24, "320x200x24"},
                      {4, 320, 200, 32, "320x200x32"},  {5, 320, 240, 16, "320x240x16"},
                      {6, 320, 240, 24, "320x240x24"},  {7, 320, 240, 32, "320x240x32"},
                      {8, 512, 384, 16, "512x384x16"},  {9, 512, 384, 24, "512x384x24"},
                      {10, 512, 384, 32, "512x384x32"}, {11, 640, 400, 16, "640x400x16"},
                      {12, 640, 400, 24, "640x400x24"}, {13, 640, 400, 32, "640x400x32"},
                      {14, 640, 480, 16, "640x480x16"}, {15, 640, 480, 24, "640x480x24"},
                      {16, 640, 480, 32, "640x480x32"}};
  for (const Row& r : rows) {
    orvik::LookUpOutputMode(r.mode);
    EXPECT_EQ(orvik::displayFormats.outputWidth, r.width) << r.mode;
    EXPECT_EQ(orvik::displayFormats.outputHeight, r.height) << r.mode;
    EXPECT_EQ(orvik::displayFormats.outputBits, r.bits) << r.mode;
    EXPECT_STREQ(orvik::OutputModeText(r.mode), r.text);
  }
  // Outside 2..16 nothing is written.
  orvik::LookUpOutputMode(7);
  // The call with mode 7 leaves 320, 240 and 32 behind, so a write by one of these calls would
  // show. 1 and 17 lie just outside the range; their text is a null pointer.
  for (uint32_t mode : {0u, 1u, 17u, 255u}) {
    orvik::LookUpOutputMode(mode);
    EXPECT_EQ(orvik::displayFormats.outputWidth, 320u);
    EXPECT_EQ(orvik::displayFormats.outputHeight, 240u);
    EXPECT_EQ(orvik::displayFormats.outputBits, 32u);
    EXPECT_EQ(orvik::OutputModeText(mode), nullptr);
  }
}

TEST(ModeFromText, PlainAndInterlacedTexts) {
  struct Case {
    const char* text;
    int32_t interlacedBefore;
    uint32_t mode;
    int32_t interlaced;
  };
  // A text must match exactly, including case and trailing blanks, or the mode ends up as 7. The
  // suffix sets the interlaced flag, but a plain or unmatched text leaves the flag as it was: 1
  // stays 1. The suffix is matched only with some modes, so "320x240x16 interlaced" counts as
  // unknown although the plain size exists.
  const Case cases[] = {
      {"512x384x24", 0, 9, 0},
      {"512x384x24", 1, 9, 1},
      {"640x480x16 interlaced", 0, 14, 1},
      {"640x400x16 interlaced", 0, 11, 1},
      {"640x480x32 interlaced", 0, 16, 1},
      {"320x200x16", 0, 2, 0},
      {"", 0, 7, 0},
      {"640x480x16 Interlaced", 0, 7, 0},
      {"320x240x16 interlaced", 0, 7, 0},
      {"640X480X16", 1, 7, 1},
      {"640x480x16 ", 0, 7, 0},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case keep the mode found by the one before from passing as this
    // one's result.
    orvik::settings = orvik::DriverSettings();
    orvik::settings.interlaced = c.interlacedBefore;
    orvik::ModeFromText(c.text);
    EXPECT_EQ(orvik::settings.outputMode, c.mode) << '"' << c.text << '"';
    EXPECT_EQ(orvik::settings.interlaced, c.interlaced) << '"' << c.text << '"';
  }
}

TEST(SetWorkFormat, FrameSizes) {
  struct Case {
    uint32_t format, width, height, bits;
  };
  for (const Case& c : {Case{0, 320, 200, 16}, Case{1, 320, 200, 32}, Case{2, 512, 384, 16},
                        Case{3, 512, 384, 32}}) {
    orvik::SetWorkFormat(c.format);
    EXPECT_EQ(orvik::displayFormats.frameWidth, c.width);
    EXPECT_EQ(orvik::displayFormats.frameHeight, c.height);
    EXPECT_EQ(orvik::displayFormats.frameBits, c.bits);
  }
  // Format 4 does not exist, so the sizes of format 3, the last one in the loop, must remain.
  orvik::SetWorkFormat(4);
  EXPECT_EQ(orvik::displayFormats.frameWidth, 512u);
  EXPECT_EQ(orvik::displayFormats.frameBits, 32u);
}

TEST(ChoosePresentation, GeometryOfTheDemoFrame) {
  struct Case {
    uint32_t mode, pitch, firstLine, firstColumn, doubledFirstLine;
  };
  // Pitches wider than the visible line, as a driver may report them.
  for (const Case& c : {Case{2, 704, 0, 0, 0}, Case{6, 1024, 20, 0, 0}, Case{9, 1600, 92, 96, 0},
                        Case{13, 2600, 0, 0, 0}, Case{14, 1280, 40, 0, 40}}) {
    // Format 1 is the 320x200 frame with 32 bits. In mode 9 it is centred on 512x384: (384 - 200)
    // / 2 = 92 lines down and (512 - 320) / 2 = 96 columns in, which is 288 bytes at 3 bytes per
    // pixel.
    orvik::ChoosePresentation(1, c.mode, c.pitch, 0x07E0, 0);
    const uint32_t bytes = orvik::presentation.outputBytesPerPixel;
    EXPECT_EQ(orvik::presentation.frameBytesPerPixel, 4u);
    // The skip is counted from 320 output pixels in the doubled modes too, although a doubled line
    // covers 640: mode 14 gives 1280 - 640 = 640.
    EXPECT_EQ(orvik::presentation.rowSkip, c.pitch - 320 * bytes) << c.mode;
    // From mode 11 on the frame is doubled to 640x400, and its offset is kept in a field of its
    // own. On 480 lines that leaves (480 - 400) / 2 = 40 above it.
    if (c.mode < 11) {
      EXPECT_EQ(orvik::presentation.centreOffset, c.firstLine * c.pitch) << c.mode;
      EXPECT_EQ(orvik::presentation.columnOffset, c.firstColumn * bytes) << c.mode;
    } else {
      EXPECT_EQ(orvik::presentation.doubledCentreOffset, c.doubledFirstLine * c.pitch) << c.mode;
    }
  }
  struct MaskCase {
    uint32_t mode, greenMask, is555;
  };
  // Only a green mask of 0x03E0 in a 16-bit mode means 555. Mode 4 has 32 bits, so the same mask
  // is ignored there.
  for (const MaskCase& c : {MaskCase{2, 0x03E0, 1}, MaskCase{2, 0x07E0, 0}, MaskCase{14, 0x03E0, 1},
                            MaskCase{2, 0x001F, 0}, MaskCase{4, 0x03E0, 0}}) {
    orvik::ChoosePresentation(1, c.mode, 2560, c.greenMask, 0);
    EXPECT_EQ(orvik::presentation.is555, c.is555) << c.mode << " " << c.greenMask;
  }
  orvik::ChoosePresentation(1, 14, 1280, 0x07E0, 1);
  EXPECT_EQ(orvik::presentation.interlace, 1u);
  orvik::ChoosePresentation(1, 14, 1280, 0x07E0, 2);
  EXPECT_EQ(orvik::presentation.interlace, 2u);  // a copy; only 1 means interlaced to the writers
}

}  // namespace
