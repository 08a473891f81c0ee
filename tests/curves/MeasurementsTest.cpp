/*
 * Checks the curve measurements against synthetic 50 Hz signals whose answers are known in closed
 * form: RMS over a window set by the left and right markers, per-harmonic sine and cosine
 * coefficients, and power and impedance from a voltage and a current curve. Sample fills a curve
 * on an exact time grid from a function. Markers packs the 20 ms period and the two marker times
 * into a measurement context, and Omega gives each harmonic's angular frequency. Each measurement
 * is probed for the window it chooses, for the sample count it returns, and for failures that must
 * leave its output untouched or zeroed.
 */
#include "curves/Measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "curves/ZirCurve.h"

using namespace tavlon;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kT = 20.0;  // 50 Hz

// Samples f(t) at t = k / perMs for k = from·perMs … to·perMs.
void Sample(TZirCurve& c, double from, double to, double perMs,
            const std::function<double(double)>& f) {
  std::vector<double> times, values;
  // Times are k / perMs from a rounded integer k rather than a running sum, so each one lands
  // exactly on its grid point. For example, perMs 0.25 gives 0, 4, 8 … ms, five samples a period,
  // with no drift over 100 ms.
  for (long k = std::lround(from * perMs); k <= std::lround(to * perMs); ++k) {
    const double t = static_cast<double>(k) / perMs;
    times.push_back(t);
    values.push_back(f(t));
  }
  c.SetSamples(values, times);
}

// A measurement context with a 20 ms period and the left (BM) and right (JM) marker times.
// kNincsMarker marks an absent marker.
TMeresKornyezet Markers(double bm, double jm) {
  TMeresKornyezet k;
  k.EgyPeriodus = kT;
  k.BMPozicio = bm;
  k.JMPozicio = jm;
  return k;
}

// Angular frequency in radians per millisecond: harmonic 1 gives 2π / 20 ≈ 0.314, and harmonic 3
// gives three times that.
double Omega(int harmonic) {
  return 2 * kPi * harmonic / kT;
}

}  // namespace

TEST(RMSSzamol, RmsOfASineIsPeakOverRootTwo) {
  TZirCurve sine;
  Sample(sine, 0, 100, 1, [](double t) { return 100 * std::sin(Omega(1) * t); });
  // The cases are left marker only, right marker only, both markers, and a left marker between
  // samples. Every window spans whole periods of the sine, so each gives 100 / √2 ≈ 70.71.
  for (auto [bm, jm] :
       {std::pair{3.0, kNincsMarker}, {kNincsMarker, 50.0}, {3.0, 60.0}, {7.5, 99.0}}) {
    double rms = -1;
    ASSERT_TRUE(sine.RMSSzamol(Markers(bm, jm), rms)) << bm << " " << jm;
    EXPECT_NEAR(rms, 100 / std::sqrt(2.0), 1e-9) << bm << " " << jm;
  }
}

TEST(RMSSzamol, WindowFollowsTheMarkersAndTheZeroCrossing) {
  // Values that name their sample (time + 1) and carry the sign of 100·sin(2π·t/20), so that
  // the RMS tells exactly which samples were summed.
  auto signedRamp = [](double t) {
    // fmod takes the phase within the 20 ms period. Phases up to 10 ms are positive and later ones
    // negative, so the sign flips from + at 10 ms to − at 11 ms, the first change after a left
    // marker at 3.
    const double phase = std::fmod(t, kT);
    return (t + 1) * (phase <= kT / 2 ? 1 : -1);
  };
  auto ramp = [](double t) { return t + 1; };
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double bm, jm;
    int first, last;  // sample times summed
  };
  // Worked case: with markers 3 and 60 the first sign change is at 11 ms. Two periods reach 51,
  // and three would reach 71, past 60, so samples 11 … 50 are summed. With the right marker at
  // 30.9, even one period from 11 ends at 31, so the window falls back to one period from the left
  // marker, 3 … 22.
  const Case cases[] = {
      {"left marker only: one period from it", ramp, 3, kNincsMarker, 3, 22},
      {"right marker only: back to JM - T, the sample at JM excluded", ramp, kNincsMarker, 50, 30,
       49},
      {"right marker between samples", ramp, kNincsMarker, 50.5, 30, 50},
      {"both: from the sign change at 11 ms, two whole periods", signedRamp, 3, 60, 11, 50},
      {"both: no room for a period after the sign change", signedRamp, 3, 30.9, 3, 22},
      {"both: no sign change within a period", ramp, 3, 60, 3, 42},
      {"both: exactly one period", ramp, 3, 23, 3, 22},
  };
  for (const Case& k : cases) {
    TZirCurve c;
    Sample(c, 0, 100, 1, k.f);
    double sum = 0;
    // The expected RMS is summed straight from the function at the listed integer times. Every
    // sample has its own magnitude t + 1, so a window off by one sample gives a different result.
    for (int t = k.first; t <= k.last; ++t) sum += k.f(t) * k.f(t);
    double rms = -1;
    ASSERT_TRUE(c.RMSSzamol(Markers(k.bm, k.jm), rms)) << k.what;
    EXPECT_NEAR(rms, std::sqrt(sum / (k.last - k.first + 1)), 1e-9) << k.what;
  }
}

