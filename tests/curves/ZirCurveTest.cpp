/*
 * Exercises TZirCurve, a curve of values, times and not-valid flags with display attributes. The
 * tests cover setting and reading samples, time searches and interpolation, shifting along the
 * time axis, sorting, copying, and the channel descriptor the curve fills. Many setters report
 * through the curve's OnChange callback, and for a curve held by TZirCurves also through the
 * owner's OnUpdate; the tests pin which setters do, including nested BeginUpdate/EndUpdate batches
 * that report once. Range and value texts depend on the shared decimal separator, so the tests
 * that compare text run under DotSeparator.
 */
#include "curves/ZirCurve.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "curves/ZirCurves.h"
#include "support/FormatSettings.h"

using namespace tavlon;

namespace {

// A curve with the given times; values 100 + index, all valid unless listed.
void Fill(TZirCurve& c, const std::vector<double>& times, const std::vector<int>& notValid = {}) {
  std::vector<double> values;
  std::vector<uint8_t> flags(times.size(), 0);
  for (size_t i = 0; i < times.size(); ++i) values.push_back(100.0 + static_cast<double>(i));
  // A flag of 1 marks a listed index not valid, and SetSamples then stores 0 as its value.
  for (int i : notValid) flags[static_cast<size_t>(i)] = 1;
  c.SetSamples(values, times, flags);
}

// Whole-number times from `from` to `to` inclusive: Range(0, 10) gives eleven times.
std::vector<double> Range(int from, int to) {
  std::vector<double> t;
  for (int i = from; i <= to; ++i) t.push_back(i);
  return t;
}

// Reading through GetJel2Obj compares value, time and flag together, one object per sample.
std::vector<TJel2Obj> Samples(const TZirCurve& c) {
  std::vector<TJel2Obj> s;
  for (int i = 0; i < c.PointCount(); ++i) s.push_back(c.GetJel2Obj(i));
  return s;
}

// FormatSettings is shared state. SetUp saves the separator and pins it to '.', and TearDown puts
// it back for the tests that follow.
class DotSeparator : public ::testing::Test {
 protected:
  void SetUp() override {
    FOld = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = '.';
  }
  void TearDown() override { FormatSettings().DecimalSeparator = FOld; }

 private:
  char FOld = '.';
};

}  // namespace

TEST(TJel2Obj, NotValidSampleDropsItsValue) {
  // A not-valid sample drops its value: constructing with 5 gives 0, and Add stores 0 in place of
  // its 7.
  EXPECT_EQ(TJel2Obj(5, 1, true), (TJel2Obj{0, 1, true}));
  TJel2Obj valid(5, 1, false);
  EXPECT_EQ(valid.JelErt, 5);
  TZirCurve c;
  c.Add(7, 2, true);
  EXPECT_EQ(c.GetYValue(0), 0);
  EXPECT_TRUE(c.NotValid(0));
}

TEST(Kereses, FindsTheSampleOrTheFirstLaterOne) {
  TZirCurve c;
  Fill(c, {0, 1, 2, 3});
  struct Case {
    double x;
    bool found;
    int index;
  };
  // A miss yields the index of the first later sample: 1.5 → 2, 2.999 → 3, and 5 → 4, one past the
  // last sample. A time before the first sample gives 0.
  const Case cases[] = {{1.5, false, 2}, {3, true, 3}, {5, false, 4},
                        {-1, false, 0},  {0, true, 0}, {2.999, false, 3}};
  for (const Case& k : cases) {
    int ix = -7;
    EXPECT_EQ(c.Kereses(k.x, ix), k.found) << k.x;
    EXPECT_EQ(ix, k.index) << k.x;
  }
  TZirCurve empty;
  int ix = -7;
  // An empty curve reports a miss at index 0.
  EXPECT_FALSE(empty.Kereses(1, ix));
  EXPECT_EQ(ix, 0);
}

TEST(Kereses, AgreesWithAScanOnUnevenTimes) {
  // Uneven steps and repeated times, every probe between and on the samples.
  TZirCurve c;
  Fill(c, {-3, -1, -1, 0.5, 2, 2, 2, 7, 7.25, 11});
  // Steps of 0.25 are exact in binary, so the probes hit the repeated times −1, 2 and 7 exactly.
  for (double x = -4; x <= 12; x += 0.25) {
    int ix = -1;
    const bool found = c.Kereses(x, ix);
    int firstGreater = 0;
    while (firstGreater < c.PointCount() && c.X(firstGreater) <= x) ++firstGreater;
    // With repeated times, a hit need only land on some sample with that time. A miss must equal
    // the first index whose time is greater, as found by the linear scan, and the sample before it
    // must not carry the probe time.
    if (found) {
      ASSERT_LT(ix, c.PointCount());
      EXPECT_EQ(c.X(ix), x);
    } else {
      EXPECT_EQ(ix, firstGreater) << x;
      EXPECT_TRUE(ix == 0 || c.X(ix - 1) != x) << x;
    }
  }
}

