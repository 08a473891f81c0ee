// The envelope questions of a sample column against plain scans, over ranges of every alignment,
// in every raw type, with gaps; and the time base against the times it stands for.
#include "records/SampleColumn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "records/TimeBase.h"

using namespace tavlon;

namespace {

// A column of n samples of a kind: random values, single gaps, a run of gaps, and for the
// floating kinds a value that is not a number and an infinite one.
TSampleColumn MakeColumn(TRawSamples::TKind kind, size_t n, std::mt19937& rng) {
  TRawSamples raw;
  raw.Allocate(kind, n);
  for (size_t i = 0; i < n; ++i) {
    // rng() % 20001 spans 0..20000, so values run from -10000 to 10000 and fit every kind, Int16
    // included.
    const double v = static_cast<double>(rng() % 20001) - 10000.0;
    // About one sample in 97 becomes a gap, and 3000..3299 is a run of 300 gaps.
    if (rng() % 97 == 0 || (i >= 3000 && i < 3300))
      raw.SetNotValid(i);
    else
      raw.Set(i, v);
  }
  // Set after the loop, these overwrite indices 4321 and 4500, so n must exceed 4500.
  if (kind == TRawSamples::TKind::Float32 || kind == TRawSamples::TKind::Double) {
    raw.Set(4321, std::numeric_limits<double>::quiet_NaN());
    raw.Set(4500, std::numeric_limits<double>::infinity());
  }
  return TSampleColumn(std::move(raw));
}

}  // namespace

TEST(SampleColumn, EnvelopeAnswersEqualAScanOfTheRange) {
  std::mt19937 rng(7);
  const size_t n = 5000 + 13;  // not a whole number of blocks
  for (const auto kind : {TRawSamples::TKind::Int16, TRawSamples::TKind::Int32,
                          TRawSamples::TKind::Float32, TRawSamples::TKind::Double}) {
    const TSampleColumn c = MakeColumn(kind, n, rng);
    // Reference scan of [first, end): end stands for no gap or no valid sample found, and the
    // range counts only when some valid sample exists and every valid one is finite.
    auto check = [&](size_t first, size_t end) {
      size_t firstGap = end, firstValid = end;
      bool finite = true, any = false;
      double lo = std::numeric_limits<double>::infinity(), hi = -lo;
      for (size_t i = first; i < end; ++i) {
        if (c.NotValid(i)) {
          firstGap = std::min(firstGap, i);
          continue;
        }
        firstValid = std::min(firstValid, i);
        const double v = c.Value(i);
        if (!std::isfinite(v)) finite = false;
        any = true;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      ASSERT_EQ(c.FirstNotValid(first, end), firstGap) << first << ".." << end;
      ASSERT_EQ(c.FirstValid(first, end), firstValid) << first << ".." << end;
      double gotLo = 0, gotHi = 0;
      // A NaN or an infinity among the valid samples makes ValidRange false, and then lo and hi
      // are not compared.
      ASSERT_EQ(c.ValidRange(first, end, gotLo, gotHi), any && finite) << first << ".." << end;
      if (any && finite) {
        EXPECT_EQ(gotLo, lo) << first << ".." << end;
        EXPECT_EQ(gotHi, hi) << first << ".." << end;
      }
    };
    for (int i = 0; i < 2000; ++i) {
      const size_t a = rng() % n;
      // Every third trial may span the whole column, the others at most 299 samples; the end is
      // clipped to n.
      const size_t len = rng() % (i % 3 == 0 ? n : 300);
      check(a, std::min(a + len, n));
    }
    // Fixed ranges: edges either side of 16 and 1024, around and inside the gap run, 4322..4500
    // that holds neither the NaN at 4321 nor the infinity at 4500 (end excluded), the whole
    // column, and the empty range 7..7, where both searches return 7 and ValidRange is false.
    for (const auto& [a, b] : std::vector<std::pair<size_t, size_t>>{{0, 16},
                                                                     {0, 17},
                                                                     {16, 32},
                                                                     {15, 33},
                                                                     {1024, 2048},
                                                                     {1023, 2049},
                                                                     {2990, 3310},
                                                                     {3000, 3300},
                                                                     {3001, 3299},
                                                                     {4322, 4500},
                                                                     {4501, n},
                                                                     {0, n},
                                                                     {7, 7}})
      check(a, b);
  }
}

TEST(SampleColumn, ChangedSamplesAreSummarisedAgain) {
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Double, 4096);
  for (size_t i = 0; i < 4096; ++i) raw.Set(i, std::sin(static_cast<double>(i)));
  TSampleColumn c(std::move(raw));
  double lo = 0, hi = 0;
  ASSERT_TRUE(c.ValidRange(0, 4096, lo, hi));
  EXPECT_LE(hi, 1.0);
  // Edits through Samples() after a query must show in the next one: the new maximum 5 and the gap
  // at 100.
  c.Samples().Set(2000, 5.0);
  c.Samples().SetNotValid(100);
  ASSERT_TRUE(c.ValidRange(0, 4096, lo, hi));
  EXPECT_EQ(hi, 5.0);
  EXPECT_EQ(c.FirstNotValid(0, 4096), 100u);
}

