// The min/max summary of a value array against a plain scan, over ranges of every alignment.
#include "recordwindow/CurveSummaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace tavlon;

// The summary is built once from the values and their flags, then MinMax over any inclusive range
// must match a plain scan: false if the range holds a flagged sample or a NaN or infinite value,
// otherwise the exact minimum and maximum.
TEST(CurveSummary, MinMaxEqualsAScanOfTheRange) {
  std::mt19937 rng(7);
  // 5013 samples; the fixed seed makes every run draw the same values and ranges.
  const size_t n = 5000 + 13;  // not a whole number of blocks
  std::vector<double> v(n);
  std::vector<uint8_t> nv(n, 0);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<double>(rng() % 20001) - 10000.0;
  // One flagged sample, one NaN and one infinity at fixed places, so that the fixed ranges below
  // end just before or start just after each of them.
  nv[1234] = 1;
  v[4321] = std::numeric_limits<double>::quiet_NaN();
  v[4500] = std::numeric_limits<double>::infinity();
  const TCurveSummary s(v, nv);

  auto check = [&](int first, int last) {
    bool usable = true;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (int i = first; i <= last; ++i) {
      const auto k = static_cast<size_t>(i);
      // A range is usable only if every sample in it is unflagged and finite.
      usable = usable && nv[k] == 0 && std::isfinite(v[k]);
      lo = std::min(lo, v[k]);
      hi = std::max(hi, v[k]);
    }
    double gotLo = 0, gotHi = 0;
    ASSERT_EQ(s.MinMax(v, nv, first, last, gotLo, gotHi), usable) << first << ".." << last;
    if (usable) {
      EXPECT_EQ(gotLo, lo) << first << ".." << last;
      EXPECT_EQ(gotHi, hi) << first << ".." << last;
    }
  };
  for (int i = 0; i < 3000; ++i) {
    const int a = static_cast<int>(rng() % n);
    // Every third range may be as long as the whole array, the rest at most 300; the end is
    // clipped to the last index.
    const int len = static_cast<int>(rng() % (i % 3 == 0 ? n : 300));
    check(a, std::min<int>(a + len, static_cast<int>(n) - 1));
  }
  // Whole blocks and their edges, and the whole array.
  for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 15},
                                                             {0, 16},
                                                             {16, 31},
                                                             {15, 32},
                                                             {1024, 2047},
                                                             {1023, 2048},
                                                             {0, 1233},
                                                             {1235, 4320},
                                                             {4322, 4499},
                                                             {4501, static_cast<int>(n) - 1},
                                                             {0, static_cast<int>(n) - 1}})
    check(a, b);
}