TEST(IdopontInCurve, TrueFromFirstToLastSampleInclusive) {
  TZirCurve c;
  Fill(c, {0, 1, 2, 3});
  EXPECT_TRUE(c.IdopontInCurve(0));
  EXPECT_TRUE(c.IdopontInCurve(3));
  EXPECT_TRUE(c.IdopontInCurve(1.5));
  // The range is closed: ±1e-9 beyond either end is already outside, and an empty curve contains
  // no time.
  EXPECT_FALSE(c.IdopontInCurve(-1e-9));
  EXPECT_FALSE(c.IdopontInCurve(3 + 1e-9));
  EXPECT_FALSE(TZirCurve().IdopontInCurve(0));
}

TEST(ValueAtTime, ExactSampleOrInterpolationOfValidNeighbours) {
  TZirCurve c;
  c.SetSamples(std::vector<double>{10, 20, 30, 0, 50}, std::vector<double>{10, 11, 12, 13, 14},
               std::vector<uint8_t>{0, 0, 0, 1, 0});
  struct Case {
    double t;
    TCurveValueAt::TKind kind;
    bool exact;
    double value;
  };
  // Sample 13 is not valid. Between valid neighbours the value is interpolated: at 10.4 it is 10 +
  // 0.4·(20 − 10) = 14, and at 11.75 it is 20 + 0.75·(30 − 20) = 27.5. An interval touching the
  // not-valid sample gives NotValid, and times outside 10 … 14 give Outside.
  const Case cases[] = {
      {10, TCurveValueAt::Valid, true, 10},       {10.4, TCurveValueAt::Valid, false, 14},
      {11.75, TCurveValueAt::Valid, false, 27.5}, {13, TCurveValueAt::NotValid, true, 0},
      {12.5, TCurveValueAt::NotValid, false, 0},  // the later neighbour is not valid
      {13.5, TCurveValueAt::NotValid, false, 0},  // the earlier neighbour is not valid
      {14, TCurveValueAt::Valid, true, 50},       {9.99, TCurveValueAt::Outside, false, 0},
      {14.01, TCurveValueAt::Outside, false, 0},
  };
  for (const Case& k : cases) {
    const TCurveValueAt v = c.ValueAtTime(k.t);
    EXPECT_EQ(v.Kind, k.kind) << k.t;
    // An Outside result has no Exact or Value to check, and a NotValid result is checked only for
    // Exact.
    if (v.Kind == TCurveValueAt::Outside) continue;
    EXPECT_EQ(v.Exact, k.exact) << k.t;
    if (v.Kind == TCurveValueAt::Valid) {
      EXPECT_NEAR(v.Value, k.value, 1e-12) << k.t;
    }
  }
}

TEST(ShiftCurve, ReenteringSamplesContinueTheGrid) {
  // Positive shift: samples 2 … 10 move to 0 … 8, samples 0 and 1 come back at 9 and 10.
  TZirCurve left;
  Fill(left, Range(0, 10));
  // After a shift of 2 on times 0 … 10, the value that was at 2 ms, 102, sits at 0 ms. The two
  // slots that open at the end are not valid with value 0, at the times 9 and 10 that continue the
  // grid.
  left.ShiftCurve(2);
  std::vector<TJel2Obj> expected;
  for (int i = 2; i <= 10; ++i) expected.emplace_back(100 + i, i - 2, false);
  expected.emplace_back(0, 9, true);
  expected.emplace_back(0, 10, true);
  EXPECT_EQ(Samples(left), expected);

  // Negative shift: samples 9 and 10 come back at 0 and 1, samples 0 … 8 move to 2 … 10.
  TZirCurve right;
  Fill(right, Range(0, 10));
  right.ShiftCurve(-2);
  expected.clear();
  expected.emplace_back(0, 0, true);
  expected.emplace_back(0, 1, true);
  for (int i = 0; i <= 8; ++i) expected.emplace_back(100 + i, i + 2, false);
  EXPECT_EQ(Samples(right), expected);
}