TEST(RMSSzamol, ALongSpanSumsExactlyItsWindow) {
  // Thousands of samples between the markers (the block sums serve them); the sign-carrying
  // ramp names every sample, and a changed sample must show in the next result.
  auto signedRamp = [](double t) { return (t + 1) * (std::fmod(t, kT) <= kT / 2 ? 1 : -1); };
  TZirCurve c;
  Sample(c, 0, 6000, 1, signedRamp);
  auto expected = [&](double changed) {
    double sum = 0;
    // From the sign change at 11 ms, 249 whole periods reach 4991 ≤ 5000, while 250 would reach
    // 5011. So samples 11 … 4990 are summed, 4980 of them.
    for (int t = 11; t <= 4990; ++t) {
      const double y = t == 2000 ? changed : signedRamp(t);
      sum += y * y;
    }
    return std::sqrt(sum / (4990 - 11 + 1));
  };
  double rms = -1;
  ASSERT_TRUE(c.RMSSzamol(Markers(3, 5000), rms));
  EXPECT_NEAR(rms, expected(signedRamp(2000)), 1e-9);
  // The second call must see the new value 1e5 at 2000 ms, so nothing summed during the first call
  // may be reused unchanged.
  c.SetYValue(2000, 1e5);
  ASSERT_TRUE(c.RMSSzamol(Markers(3, 5000), rms));
  EXPECT_NEAR(rms, expected(1e5), 1e-9);
}

TEST(RMSSzamol, FailsWithoutAWholeWindow) {
  TZirCurve c;
  Sample(c, 0, 50, 1, [](double t) { return 100 * std::sin(Omega(1) * t); });
  TZirCurve gap;  // nothing between 2 and 40 ms
  gap.SetSamples(std::vector<double>{1, 1, 1, 1, 1}, std::vector<double>{0, 1, 2, 40, 41});
  TZirCurve huge;
  // 1e200 squared is 1e400, beyond the largest double, so the sum of squares cannot be formed.
  Sample(huge, 0, 100, 1, [](double) { return 1e200; });
  struct Case {
    const char* what;
    const TZirCurve& curve;
    double bm, jm, period;
  };
  const Case cases[] = {
      {"right marker less than a period after the left", c, 3, 22.9, kT},
      {"no marker", c, kNincsMarker, kNincsMarker, kT},
      {"left only: the curve ends within the period", c, 35, kNincsMarker, kT},
      {"left only: beyond the last sample", c, 80, kNincsMarker, kT},
      {"right only: the curve starts within the period", c, kNincsMarker, 10, kT},
      {"both: the curve ends inside the whole periods", c, 3, 60, kT},
      {"both: left marker beyond the last sample", c, 70, 100, kT},
      {"no sample in the window", gap, 5, kNincsMarker, kT},
      {"squares beyond the double range", huge, 3, kNincsMarker, kT},
      {"no period", c, 3, kNincsMarker, 0},
  };
  for (const Case& k : cases) {
    TMeresKornyezet m = Markers(k.bm, k.jm);
    // The period is set per case, so that the last case can ask with a period of 0.
    m.EgyPeriodus = k.period;
    double rms = -1;
    // Every case must return false and leave rms at its preset −1.
    EXPECT_FALSE(k.curve.RMSSzamol(m, rms)) << k.what;
    EXPECT_EQ(rms, -1) << k.what;
  }
}

