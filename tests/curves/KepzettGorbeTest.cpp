// Calculated curves from one or two sources: the six operations, samples that are not valid,
// division by zero, pairing by time, the scale and the COMTRADE multiplier, and results that
// are no number.
#include "curves/KepzettGorbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "curves/ZirCurve.h"
#include "recordwindow/TestCurves.h"

using namespace tavlon;
using tavlon::test::MakeCurve;

namespace {

// Builds a formation descriptor. Source 1 is always set. Source 2 is set only when the type number
// is 4 or less, else 0, so one-source types carry no second ID. The three constants go in through
// DoubleToReal48, the descriptor's 48-bit real form.
TKepzesLeiro Leiro(uint8_t tip, double a, double b = 0, double c = 0) {
  TKepzesLeiro d{};
  d.KepzesTipus = tip;
  d.ForrasID1 = 1;
  d.ForrasID2 = tip <= 4 ? 2 : 0;
  d.KonstA = DoubleToReal48(a);
  d.KonstB = DoubleToReal48(b);
  d.KonstC = DoubleToReal48(c);
  return d;
}

// Parallel per-sample columns of a result curve, index for index.
struct Result {
  std::vector<double> values, times;
  std::vector<bool> valid;
};

// Copies each sample's value and time, and its validity with NotValid inverted, so whole curves
// compare in one EXPECT_EQ.
Result Samples(const TZirCurve& c) {
  Result r;
  for (int i = 0; i < c.PointCount(); ++i) {
    r.values.push_back(c.Y(i));
    r.times.push_back(c.X(i));
    r.valid.push_back(!c.NotValid(i));
  }
  return r;
}

}  // namespace