TEST(ShiftCurve, KeepsCountSpanAndDistinctTimesForAnyShift) {
  for (double s : {0.5, -0.5, 10.0, 11.0, 25.0, -37.0, 1e4, -1e4}) {
    TZirCurve c;
    Fill(c, Range(0, 10));
    c.ShiftCurve(s);
    ASSERT_EQ(c.PointCount(), 11) << s;
    EXPECT_NEAR(c.X(10) - c.X(0), 10, 1e-9) << s;
    // Whatever the shift, the grid must hold: eleven samples, a 10 ms span and 1 ms steps.
    for (int i = 1; i < c.PointCount(); ++i) EXPECT_NEAR(c.X(i) - c.X(i - 1), 1, 1e-9) << s;
    int valid = 0;
    for (int i = 0; i < c.PointCount(); ++i) valid += c.NotValid(i) ? 0 : 1;
    // A shift by whole samples keeps 11 − |s| valid samples (none once it passes the curve);
    // half a sample pushes one sample out.
    const int expected = s == std::trunc(s) ? std::max(0, 11 - static_cast<int>(std::abs(s))) : 10;
    EXPECT_EQ(valid, expected) << s;
  }
}

TEST(ShiftCurve, OnARateSegmentGivesWhatTheArraysGive) {
  // A curve on a rate segment (-100 ms, 2 kHz) shifts by whole samples without copying them; a
  // sequence of shifts gives the samples, times and flags that the same shifts give to a copy
  // held in arrays of its own, and samples pushed out stay gone.
  const int n = 401;
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Int16, n);
  // Raw values at indexes 3, 10, 17 … are 0 and the rest are (i·37) mod 1000; raw sample 50 is
  // flagged not valid.
  for (int i = 0; i < n; ++i) raw.Set(static_cast<size_t>(i), i % 7 == 3 ? 0 : (i * 37) % 1000);
  raw.SetNotValid(50);
  auto times = std::make_shared<TTimeBase>(
      std::vector<TTimeBase::TSegment>{{0, n - 1, 0, -100.0, 2000.0}}, static_cast<size_t>(n));
  TZirCurve grid, arrays;
  grid.SetColumn(std::make_shared<TSampleColumn>(std::move(raw)), 0.5, -3.0, times);
  std::vector<double> v, t;
  std::vector<uint8_t> nv;
  for (int i = 0; i < n; ++i) {
    v.push_back(grid.Y(i));
    t.push_back(grid.X(i));
    nv.push_back(grid.NotValid(i) ? 1 : 0);
  }
  // arrays holds the same samples in plain arrays of its own, read back through Y, X and NotValid,
  // and serves as the reference for every shift.
  arrays.SetSamples(v, t, nv);
  // On the 0.5 ms grid, 2.5 ms is five samples and −199.5 ms is 399. 1000 ms is 2000 samples, more
  // than the 401, so after that shift every sample has been pushed out for good.
  for (const double s : {2.5, -1.0, 30.0, -30.0, 0.5, 1000.0, -199.5}) {
    grid.ShiftCurve(s);
    arrays.ShiftCurve(s);
    ASSERT_EQ(grid.PointCount(), n);
    for (int i = 0; i < n; ++i) {
      // After each shift in the sequence, flags, values and times must match the arrays' copy
      // sample by sample, with times within 1e-9.
      ASSERT_EQ(grid.NotValid(i), arrays.NotValid(i)) << s << " at " << i;
      ASSERT_EQ(grid.Y(i), arrays.Y(i)) << s << " at " << i;
      ASSERT_NEAR(grid.X(i), arrays.X(i), 1e-9) << s << " at " << i;
    }
    // The searches the drawing asks agree with the samples.
    for (int a = 0; a < n; a += 37) {
      const int b = std::min(n, a + 60);
      int firstGap = b, firstValid = b;
      // Scanning down from b − 1 leaves each variable at the lowest index in [a, b) of its kind,
      // or at b when there is none.
      for (int i = b - 1; i >= a; --i) (grid.NotValid(i) ? firstGap : firstValid) = i;
      EXPECT_EQ(grid.FirstNotValid(a, b), firstGap) << s << " " << a;
      EXPECT_EQ(grid.FirstValid(a, b), firstValid) << s << " " << a;
    }
  }
}