TEST(FFTSinCos, CoefficientsOfEachHarmonicOfOnePeriod) {
  const double bm = 40;
  const double phase3 = 0.5;
  TZirCurve c;
  // Ten samples a millisecond give 200 samples a period, the count each call returns. Time is
  // measured from the left marker at 40, so each phase is referred to it.
  Sample(c, 0, 100, 10, [&](double t) {
    const double x = t - bm;
    return 100 * std::sin(Omega(1) * x) + 30 * std::sin(Omega(3) * x + phase3) +
           10 * std::cos(Omega(5) * x);
  });
  struct Case {
    int felh;
    double sinus, cosinus;
  };
  // A·sin(θ + φ) = A·cos φ·sin θ + A·sin φ·cos θ, so the sine coefficient is the amplitude times
  // cos φ and the cosine one is the amplitude times sin φ. That gives 30·cos 0.5 and 30·sin 0.5
  // for the third harmonic. The pure cosine fifth gives 0 and 10, and the absent harmonics 2 and 7
  // give 0.
  const Case cases[] = {{1, 100, 0},
                        {2, 0, 0},
                        {3, 30 * std::cos(phase3), 30 * std::sin(phase3)},
                        {5, 0, 10},
                        {7, 0, 0}};
  for (const Case& k : cases) {
    double s = 0, co = 0;
    EXPECT_EQ(c.FFTSinCos(fftBalElott, k.felh, Markers(bm, kNincsMarker), s, co), 200);
    EXPECT_NEAR(s, k.sinus, 1e-9) << k.felh;
    EXPECT_NEAR(co, k.cosinus, 1e-9) << k.felh;
  }
}

TEST(FFTSinCos, BetweenTheMarkersThePhaseIsReferredToTheLeftMarker) {
  // At ten samples a millisecond a whole period is 200 samples, and markers 5 ms apart hold 50
  // samples.
  const double bm = 40, phase = 0.7;
  TZirCurve c;
  Sample(c, 0, 100, 10, [&](double t) { return 100 * std::sin(Omega(1) * (t - bm) + phase); });
  double s = 0, co = 0;
  // Markers 35 ms apart: the window is the period before the right marker, [55, 75) ms, and
  // the phase still counts from the left marker.
  EXPECT_EQ(c.FFTSinCos(fftBalJobbKozott, 1, Markers(bm, bm + 35), s, co), 200);
  EXPECT_NEAR(s, 100 * std::cos(phase), 1e-9);
  EXPECT_NEAR(co, 100 * std::sin(phase), 1e-9);
  // Markers 5 ms apart: only the samples between them.
  EXPECT_EQ(c.FFTSinCos(fftBalJobbKozott, 1, Markers(bm, bm + 5), s, co), 50);
  // The period before the left marker gives the same phasor as one period later.
  EXPECT_EQ(c.FFTSinCos(fftBalElott, 1, Markers(bm, kNincsMarker), s, co), 200);
  EXPECT_NEAR(s, 100 * std::cos(phase), 1e-9);
  EXPECT_NEAR(co, 100 * std::sin(phase), 1e-9);
}

TEST(FFTSinCos, FailuresLeaveZeroCoefficients) {
  TZirCurve c;
  // The curve covers only 30 to 60 ms. A call returns 0 when a marker is missing or the window
  // lies before the first sample, and −1 when the window reaches past the last sample.
  Sample(c, 30, 60, 10, [](double t) { return 100 * std::sin(Omega(1) * t); });
  struct Case {
    const char* what;
    TFFTTip tip;
    double bm, jm;
    int result;
  };
  const Case cases[] = {
      {"no left marker", fftBalElott, kNincsMarker, 50, 0},
      {"no right marker", fftBalJobbKozott, 50, kNincsMarker, 0},
      {"window before the first sample", fftBalElott, 10, kNincsMarker, 0},
      {"window ends after the last sample", fftBalElott, 65, kNincsMarker, -1},
      {"window after the last sample", fftBalElott, 200, kNincsMarker, -1},
      {"right marker beyond the last sample", fftBalJobbKozott, 50, 75, -1},
  };
  for (const Case& k : cases) {
    // Both coefficients start at 7, so the test sees them set to 0 on failure.
    double s = 7, co = 7;
    EXPECT_EQ(c.FFTSinCos(k.tip, 1, Markers(k.bm, k.jm), s, co), k.result) << k.what;
    EXPECT_EQ(s, 0) << k.what;
    EXPECT_EQ(co, 0) << k.what;
  }
}

