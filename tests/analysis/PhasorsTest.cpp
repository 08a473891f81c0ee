// Sliding phasors against the closed form of the sines they are computed from (one and half
// cycle, over millions of samples, after a step), phasors on a grid resampled to whole samples
// per cycle, symmetrical components of known sets, and the fit of a sine with a decaying
// offset.
#include "analysis/Phasors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace tavlon::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.4142135623730951;

// sqrt2 * rms * cos(2 pi n / perCycle + angle)
std::vector<double> Sine(size_t n, int perCycle, double rms, double angle) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = kSqrt2 * rms * std::cos(2 * kPi * static_cast<double>(i) / perCycle + angle);
  return x;
}

}  // namespace

TEST(Phasors, OneAndHalfCycleWindowsGiveTheSinesRmsAndAngle) {
  struct Case {
    int perCycle, window;
    double rms, angle;
  };
  const Case cases[] = {{20, 20, 100, 0.3},    {80, 80, 3.5, -2.0}, {17, 17, 1e-3, 1.0},
                        {200, 200, 6000, 3.0}, {20, 10, 100, 0.3},  {64, 32, 42, -1.2}};
  for (const Case& c : cases) {
    const size_t n = 5000;
    const std::vector<double> x = Sine(n, c.perCycle, c.rms, c.angle);
    const auto p = SlidingPhasors(x, c.perCycle, c.window);
    ASSERT_EQ(p.size(), n);
    for (size_t i : {size_t(c.window - 1), n / 3, n - 1}) {
      EXPECT_NEAR(std::abs(p[i]), c.rms, 2e-6 * c.rms)
          << c.perCycle << "/" << c.window << " @" << i;
      EXPECT_NEAR(std::remainder(std::arg(std::complex<double>(p[i])) - c.angle, 2 * kPi), 0, 2e-6);
    }
    // Before the first full window the values repeat the first full one.
    EXPECT_EQ(p[0], p[c.window - 1]);
  }
}

TEST(Phasors, NoDriftOverMillionsOfSamples) {
  // A large offset with a small sine: rounding of the running sum would show as a wrong
  // magnitude at the end; the periodic exact sums keep it at the float storage's precision.
  const size_t n = 3'000'000;
  std::vector<double> x = Sine(n, 200, 1.0, 0.7);
  for (double& v : x) v += 1e4;
  const auto p = SlidingPhasors(x, 200, 200);
  for (size_t i : {size_t(1000), n / 2, n - 1}) EXPECT_NEAR(std::abs(p[i]), 1.0, 1e-5) << i;
}

TEST(Phasors, AStepSettlesExactlyOneWindowLater) {
  const int perCycle = 40;
  std::vector<double> x = Sine(400, perCycle, 10, 0);
  const std::vector<double> after = Sine(400, perCycle, 30, 1.0);
  for (size_t i = 200; i < 400; ++i) x[i] = after[i];
  for (int window : {perCycle, perCycle / 2}) {
    const auto p = SlidingPhasors(x, perCycle, window);
    EXPECT_NEAR(std::abs(p[199]), 10, 1e-4);
    EXPECT_GT(std::abs(std::abs(p[200 + window - 2]) - 30), 0.1);  // still mixed
    EXPECT_NEAR(std::abs(p[200 + window - 1]), 30, 1e-4);          // all after the step
  }
}

TEST(Phasors, ASetOnAResampledGridKeepsItsRms) {
  // 60 Hz sampled at 1 kHz has no whole number of samples per cycle; resampled to 17 per
  // cycle the one-cycle phasor is exact to the interpolation's error.
  Samples s;
  for (int i = 0; i < 1000; ++i) s.timesMs.push_back(i);
  auto v = std::make_shared<std::vector<double>>();
  for (double t : s.timesMs) v->push_back(kSqrt2 * 230 * std::cos(2 * kPi * 60 * t / 1000 + 0.5));
  s.values[static_cast<int>(Role::VA)] = v;
  s.uniform = true;
  s.stepMs = 1;
  const double step = 1000.0 / (60 * 17);
  const Waveforms w = Resample(s, 0, step, static_cast<size_t>(999 / step));
  const PhasorSet set(w, 60, false);
  EXPECT_EQ(set.perCycle(), 17);
  EXPECT_NEAR(set.frequency(), 60, 1e-9);
  for (size_t n = 20; n < set.size(); n += 97) {
    EXPECT_NEAR(std::abs(set.At(Role::VA, n)), 230, 0.2) << n;
    // The phasor turned back into a waveform is the signal.
    const double t = set.TimeOf(n);
    EXPECT_NEAR(set.Instant(set.At(Role::VA, n), t),
                kSqrt2 * 230 * std::cos(2 * kPi * 60 * t / 1000 + 0.5), 0.5);
  }
  // Without resampling the window of 17 samples misses a third of one and the RMS ripples.
  const auto raw = SlidingPhasors(*v, 17, 17);
  double worst = 0;
  for (size_t n = 20; n < raw.size(); ++n)
    worst = std::max(worst, std::abs(static_cast<double>(std::abs(raw[n])) - 230));
  EXPECT_GT(worst, 1.0);
}