TEST(ShiftCurve, OneNotificationAndHarmlessOnTinyCurves) {
  TZirCurve c;
  Fill(c, Range(0, 10));
  int changes = 0;
  c.SetOnChange([&](TZirCurve&) { ++changes; });
  // Each shift reports exactly once, and a shift of 0 reports as well.
  c.ShiftCurve(3);
  EXPECT_EQ(changes, 1);
  c.ShiftCurve(0);
  EXPECT_EQ(changes, 2);

  TZirCurve empty;
  empty.ShiftCurve(5);
  EXPECT_EQ(empty.PointCount(), 0);

  TZirCurve one;
  one.Add(4, 7, false);
  one.ShiftCurve(5);  // must end: the single sample has nowhere else to go
  ASSERT_EQ(one.PointCount(), 1);
  // The lone sample is pushed out: it keeps its time 7 but becomes not valid with value 0.
  EXPECT_EQ(one.GetJel2Obj(0), (TJel2Obj{0, 7, true}));
}

TEST(ZirCurveNotification, WhichSettersNotify) {
  struct Case {
    const char* what;
    std::function<void(TZirCurve&)> action;
    int changes;
  };
  TRogzIdo stamp;
  stamp.Ev = 2024;
  // Sample edits through SetYValue and SetJel2Obj do not report, and neither does SetXValue at
  // index 3 of three samples. Min and Max report only when their two-decimal text changes. Name
  // ignores case while Units does not, SetPen reports even with the same pen, and the nested batch
  // reports once, at the outer EndUpdate.
  const Case cases[] = {
      {"Add", [](TZirCurve& c) { c.Add(1, 5, false); }, 1},
      {"AddJel2Obj", [](TZirCurve& c) { c.AddJel2Obj(TJel2Obj(1, 5, false)); }, 1},
      {"SetXValue in range", [](TZirCurve& c) { c.SetXValue(1, 1.5); }, 1},
      {"SetXValue out of range", [](TZirCurve& c) { c.SetXValue(3, 9); }, 0},
      {"SetYValue", [](TZirCurve& c) { c.SetYValue(0, 9); }, 0},
      {"SetJel2Obj", [](TZirCurve& c) { c.SetJel2Obj(0, TJel2Obj(1, 0, false)); }, 0},
      {"MinValue same text", [](TZirCurve& c) { c.SetMinValue(1.001); }, 0},
      {"MinValue new text", [](TZirCurve& c) { c.SetMinValue(1.006); }, 1},
      {"MaxValue same text", [](TZirCurve& c) { c.SetMaxValue(5.004); }, 0},
      {"MaxValue new text", [](TZirCurve& c) { c.SetMaxValue(6); }, 1},
      {"Name same but case", [](TZirCurve& c) { c.SetName("UA"); }, 0},
      {"Name new", [](TZirCurve& c) { c.SetName("ub"); }, 1},
      {"Units case only", [](TZirCurve& c) { c.SetUnits("KV"); }, 1},
      {"Units same", [](TZirCurve& c) { c.SetUnits("kV"); }, 0},
      {"JelMagassag same", [](TZirCurve& c) { c.SetJelMagassag(100); }, 0},
      {"JelMagassag new", [](TZirCurve& c) { c.SetJelMagassag(60); }, 1},
      {"Pen same", [](TZirCurve& c) { c.SetPen(c.Pen()); }, 1},
      {"RogzIdo", [&](TZirCurve& c) { c.SetRogzIdo(stamp); }, 0},
      {"NemLathato", [](TZirCurve& c) { c.SetNemLathato(true); }, 0},
      {"JelNagyitas", [](TZirCurve& c) { c.SetJelNagyitas(50); }, 0},
      {"KepzesLeiro",
       [](TZirCurve& c) {
         c.SetKepzesLeiro(TKepzesLeiro{3, 1, 2, {}, {}, {}});
       },
       0},
      {"nested batch",
       [](TZirCurve& c) {
         c.BeginUpdate();
         c.BeginUpdate();
         c.Add(1, 5, false);
         c.SetName("x");
         c.EndUpdate();
         c.SetUnits("A");
         c.EndUpdate();
       },
       1},
  };
  for (const Case& k : cases) {
    TZirCurves owner;
    // owner.Add gives a curve held by TZirCurves. Each change must reach both the curve's OnChange
    // and the owner's OnUpdate, the same number of times and with this curve.
    TZirCurve& c = owner.Add();
    c.SetJelTip(JelTip_valos);
    // The texts "1" and "5" set here are what the same-text cases compare against.
    c.SetMinValue(1);
    c.SetMaxValue(5);
    c.SetName("ua");
    c.SetUnits("kV");
    c.SetJelMagassag(100);
    Fill(c, {0, 1, 2});
    int changes = 0, updates = 0;
    c.SetOnChange([&](TZirCurve& changed) {
      // The callback receives the curve that changed.
      EXPECT_EQ(&changed, &c);
      ++changes;
    });
    owner.SetOnUpdate([&](TZirCurve* item) {
      EXPECT_EQ(item, &c);
      ++updates;
    });
    k.action(c);
    EXPECT_EQ(changes, k.changes) << k.what;
    EXPECT_EQ(updates, k.changes) << k.what;
  }
}

