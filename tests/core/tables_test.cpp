#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/core.h"

namespace {

struct AngleRow {
  int i;
  int32_t sine;
  int32_t cosine;
};

TEST(InitTables, FixedFormsHitTheTellingRowsExactly) {
  orvik::InitTables();
  const AngleRow rows[] = {
      {0, 0, 65536},
      {1, 1608, 65516},
      {2, 3215, 65457},
      {16, 25079, 60547},
      {32, 46340, 46340},
      {64, 65536, 0},
      {96, 46340, -46340},  // truncated toward zero, not
                            // rounded to -46341
      {128, 0, -65536},
      {160, -46340, -46340},
      {192, -65536, 0},
      {255, -1608, 65516},
  };
  for (const AngleRow& row : rows) {
    SCOPED_TRACE(row.i);
    EXPECT_EQ(orvik::SineTable.fixed[row.i], row.sine);
    EXPECT_EQ(orvik::CosineTable.fixed[row.i], row.cosine);
  }
  for (int i = 0; i < 256; ++i) {
    EXPECT_LE(std::abs(orvik::SineTable.fixed[i]), 65536);
    EXPECT_LE(std::abs(orvik::CosineTable.fixed[i]), 65536);
  }
}

// The tables use pi = 3.14159265358979, slightly below the nearest double, so the float
// forms near the axes are not cleaned up. The algorithm holds over the quoted figures,
// which are true-pi values: cos at a quarter turn is about 1.6e-15 here, not 6.1e-17,
// and sin at a half turn about 3.2e-15, not 1.2e-16.
TEST(InitTables, FloatFormsAreThePlainSingleRoundingOfTheTablePi) {
  orvik::InitTables();
  const double pi = 3.14159265358979;
  uint64_t bits;
  std::memcpy(&bits, &pi, sizeof bits);
  EXPECT_EQ(bits, 0x400921FB54442D11u);
  for (int i = 0; i < 256; ++i) {
    const double theta = i * pi * 0.0078125;
    EXPECT_EQ(orvik::SineTable.real[i], static_cast<float>(std::sin(theta))) << i;
    EXPECT_EQ(orvik::CosineTable.real[i], static_cast<float>(std::cos(theta))) << i;
  }
  EXPECT_NE(orvik::CosineTable.real[64], 0.0f);
  EXPECT_NEAR(orvik::CosineTable.real[64], 1.6155e-15f, 1e-18f);
  EXPECT_NEAR(orvik::SineTable.real[128], 3.2311e-15f, 1e-18f);
  EXPECT_EQ(orvik::SineTable.real[64], 1.0f);
}

TEST(InitTables, ClearsShuttingDownAndLeavesUseMmxOff) {
  orvik::shuttingDown = 1;
  orvik::InitTables();
  EXPECT_EQ(orvik::shuttingDown, 0);
  EXPECT_EQ(orvik::useMmx, 0);
  EXPECT_TRUE(orvik::hasMmx == 0 || orvik::hasMmx == 1);
#if defined(__x86_64__)
  EXPECT_EQ(orvik::hasMmx, 1);  // every x86-64 processor has MMX
#elif !defined(__i386__)
  EXPECT_EQ(orvik::hasMmx, 0);
#endif
}

}  // namespace
