// The random source: the fixed generator, its seeding and the test override.
#include "base/random.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

TEST(Random, SeedOneGivesTheKnownFirstDraws) {
  SeedRandom(1);
  EXPECT_EQ(DrawRandom(), 41);
  EXPECT_EQ(DrawRandom(), 18467);
  EXPECT_EQ(DrawRandom(), 6334);
}

TEST(Random, ProcessStartBehavesAsSeedOne) {
  EXPECT_EQ(DrawRandom(), 41);
  EXPECT_EQ(RandomDrawCount(), 1u);
}

TEST(Random, DrawsStayWithinRangeAndRepeatForTheSameSeed) {
  SeedRandom(0x7FFF);
  std::vector<int32_t> first;
  for (int i = 0; i < 10000; ++i) {
    const int32_t draw = DrawRandom();
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, 32767);
    first.push_back(draw);
  }
  SeedRandom(0x7FFF);
  for (int32_t expected : first) {
    ASSERT_EQ(DrawRandom(), expected);
  }
}

TEST(Random, ScriptedDrawsReplaceTheGeneratorAndAreCounted) {
  {
    test::ScriptedDraws draws({5, 32767, 40000, -1});
    EXPECT_EQ(DrawRandom(), 5);
    EXPECT_EQ(DrawRandom(), 32767);
    // Out-of-range scripted values are masked into range, so no caller can index past its choices.
    EXPECT_EQ(DrawRandom(), 40000 & 0x7FFF);
    EXPECT_EQ(DrawRandom(), 32767);
    EXPECT_EQ(draws.Taken(), 4u);
  }
  SeedRandom(1);
  EXPECT_EQ(DrawRandom(), 41);
}

}  // namespace
}  // namespace yarnloom