TEST_F(DotSeparator, MinValueKeepsItsNumberWhileTheTextStays) {
  TZirCurve c;
  // The text keeps two decimals. 1.001 reads "1", the same text, so the number stays 1. 1.006
  // reads "1.01", and the number 1.006 is then stored unrounded.
  c.SetMinValue(1);
  c.SetMinValue(1.001);
  EXPECT_EQ(c.MinValue(), 1);
  EXPECT_EQ(c.MinValueStr(), "1");
  c.SetMinValue(1.006);
  EXPECT_EQ(c.MinValue(), 1.006);
  EXPECT_EQ(c.MinValueStr(), "1.01");
  // A new curve's empty text lets the first assignment of 0 take.
  TZirCurve fresh;
  int changes = 0;
  fresh.SetOnChange([&](TZirCurve&) { ++changes; });
  // The empty text differs from "0", so the first assignment takes and reports once.
  fresh.SetMaxValue(0);
  EXPECT_EQ(fresh.MaxValueStr(), "0");
  EXPECT_EQ(changes, 1);
}

TEST(SetMinMaxValue, SymmetricWholeScaleOfAtLeastOne) {
  struct Case {
    double maxErt;
    double n;
  };
  // The scale is the magnitude rounded up to a whole number, at least 1: 2.01 → 3, −2.5 → 3, 0.2 →
  // 1 and 0 → 1.
  const Case cases[] = {{0, 1}, {2.0, 2}, {2.01, 3}, {0.2, 1}, {-2.5, 3}};
  for (const Case& k : cases) {
    TZirCurve c;
    c.SetMinMaxValue(k.maxErt);
    EXPECT_EQ(c.MaxValue(), k.n) << k.maxErt;
    EXPECT_EQ(c.MinValue(), -k.n) << k.maxErt;
  }
}

TEST(JelNagyitas, PercentOfOneHundredOrFifteenPixelsHalfToEven) {
  TZirCurve digital;
  // A digital strip's zoom is a percent of 15 pixels, rounded half to even: 50% is 7.5 → 8 and 30%
  // is 4.5 → 4. Read back, 4 pixels are 26.67% → 27.
  digital.SetJelMagassag(15);
  EXPECT_EQ(digital.JelNagyitas(), 100);
  digital.SetJelNagyitas(50);
  EXPECT_EQ(digital.JelMagassag(), 8);  // 7.5
  digital.SetJelNagyitas(30);
  EXPECT_EQ(digital.JelMagassag(), 4);   // 4.5
  EXPECT_EQ(digital.JelNagyitas(), 27);  // 26.67

  TZirCurve analog;
  analog.SetJelTip(JelTip_valos);
  // An analog strip's zoom is a percent of 100 pixels, so zoom and height match.
  analog.SetJelNagyitas(55);
  EXPECT_EQ(analog.JelMagassag(), 55);
  analog.SetJelMagassag(140);
  EXPECT_EQ(analog.JelNagyitas(), 140);
}

TEST(SetInfSzorzoAndTag, KeepsOnlyFactorsThatFitSixteenBits) {
  struct Case {
    double maxValue, minValue, a, b;
    bool kept;
  };
  // The factor and tag are kept only when (value − b) / a stays within ±32767 for the highest
  // value, the lowest value and 0. So 40 / 0.001 = 40000 is refused, and so is −32768, one beyond
  // the range. A refused pair leaves both at 0.
  const Case cases[] = {
      {40, -1, 0.001, 0, false},  // 40 / 0.001 = 40000
      {30, -1, 0.001, 0, true},    {30, -1, -0.001, 0, true},
      {40, -1, -0.001, 0, false},  // the magnitude counts, whatever the sign
      {32767, -32767, 1, 0, true}, {32768, 0, 1, 0, false},
      {0, -32768, 1, 0, false},    {1, 0, 1, -32766, true},
      {1, 0, 1, -32767, false},  // (1 + 32767) / 1 is one too many
      {5, 2, 1, 0, true},        // hi and lo start from 0, so 0 itself must fit as well
  };
  for (const Case& k : cases) {
    TZirCurve c;
    c.SetSamples(std::vector<double>{k.minValue, k.maxValue}, std::vector<double>{0, 1});
    c.SetInfSzorzoAndTag(k.a, k.b);
    EXPECT_EQ(c.InfSzorzo(), k.kept ? k.a : 0) << k.maxValue << " " << k.a << " " << k.b;
    EXPECT_EQ(c.InfTag(), k.kept ? k.b : 0) << k.maxValue << " " << k.a << " " << k.b;
  }
  TZirCurve c;
  c.SetSamples(std::vector<double>{1}, std::vector<double>{0});
  c.SetInfSzorzoAndTag(0.5, 2);
  // A factor of 0 clears both, whatever tag comes with it.
  c.SetInfSzorzoAndTag(0, 9);
  EXPECT_EQ(c.InfSzorzo(), 0);
  EXPECT_EQ(c.InfTag(), 0);
}

