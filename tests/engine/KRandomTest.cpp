/*
 * Checks the random generator's range and its replay by seed; the calls share one state, so each
 * test seeds before drawing.
 */
#include "engine/platform/KRandom.h"

#include <gtest/gtest.h>

#include <vector>

TEST(KRandom, ValuesStayInFifteenBitsAndCoverTheRange) {
  KRandom::seed(12345);
  int lo = KRandom::kMax, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    int v = KRandom::next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, KRandom::kMax);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Sixteen values of slack, as the draws need not hit 0 or kMax exactly.
  EXPECT_LT(lo, 16);
  EXPECT_GT(hi, KRandom::kMax - 16);
}

TEST(KRandom, SameSeedReplaysTheSameSequence) {
  KRandom::seed(42);
  std::vector<int> first;
  for (int i = 0; i < 16; ++i)
    first.push_back(KRandom::next());
  KRandom::seed(42);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(first[i], KRandom::next());
  // Compares only the first draw of each seed.
  KRandom::seed(43);
  EXPECT_NE(first[0], KRandom::next());
}