TEST(Phasors, SequenceComponentsOfKnownSets) {
  const std::complex<double> a = std::polar(1.0, 2 * kPi / 3);
  const std::complex<double> v = std::polar(63.5, 0.2);
  struct Case {
    std::complex<double> pa, pb, pc, zero, positive, negative;
  };
  const Case cases[] = {
      {v, v * a * a, v * a, 0, v, 0},  // positive sequence: B lags A
      {v, v * a, v * a * a, 0, 0, v},  // negative sequence
      {v, v, v, v, 0, 0},              // zero sequence
      // One phase alone holds a third of it in each sequence.
      {3.0 * v, 0, 0, v, v, v},
  };
  for (const Case& c : cases) {
    const Sequence s = ToSequence(c.pa, c.pb, c.pc);
    EXPECT_NEAR(std::abs(s.zero - c.zero), 0, 1e-9);
    EXPECT_NEAR(std::abs(s.positive - c.positive), 0, 1e-9);
    EXPECT_NEAR(std::abs(s.negative - c.negative), 0, 1e-9);
  }
}

TEST(Phasors, TheFitRemovesADecayingOffset) {
  // i(t) = sqrt2 I cos(wt + phi) + D exp(-t/tau) over one cycle: the fitted RMS is I whatever
  // the time constant, the offset and the rate; a one-cycle DFT is several percent off.
  struct Case {
    double rate, tau, offset;
  };
  const Case cases[] = {
      {1000, 5, -1.2}, {1000, 40, 1.0}, {4000, 12, 1.4}, {4000, 150, -0.8}, {1000, 1e9, 0.5}};
  const double rms = 1000, phi = 0.8, f = 50;
  for (const Case& c : cases) {
    std::vector<double> t, x;
    for (double tt = 30; tt < 50 - 1e-9; tt += 1000 / c.rate) {
      t.push_back(tt);
      x.push_back(kSqrt2 * rms * std::cos(2 * kPi * f * tt / 1000 + phi) +
                  c.offset * kSqrt2 * rms * std::exp(-tt / c.tau));
    }
    const SineFit fit = FitSine(t.data(), x.data(), t.size(), f, 0, {});
    ASSERT_TRUE(fit.ok);
    EXPECT_NEAR(std::abs(fit.phasor), rms, 1e-4 * rms) << c.rate << " " << c.tau;
    EXPECT_NEAR(std::remainder(std::arg(fit.phasor) - phi, 2 * kPi), 0, 1e-4);
    if (c.tau < 1e6) {
      EXPECT_NEAR(fit.tauMs, c.tau, 0.01 * c.tau);
    }
  }
  // With 1 % noise (of the peak) the RMS stays within a percent.
  std::mt19937 rng(5);
  std::normal_distribution<double> gauss(0, 1);
  for (int run = 0; run < 20; ++run) {
    std::vector<double> t, x;
    for (double tt = 30; tt < 50 - 1e-9; tt += 0.25) {
      t.push_back(tt);
      x.push_back(
          kSqrt2 * rms *
          (std::cos(2 * kPi * f * tt / 1000 + phi) + 0.9 * std::exp(-tt / 30) + 0.01 * gauss(rng)));
    }
    EXPECT_NEAR(std::abs(FitSine(t.data(), x.data(), t.size(), f, 0, {}).phasor), rms, 0.01 * rms);
  }
}