TEST_F(DotSeparator, SampleAccessOutsideTheRange) {
  TZirCurve c;
  c.SetSamples(std::vector<double>{2.5, 3, 1.234}, std::vector<double>{10, 20, 30});
  EXPECT_EQ(c.GetValueAsString(0), "2.5");
  EXPECT_EQ(c.GetValueAsString(1), "3");
  // 1.234 shows with two decimals, as "1.23".
  EXPECT_EQ(c.GetValueAsString(2), "1.23");
  // Out-of-range indexes read as a single space.
  EXPECT_EQ(c.GetValueAsString(-1), " ");
  EXPECT_EQ(c.GetValueAsString(3), " ");
  // GetXValue out of range returns the index itself as a double, while the other accessors throw
  // std::out_of_range.
  EXPECT_EQ(c.GetXValue(-1), -1.0);
  EXPECT_EQ(c.GetXValue(3), 3.0);
  EXPECT_THROW(c.GetYValue(3), std::out_of_range);
  EXPECT_THROW(c.SetYValue(-1, 0), std::out_of_range);
  EXPECT_THROW(c.GetJel2Obj(3), std::out_of_range);
  EXPECT_THROW(c.SetJel2Obj(3, TJel2Obj()), std::out_of_range);
}

TEST(SetSamples, ForcesNotValidToZeroAndChecksLengths) {
  TZirCurve c;
  c.SetSamples(std::vector<double>{1, 2, 3}, std::vector<double>{0, 1, 2},
               std::vector<uint8_t>{0, 1, 0});
  // The not-valid middle sample keeps its time 1, but its value 2 becomes 0.
  EXPECT_EQ(Samples(c), (std::vector<TJel2Obj>{{1, 0, false}, {0, 1, true}, {3, 2, false}}));
  // Values, times and, when given, flags must have equal lengths, else std::invalid_argument is
  // thrown.
  EXPECT_THROW(c.SetSamples(std::vector<double>{1, 2}, std::vector<double>{0}),
               std::invalid_argument);
  EXPECT_THROW(
      c.SetSamples(std::vector<double>{1}, std::vector<double>{0}, std::vector<uint8_t>{0, 0}),
      std::invalid_argument);
}

