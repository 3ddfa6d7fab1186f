/*
 * Pins the defaults that DriverSettings returns.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/core.h"

namespace {

TEST(DriverSettings, HoldsTheDemoDefaults) {
  const orvik::DemoSettings s = orvik::DriverSettings();
  EXPECT_EQ(s.workFormat, 1);
  EXPECT_EQ(s.outputMode, 7);
  EXPECT_EQ(s.interlaced, 0);
  // STREQ compares the characters; EXPECT_EQ would compare addresses.
  EXPECT_STREQ(s.moduleFile, "vey.xm");
  EXPECT_STREQ(s.libraryFile, "vey.dat");
  EXPECT_EQ(s.loopSong, 1);
}

}  // namespace