TEST(SampleColumn, AValueThatIsNotANumberIsNotAGap) {
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Double, 3);
  raw.Set(0, 1.0);
  raw.Set(1, std::numeric_limits<double>::quiet_NaN());
  raw.SetNotValid(2);
  // A NaN stored with Set stays a valid sample; only SetNotValid makes a gap, which reads back as
  // 0.0.
  EXPECT_FALSE(raw.NotValid(1));
  EXPECT_TRUE(std::isnan(raw.Value(1)));
  EXPECT_TRUE(raw.NotValid(2));
  EXPECT_EQ(raw.Value(2), 0.0);
}

TEST(TimeBase, SegmentsGiveTheTimesOfTheirFormulaAndSearchLikeABisection) {
  // 1 kHz from -20 ms, then 4 kHz, then 997 Hz, then times held after the last segment.
  std::vector<TTimeBase::TSegment> segs = {
      {0, 99, 0, -20.0, 1000.0},
      {100, 499, 99, 79.0, 4000.0},
      {500, 899, 499, 179.0, 997.0},
      {900, 949, 900, 580.0, std::numeric_limits<double>::infinity()}};
  // Time(100) = 79.25 is 79 ms plus one step of 0.25 ms at 4 kHz, and the infinite rate of the
  // last segment holds 580 through index 949.
  const TTimeBase base(segs, 950);
  const TRawVector<double> all = base.AllTimes();
  ASSERT_EQ(all.size(), 950u);
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(base.Time(i), all[i]) << i;
  EXPECT_EQ(base.Time(0), -20.0);
  EXPECT_EQ(base.Time(99), 79.0);
  EXPECT_EQ(base.Time(100), 79.25);
  EXPECT_EQ(base.Time(949), 580.0);
  // A base built from the explicit times must search exactly like the segmented one.
  const TTimeBase explicitBase(all);
  std::mt19937 rng(3);
  // Probes cover values far outside, exact times and their nearest neighbours on either side, NaN,
  // and 2000 random times from -30 to about 670.
  std::vector<double> probes = {-1e9,
                                -20.0,
                                -19.5,
                                79.0,
                                79.1,
                                79.25,
                                178.999,
                                580.0,
                                580.5,
                                1e9,
                                std::numeric_limits<double>::quiet_NaN()};
  for (size_t i = 0; i < all.size(); ++i) {
    probes.push_back(all[i]);
    probes.push_back(std::nextafter(all[i], -1e300));
    probes.push_back(std::nextafter(all[i], 1e300));
  }
  for (int k = 0; k < 2000; ++k) probes.push_back(-30.0 + (rng() % 700000) / 1000.0);
  for (const double t : probes) {
    // The expected index is the first whose time is not below t; for NaN no comparison holds, so
    // std::lower_bound gives 0, and 1e9 gives 950.
    const size_t expected =
        static_cast<size_t>(std::lower_bound(all.begin(), all.end(), t) - all.begin());
    ASSERT_EQ(base.LowerBound(t), expected) << t;
    ASSERT_EQ(explicitBase.LowerBound(t), expected) << t;
  }
}