TEST(SamplesRevision, MovesOnEveryChangeOfTheSamples) {
  TZirCurve c;
  Fill(c, {0, 1, 2});
  // The list includes SetYValue and SetJel2Obj, which send no change notification, so the revision
  // is the only sign of those edits.
  std::vector<std::function<void()>> changes = {
      [&] { c.SetYValue(0, 5); }, [&] { c.SetJel2Obj(1, TJel2Obj(1, 1, true)); },
      [&] { c.SetXValue(2, 3); }, [&] { c.Add(1, 4, false); },
      [&] { c.ShiftCurve(1); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    const uint64_t before = c.SamplesRevision();
    changes[i]();
    EXPECT_NE(c.SamplesRevision(), before) << i;
  }
}

TEST(Sorrendez, SortsSamplesWithTheirValuesAndFlags) {
  TZirCurve c;
  c.SetSamples(std::vector<double>{1, 2, 3, 4, 5}, std::vector<double>{3, 1, 2, 1, 0},
               std::vector<uint8_t>{0, 0, 1, 0, 0});
  c.Sorrendez();
  // Sorting is by time. The two samples at time 1 keep their input order, values 2 then 4, and the
  // not-valid flag travels with its sample to time 2.
  EXPECT_EQ(Samples(c),
            (std::vector<TJel2Obj>{
                {5, 0, false}, {2, 1, false}, {4, 1, false}, {0, 2, true}, {1, 3, false}}));
  // A time that is not a number goes last instead of upsetting the order of the rest.
  TZirCurve odd;
  odd.SetSamples(std::vector<double>{1, 2, 3}, std::vector<double>{2, std::nan(""), 1});
  odd.Sorrendez();
  EXPECT_EQ(odd.X(0), 1);
  EXPECT_EQ(odd.X(1), 2);
  EXPECT_TRUE(std::isnan(odd.X(2)));
}

TEST(Assign, CopiesEverythingButTheStripInOneChange) {
  TZirCurve source;
  source.SetJelTip(JelTip_valos);
  source.SetName("UL1");
  source.SetUnits("kV");
  source.SetMinValue(-3);
  source.SetMaxValue(3);
  source.SetPen(TCurvePen{0x0000FF, 2});
  source.SetJelMagassag(70);
  TRogzIdo stamp;
  stamp.Ev = 2021;
  stamp.Mp1000 = 250;
  source.SetRogzIdo(stamp);
  source.SetNemLathato(true);
  source.SetJelID(7);
  source.SetKepzesLeiro(TKepzesLeiro{2, 3, 4, {}, {}, {}});
  source.SetElozoGorben(true);
  source.SetInfSzorzo(0.01);
  source.SetInfTag(1);
  source.SetInfPrimer("S");
  source.SetInfPrimRatio("400");
  source.SetInfSecRatio("100");
  source.SetInfSkew(0.5);
  source.SetNormalState(true);
  Fill(source, {0, 1, 2}, {1});

  TZirCurve copy;
  int changes = 0;
  copy.SetOnChange([&](TZirCurve&) { ++changes; });
  // Assign brings every attribute and the samples across with a single notification.
  copy.Assign(source);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy.JelTip(), JelTip_valos);
  EXPECT_EQ(copy.Name(), "UL1");
  EXPECT_EQ(copy.Units(), "kV");
  EXPECT_EQ(copy.MinValue(), -3);
  EXPECT_EQ(copy.MaxValue(), 3);
  EXPECT_EQ(copy.Pen(), (TCurvePen{0x0000FF, 2}));
  EXPECT_EQ(copy.JelMagassag(), 70);
  EXPECT_EQ(static_cast<int>(copy.RogzIdo().Ev), 2021);
  EXPECT_EQ(static_cast<int>(copy.RogzIdo().Mp1000), 250);
  EXPECT_TRUE(copy.NemLathato());
  EXPECT_EQ(copy.JelID(), 7);
  EXPECT_EQ(copy.KepzesLeiro().KepzesTipus, 2);
  EXPECT_EQ(copy.KepzesLeiro().ForrasID2, 4);
  EXPECT_TRUE(copy.ElozoGorben());
  EXPECT_EQ(copy.InfSzorzo(), 0.01);
  EXPECT_EQ(copy.InfTag(), 1);
  EXPECT_EQ(copy.InfPrimer(), "S");
  EXPECT_EQ(copy.InfPrimRatio(), "400");
  EXPECT_EQ(copy.InfSecRatio(), "100");
  EXPECT_EQ(copy.InfSkew(), 0.5);
  EXPECT_TRUE(copy.NormalState());
  // The samples compare by value, time and flag, including sample 1, which Fill set not valid.
  EXPECT_EQ(Samples(copy), Samples(source));

  // A deep copy: the source's later changes stay in the source.
  source.SetYValue(0, 42);
  // Fill gave sample 0 the value 100, and the copy keeps it after the source changes to 42.
  EXPECT_EQ(copy.GetYValue(0), 100);
  // AssignValues(nullptr) leaves the copy's three samples in place.
  copy.AssignValues(nullptr);
  EXPECT_EQ(copy.PointCount(), 3);
}

TEST(ZirCurveDefaults, NewCurveState) {
  TZirCurve c;
  // A new curve reads primary "P" and both ratios "1".
  EXPECT_EQ(c.InfPrimer(), "P");
  EXPECT_EQ(c.InfPrimRatio(), "1");
  EXPECT_EQ(c.InfSecRatio(), "1");
  // A new curve's range text is empty, which is why the first SetMaxValue(0) under DotSeparator
  // reports a change.
  EXPECT_EQ(c.MinValueStr(), "");
  EXPECT_EQ(c.PointCount(), 0);
  EXPECT_EQ(c.KepzesLeiro().KepzesTipus, 0);
}

