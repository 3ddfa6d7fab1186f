/*
 * Checks the sums that turn an emulated mode into a picture and place it on the real output, and
 * the names and cycling of scaling modes and filters. The tests run tables or loops over plain
 * functions and share no state. The pixel aspect sets the picture's height, and the placement
 * cases build on the 4:3 shape that results.
 */
#include "platform/view_geometry.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(ViewGeometry, PixelsAreTallerThanWideOnlyInThe200And400LineModes) {
  const struct {
    uint32_t width, height, pictureH;
    PixelAspect aspect;
  } cases[] = {
      {320, 200, 240, {5, 6}}, {640, 400, 480, {5, 6}}, {320, 240, 240, {1, 1}},
      {512, 384, 384, {1, 1}}, {640, 480, 480, {1, 1}}, {800, 600, 600, {1, 1}},
  };
  for (const auto& c : cases) {
    const PixelAspect a = PixelAspectOf(c.width, c.height);
    EXPECT_EQ(a.x, c.aspect.x) << c.width << "x" << c.height;
    EXPECT_EQ(a.y, c.aspect.y) << c.width << "x" << c.height;
    uint32_t w = 0, h = 0;
    // The width stays and the height grows by y / x of the aspect: 200 * 6 / 5 = 240.
    PictureSize(c.width, c.height, &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.pictureH) << c.width << "x" << c.height;
  }
}

TEST(ViewGeometry, EachScalingModePlacesTheScreenInPhysicalPixels) {
  const struct {
    ScaleMode scale;
    uint32_t width, height;
    int32_t outW, outH;
    ViewRect want;
  } cases[] = {
      // Fit: the largest 4:3 picture, centred; 320 x 200 is stretched to 4:3 as well.
      {ScaleMode::Fit, 320, 200, 1920, 1080, {240, 0, 1440, 1080}},
      {ScaleMode::Fit, 640, 480, 1024, 768, {0, 0, 1024, 768}},
      {ScaleMode::Fit, 320, 240, 1000, 1000, {0, 125, 1000, 750}},
      {ScaleMode::Fit, 640, 400, 3840, 2160, {480, 0, 2880, 2160}},
      // Whole numbers: 4 x 5 is the largest pair near 5:6 that fits 1080 lines.
      {ScaleMode::Integer, 320, 200, 1920, 1080, {320, 40, 1280, 1000}},
      {ScaleMode::Integer, 320, 200, 1600, 1200, {0, 0, 1600, 1200}},
      {ScaleMode::Integer, 320, 240, 1920, 1080, {320, 60, 1280, 960}},
      // Not even 1 x 1 fits: fit instead.
      {ScaleMode::Integer, 320, 200, 300, 200, {16, 0, 267, 200}},
      // Whole-number height, the width from 4:3.
      {ScaleMode::IntegerHeight, 320, 200, 1920, 1080, {293, 40, 1333, 1000}},
      {ScaleMode::IntegerHeight, 512, 384, 1024, 768, {0, 0, 1024, 768}},
      {ScaleMode::IntegerHeight, 640, 480, 700, 500, {30, 10, 640, 480}},
      {ScaleMode::Stretch, 320, 200, 1920, 1080, {0, 0, 1920, 1080}},
      // No output at all.
      {ScaleMode::Fit, 320, 200, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Sizes round to the nearest pixel, and half the spare space rounds down. For IntegerHeight,
    // 1080 / 200 gives 5 whole steps: 1000 high, 1000 * 4 / 3 = 1333 wide, x = (1920 - 1333) / 2 =
    // 293.
    const ViewRect r = ComputeView(c.scale, c.width, c.height, c.outW, c.outH);
    EXPECT_EQ(r.x, c.want.x) << ScaleModeName(c.scale) << " " << c.width << "x" << c.height;
    EXPECT_EQ(r.y, c.want.y) << ScaleModeName(c.scale) << " " << c.width << "x" << c.height;
    EXPECT_EQ(r.w, c.want.w) << ScaleModeName(c.scale) << " " << c.width << "x" << c.height;
    EXPECT_EQ(r.h, c.want.h) << ScaleModeName(c.scale) << " " << c.width << "x" << c.height;
  }
}

TEST(ViewGeometry, OptionNamesRoundTripAndTheKeysCycleThroughAll) {
  ScaleMode scale = ScaleMode::Fit;
  for (int i = 0; i < 4; ++i) {
    // Differs from the first mode tried, so a parser that succeeds without writing its result is
    // caught.
    ScaleMode parsed = ScaleMode::Stretch;
    ASSERT_TRUE(ParseScaleMode(ScaleModeName(scale), &parsed));
    EXPECT_EQ(parsed, scale);
    scale = NextScaleMode(scale);
  }
  // Four steps must lead back to the start; a mode added to the cycle needs a higher loop count.
  EXPECT_EQ(scale, ScaleMode::Fit);
  Filter filter = Filter::Nearest;
  for (int i = 0; i < 3; ++i) {
    Filter parsed = Filter::Linear;
    ASSERT_TRUE(ParseFilter(FilterName(filter), &parsed));
    EXPECT_EQ(parsed, filter);
    filter = NextFilter(filter);
  }
  EXPECT_EQ(filter, Filter::Nearest);
  // Names must match in case, and an empty one is refused, not taken as a default.
  EXPECT_FALSE(ParseScaleMode("Fit", &scale));
  EXPECT_FALSE(ParseScaleMode("", &scale));
  EXPECT_FALSE(ParseFilter("bilinear", &filter));
}

}  // namespace
}  // namespace orvik