TEST(KepzettGorbe, OneCurve) {
  auto s = MakeCurve(JelTip_valos, {1, -2, 7}, {0, 1, 2}, {0, 0, 1});
  TZirCurve out;
  // The third source sample is not valid, so it stays not valid with value 0 whatever the
  // operation. The others add 1.5: 1 → 2.5 and −2 → −0.5. The scale is the largest magnitude
  // rounded up to a whole number, 2.5 → ±3, and the multiplier is trunc(3 / 32.767 + 1) / 1000 =
  // 0.001.
  ASSERT_TRUE(KepzettMintak(Leiro(ktHozzaadas, 1.5), *s, nullptr, out));
  const Result r = Samples(out);
  EXPECT_EQ(r.values, (std::vector<double>{2.5, -0.5, 0}));
  EXPECT_EQ(r.valid, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(r.times, (std::vector<double>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(out.MinValue(), -3);
  EXPECT_DOUBLE_EQ(out.MaxValue(), 3);
  EXPECT_DOUBLE_EQ(out.InfSzorzo(), 0.001);
  EXPECT_EQ(out.JelTip(), JelTip_valos);
  EXPECT_EQ(out.KepzesLeiro().KepzesTipus, ktHozzaadas);

  // The same output curve is refilled. Multiplying by −2 gives −2 and 4, and the not-valid sample
  // again reads 0.
  ASSERT_TRUE(KepzettMintak(Leiro(ktSzorzas, -2), *s, nullptr, out));
  EXPECT_EQ(Samples(out).values, (std::vector<double>{-2, 4, 0}));
}

TEST(KepzettGorbe, TwoCurvesOnOneGrid) {
  auto s1 = MakeCurve(JelTip_valos, {5, 5, 4, 1}, {0, 1, 2, 3}, {0, 0, 0, 1});
  auto s2 = MakeCurve(JelTip_valos, {2, 0, -1, 1}, {0, 1, 2, 3});
  struct Case {
    uint8_t tip;
    std::vector<double> values;
    std::vector<bool> valid;
  };
  // C·((A·x1) op (B·x2)) with A = 1, B = 2, C = 10.
  const std::vector<Case> cases = {
      {ktOsszeg, {90, 50, 20, 0}, {true, true, true, false}},
      {ktKulonbseg, {10, 50, 60, 0}, {true, true, true, false}},
      {ktSzorzat, {200, 0, -80, 0}, {true, true, true, false}},
      {ktHanyados, {12.5, 0, -20, 0}, {true, false, true, false}},  // x2 = 0: not valid
  };
  // Worked at time 2: x1 = 4 and B·x2 = −2, so the difference gives 10·(4 + 2) = 60 and the
  // product 10·4·(−2) = −80. The last sample of s1 is flagged, so every operation leaves it not
  // valid at 0. SCOPED_TRACE tags a failure with the type number.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tip));
    TZirCurve out;
    ASSERT_TRUE(KepzettMintak(Leiro(c.tip, 1, 2, 10), *s1, s2.get(), out));
    const Result r = Samples(out);
    EXPECT_EQ(r.values, c.values);
    EXPECT_EQ(r.valid, c.valid);
  }
  // The Part's example: 1000·(5 / 2).
  auto a = MakeCurve(JelTip_valos, {5, 5}, {0, 1});
  auto b = MakeCurve(JelTip_valos, {2, 0}, {0, 1});
  TZirCurve out;
  ASSERT_TRUE(KepzettMintak(Leiro(ktHanyados, 1, 1, 1000), *a, b.get(), out));
  EXPECT_DOUBLE_EQ(out.Y(0), 2500);
  EXPECT_TRUE(out.NotValid(1));
  // 2500 is already a whole number, so the scale is 2500 itself and no further rounding up
  // happens.
  EXPECT_DOUBLE_EQ(out.MaxValue(), 2500);
  EXPECT_DOUBLE_EQ(out.InfSzorzo(), 0.077);  // trunc(2500 / 32.767 + 1) / 1000
}

TEST(KepzettGorbe, PairingByTime) {
  // The second curve is one sample later: its own first time gives nothing to pair.
  auto s1 = MakeCurve(JelTip_valos, {1, 2, 3, 4}, {0, 1, 2, 3});
  auto s2 = MakeCurve(JelTip_valos, {10, 20, 30, 40}, {1, 2, 3, 4});
  TZirCurve out;
  // At time 1 the pair is 2 + 10 = 12, and at time 3 it is 4 + 30 = 34. Time 0 has only the first
  // curve's sample, so it is not valid.
  ASSERT_TRUE(KepzettMintak(Leiro(ktOsszeg, 1, 1, 1), *s1, s2.get(), out));
  Result r = Samples(out);
  EXPECT_EQ(r.times, (std::vector<double>{0, 1, 2, 3}));  // time 4 is dropped
  EXPECT_EQ(r.values, (std::vector<double>{0, 12, 23, 34}));
  EXPECT_EQ(r.valid, (std::vector<bool>{false, true, true, true}));
  // The other way round: the first result is the second curve's earlier time.
  ASSERT_TRUE(KepzettMintak(Leiro(ktOsszeg, 1, 1, 1), *s2, s1.get(), out));
  r = Samples(out);
  EXPECT_EQ(r.times, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(r.valid, (std::vector<bool>{false, true, true, true}));
  // Interleaved times: nothing pairs, every sample is not valid, and the scale is ±1.
  auto half = MakeCurve(JelTip_valos, {1, 2}, {0.5, 1.5});
  // The four results take the first four times of both curves merged in order. With no pair, every
  // sample is not valid, so the scale falls to its floor of 1 and the multiplier to trunc(1 /
  // 32.767 + 1) / 1000 = 0.001.
  ASSERT_TRUE(KepzettMintak(Leiro(ktSzorzat, 1, 1, 1), *s1, half.get(), out));
  r = Samples(out);
  EXPECT_EQ(r.times, (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(r.valid, (std::vector<bool>(4, false)));
  EXPECT_DOUBLE_EQ(out.MaxValue(), 1);
  EXPECT_DOUBLE_EQ(out.InfSzorzo(), 0.001);
}

TEST(KepzettGorbe, ScaleAndMultiplier) {
  auto s = MakeCurve(JelTip_valos, {-100, 50}, {0, 1});
  TZirCurve out;
  // The largest magnitude of 100 gives a symmetric ±100 scale and a multiplier of trunc(100 /
  // 32.767 + 1) / 1000 = trunc(4.05) / 1000 = 0.004.
  ASSERT_TRUE(KepzettMintak(Leiro(ktSzorzas, 1), *s, nullptr, out));
  EXPECT_DOUBLE_EQ(out.InfSzorzo(), 0.004);
  EXPECT_DOUBLE_EQ(out.MinValue(), -100);
  EXPECT_DOUBLE_EQ(out.MaxValue(), 100);
}

TEST(KepzettGorbe, NoCurveWhenItCannotBeMade) {
  auto s = MakeCurve(JelTip_valos, {1e300, 1}, {0, 1});
  auto inf = MakeCurve(JelTip_valos, {std::numeric_limits<double>::infinity()}, {0});
  TZirCurve out;
  // A name set beforehand shows that a refused formation leaves the output curve as it was.
  out.SetName("kept");
  EXPECT_FALSE(KepzettMintak(Leiro(ktSzorzas, 1e300), *s, nullptr, out));  // overflow
  EXPECT_FALSE(KepzettMintak(Leiro(ktSzorzas, 0), *inf, nullptr, out));    // 0 × ∞
  // Type number 7 is refused as well.
  EXPECT_FALSE(KepzettMintak(Leiro(7, 1), *s, nullptr, out));
  EXPECT_FALSE(KepzettMintak(Leiro(ktNincs, 1), *s, nullptr, out));
  EXPECT_FALSE(KepzettMintak(Leiro(ktOsszeg, 1, 1, 1), *s, nullptr, out));  // no second source
  // After five refusals the curve still has no samples and keeps its name, so no partial result is
  // written.
  EXPECT_EQ(out.PointCount(), 0);
  EXPECT_EQ(out.Name(), "kept");
}