TEST(JelLeiro, FillsTheChannelDescriptor) {
  TZirCurve analog;
  analog.SetJelTip(JelTip_valos);
  analog.SetName("Feszültség L1 fázis");  // accented letters take two bytes
  analog.SetUnits("kVAr");
  analog.SetMinValue(-2);
  analog.SetMaxValue(2);
  analog.SetPen(TCurvePen{0x123456, 1});
  analog.SetJelMagassag(150);
  analog.SetNemLathato(true);
  analog.SetJelID(9);
  analog.SetElozoGorben(true);
  analog.SetKepzesLeiro(TKepzesLeiro{4, 1, 2, DoubleToReal48(1.5), {}, {}});
  TRogzIdo stamp;
  stamp.Ev = 2020;
  stamp.Perc = 42;
  analog.SetRogzIdo(stamp);
  Fill(analog, {0, 1, 2, 3});

  // For an analog curve, Jel100Szazal takes the argument 120 and FuggFelb its height 150, and
  // JelElott and JelUtan are −1.
  const TJelLeiro d = analog.JelLeiro(120);
  EXPECT_EQ(d.JelTip, JelTip_valos);
  EXPECT_EQ(static_cast<int>(d.RogzIdo.Ev), 2020);
  EXPECT_EQ(static_cast<int>(d.RogzIdo.Perc), 42);
  EXPECT_EQ(d.Nev, "Feszültség L1 ");  // 16 bytes hold 14 characters here
  EXPECT_EQ(d.Dimenzio, "kVAr");
  EXPECT_EQ(d.Darab, 4);
  EXPECT_EQ(Real48ToDouble(d.Min), -2);
  EXPECT_EQ(Real48ToDouble(d.Max), 2);
  EXPECT_EQ(d.JelElott, -1);
  EXPECT_EQ(d.JelUtan, -1);
  EXPECT_EQ(d.Jel100Szazal, 120);
  EXPECT_EQ(d.FuggFelb, 150);
  EXPECT_EQ(d.Szin, 0x123456);
  EXPECT_EQ(d.NemLathato, 1);
  EXPECT_EQ(d.JelID, 9);
  EXPECT_EQ(d.KepzesLeiro.KepzesTipus, 4);
  EXPECT_EQ(Real48ToDouble(d.KepzesLeiro.KonstA), 1.5);
  EXPECT_EQ(d.ElozoGorben, 0);  // the ZAV writer sets it from the strip

  TZirCurve digital;
  digital.SetName("Megszakító KIÉRT");
  digital.SetUnits("kV");
  digital.SetJelMagassag(15);
  // A digital descriptor drops the units, puts the height 15 in Jel100Szazal and 100 in FuggFelb,
  // the other way round from an analog one.
  const TJelLeiro dd = digital.JelLeiro(120);
  EXPECT_EQ(dd.JelTip, JelTip_digit);
  EXPECT_EQ(dd.Dimenzio, "");
  EXPECT_EQ(dd.Jel100Szazal, 15);
  EXPECT_EQ(dd.FuggFelb, 100);
  EXPECT_EQ(dd.Nev, "Megszakító KI");  // "É" would take bytes 16 and 17: 15 bytes stay

  TZirCurve plain;
  plain.SetName("ABCDEFGHIJKLMNOPQRST");
  // Plain ASCII names are cut at 16 bytes, which is 16 letters.
  EXPECT_EQ(plain.JelLeiro(100).Nev, "ABCDEFGHIJKLMNOP");
}

// Zooms and heights come from side files and templates: the largest number a file can hold
// leaves a strip of a height the layout can add up.
TEST(JelNagyitas, StoredExtremesAreBroughtIntoRange) {
  TZirCurve c;
  c.SetJelTip(JelTip_valos);
  // The largest int as a zoom clamps the height to kMaxJelMagassag, and the smallest int clamps it
  // to 1.
  c.SetJelNagyitas(std::numeric_limits<int>::max());
  EXPECT_EQ(c.JelMagassag(), TZirCurve::kMaxJelMagassag);
  c.SetJelNagyitas(std::numeric_limits<int>::min());
  EXPECT_EQ(c.JelMagassag(), 1);
  c.SetJelMagassag(std::numeric_limits<int>::max());
  EXPECT_EQ(c.JelMagassag(), TZirCurve::kMaxJelMagassag);
  // A negative height set directly clamps to 0, not to the 1 that the smallest zoom gave.
  c.SetJelMagassag(-5);
  EXPECT_EQ(c.JelMagassag(), 0);
  // Within range, an analog zoom of 250 again gives 250 pixels.
  c.SetJelNagyitas(250);
  EXPECT_EQ(c.JelMagassag(), 250);
}
