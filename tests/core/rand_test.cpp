/*
 * Pins the generator's first five values after ResetRand and its range, 0 to 32767.
 */
#include <gtest/gtest.h>

#include "core/core.h"

namespace {

TEST(Rand, UnseededSequenceIsTheSameOnEveryRun) {
  orvik::ResetRand();
  const int32_t first[] = {16838, 5758, 10113, 17515, 31051};
  for (int32_t expected : first) EXPECT_EQ(orvik::rand(), expected);
  orvik::ResetRand();
  EXPECT_EQ(orvik::rand(), 16838);
}

TEST(Rand, StaysWithinFifteenBits) {
  orvik::ResetRand();
  for (int i = 0; i < 100000; ++i) {
    const int32_t r = orvik::rand();
    // ASSERT ends the test at the first bad value.
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 0x7FFF);
  }
}

}  // namespace
