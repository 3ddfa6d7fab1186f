/*
 * Checks that raw images, three bytes per pixel in red, green, blue order, become 32-bit pixels
 * with a zero top byte. The ReadRawPixels tests cover whole, truncated and empty streams, and the
 * LoadRawImage test adds the allocation and the release with FreeImage. Stream positions are
 * checked too, since neither function may read past its last pixel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "data/data.h"
#include "fixture/scratch.h"

namespace {

TEST(ReadRawPixels, TurnsRedGreenBlueIntoXrgb) {
  std::FILE* f = StreamOf({0xFF, 0x00, 0xFF, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00});
  uint32_t pixels[3] = {};
  orvik::ReadRawPixels(f, pixels, 3);
  EXPECT_EQ(pixels[0], 0x00FF00FFu);
  EXPECT_EQ(pixels[1], 0x00123456u);
  EXPECT_EQ(pixels[2], 0u);
  EXPECT_EQ(std::ftell(f), 9);
  std::fclose(f);
}

TEST(ReadRawPixels, MissingBytesRepeatThePreviousColour) {
  // Two whole pixels and one byte of a third: the third keeps the second's green and blue.
  std::FILE* f = StreamOf({0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70});
  uint32_t pixels[5] = {};
  orvik::ReadRawPixels(f, pixels, 5);
  EXPECT_EQ(pixels[1], 0x00405060u);
  EXPECT_EQ(pixels[2], 0x00705060u);
  EXPECT_EQ(pixels[3], 0x00705060u);
  EXPECT_EQ(pixels[4], 0x00705060u);
  std::fclose(f);

  std::FILE* empty = StreamOf({});
  // Nonzero start values prove that the zeros below were written.
  uint32_t black[2] = {0xDEAD, 0xBEEF};
  orvik::ReadRawPixels(empty, black, 2);
  EXPECT_EQ(black[0], 0u);  // zero before the first pixel
  EXPECT_EQ(black[1], 0u);
  std::fclose(empty);
}

TEST(ReadRawPixels, CountZeroReadsAndWritesNothing) {
  std::FILE* f = StreamOf({1, 2, 3});
  uint32_t untouched = 0xCAFEBABE;
  orvik::ReadRawPixels(f, &untouched, 0);
  EXPECT_EQ(untouched, 0xCAFEBABEu);
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}

TEST(LoadRawImage, SizesAndFillsTheImageFromTheStream) {
  // The pixels take 873 * 123 * 3 = 322137 bytes; the 10 extra ones must stay unread.
  std::vector<uint8_t> bytes(873 * 123 * 3 + 10);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i % 251);
  std::FILE* f = StreamOf(bytes);
  orvik::ImageRecord image{};
  orvik::LoadRawImage(f, &image, 873, 123);
  ASSERT_NE(image.pixels, nullptr);
  EXPECT_EQ(image.width, 873);
  EXPECT_EQ(image.height, 123);
  EXPECT_EQ(std::ftell(f), 322137);
  const size_t last = 873 * 123 - 1;
  // The last pixel starts at byte 322134, whose value is 322134 % 251 = 101, so the expected pixel
  // is 0x00656667.
  EXPECT_EQ(image.pixels[last], (uint32_t(bytes[3 * last]) << 16) |
                                    (uint32_t(bytes[3 * last + 1]) << 8) | bytes[3 * last + 2]);
  orvik::FreeImage(&image);
  EXPECT_EQ(image.pixels, nullptr);
  std::fclose(f);
}

}  // namespace