TEST(MerRXZPQS, PowerAndImpedanceOfALaggingCurrent) {
  TZirCurve u, i;
  Sample(u, 0, 100, 10, [](double t) { return 100 * std::sin(Omega(1) * t); });
  // The current lags the voltage by π/6 = 30°. With RMS values 100/√2 and 10/√2 the apparent power
  // is 500, P = 500·cos 30° = 250√3 and Q = −250 in this code's sign. Likewise Z = 100 / 10 = 10,
  // R = 10·cos 30° = 5√3 and X = −5.
  Sample(i, 0, 100, 10, [](double t) { return 10 * std::sin(Omega(1) * t - kPi / 6); });
  struct Case {
    TMerTip tip;
    double value;
  };
  const Case cases[] = {{mtP, 250 * std::sqrt(3.0)}, {mtQ, -250}, {mtS, 500},
                        {mtR, 5 * std::sqrt(3.0)},   {mtX, -5},   {mtZ, 10}};
  for (const Case& k : cases) {
    double v = 0;
    ASSERT_TRUE(u.MerRXZPQS(k.tip, i, Markers(40, kNincsMarker), v)) << MerTipSzoveg(k.tip);
    EXPECT_NEAR(v, k.value, 1e-9) << MerTipSzoveg(k.tip);
  }
  double v = 0;
  // mtRMS is not one of the power or impedance kinds and is refused. mtP with only a right marker
  // is refused too.
  EXPECT_FALSE(u.MerRXZPQS(mtRMS, i, Markers(40, kNincsMarker), v));
  EXPECT_FALSE(u.MerRXZPQS(mtP, i, Markers(kNincsMarker, 50), v));
}

TEST(MerRXZPQS, NeedsACurrentAndFiveSamplesAPeriod) {
  TZirCurve u, zero;
  Sample(u, 0, 100, 10, [](double t) { return 100 * std::sin(Omega(1) * t); });
  // With an all-zero current, every measurement kind is refused.
  Sample(zero, 0, 100, 10, [](double) { return 0.0; });
  for (TMerTip tip : {mtP, mtQ, mtS, mtR, mtX, mtZ}) {
    double v = 0;
    EXPECT_FALSE(u.MerRXZPQS(tip, zero, Markers(40, kNincsMarker), v)) << MerTipSzoveg(tip);
  }
  // Five samples a period (every 4 ms) suffice, four (every 5 ms) do not, on either curve.
  auto voltage = [](double t) { return 100 * std::sin(Omega(1) * t); };
  auto current = [](double t) { return 10 * std::sin(Omega(1) * t - kPi / 6); };
  TZirCurve u5, i5, u4, i4, uDense, iDense;
  // perMs 0.25 puts a sample every 4 ms, five in a 20 ms period. perMs 0.2 puts one every 5 ms,
  // four a period.
  Sample(u5, 0, 100, 0.25, voltage);
  Sample(i5, 0, 100, 0.25, current);
  Sample(u4, 0, 100, 0.2, voltage);
  Sample(i4, 0, 100, 0.2, current);
  Sample(uDense, 0, 100, 10, voltage);
  Sample(iDense, 0, 100, 10, current);
  double v = 0;
  ASSERT_TRUE(u5.MerRXZPQS(mtP, i5, Markers(40, kNincsMarker), v));
  EXPECT_NEAR(v, 250 * std::sqrt(3.0), 1e-9);
  // A four-sample curve fails whether it is the voltage or the current, even with a dense partner.
  EXPECT_FALSE(u4.MerRXZPQS(mtP, iDense, Markers(40, kNincsMarker), v));
  EXPECT_FALSE(uDense.MerRXZPQS(mtP, i4, Markers(40, kNincsMarker), v));
}
