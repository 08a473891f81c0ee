// The measured frequency against the frequency the test signals are made with: clean sines at
// and off nominal at several rates, signals with harmonics, an offset and noise, a frequency
// ramp followed over time, and the rule that picks the frequency phasors are computed at.
#include "analysis/Frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace tavlon::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Three phase voltages of frequency f(t) (Hz, t in ms) on a grid, with optional harmonics
// (3rd 20 %, 5th 10 %), an offset and noise as a share of the amplitude.
Waveforms Voltages(double rateHz, double fromMs, double toMs, double (*f)(double), double freq,
                   bool harmonics, double offset, double noise, unsigned seed = 3) {
  Waveforms w;
  w.startMs = fromMs;
  w.stepMs = 1000.0 / rateHz;
  w.count = static_cast<size_t>((toMs - fromMs) / w.stepMs);
  std::mt19937 rng(seed);
  std::normal_distribution<double> gauss(0, 1);
  for (int p = 0; p < 3; ++p) {
    auto v = std::make_shared<std::vector<double>>(w.count);
    double phase = -2 * kPi * p / 3;
    for (size_t i = 0; i < w.count; ++i) {
      const double t = w.startMs + static_cast<double>(i) * w.stepMs;
      const double hz = f ? f(t) : freq;
      if (i > 0) phase += 2 * kPi * hz * w.stepMs / 1000;
      double x = 100 * std::sin(phase) + offset + noise * 100 * gauss(rng);
      if (harmonics) x += 20 * std::sin(3 * phase + 0.4) + 10 * std::sin(5 * phase + 1.1);
      (*v)[i] = x;
    }
    w.values[static_cast<int>(Role::VA) + p] = v;
  }
  return w;
}

}  // namespace

TEST(Frequency, CleanSinesWithinAThousandthOfAHertz) {
  struct Case {
    double hz, nominal, rate;
  };
  const Case cases[] = {{50, 50, 1000},     {50, 50, 4000},    {50.3, 50, 1000}, {49.2, 50, 4800},
                        {45, 50, 2000},     {60, 60, 1000},    {61.2, 60, 3840}, {59.7, 60, 10000},
                        {16.7, 16.7, 1000}, {52.5, 50, 1234.5}};
  for (const Case& c : cases) {
    const Waveforms w = Voltages(c.rate, -100, 400, nullptr, c.hz, false, 0, 0);
    const auto crossings = RecordCrossings(w, c.nominal);
    ASSERT_EQ(crossings.size(), 3u);
    const double mean = MeanFrequency(crossings, {{-100, 400}});
    EXPECT_NEAR(mean, c.hz, 0.001) << c.hz << " Hz at " << c.rate << " Hz sampling";
    // A window of three cycles (one of them the filter's memory) still answers.
    EXPECT_NEAR(MeanFrequency(crossings, {{100, 100 + 3000 / c.hz}}), c.hz, 0.01) << c.hz;
  }
}

TEST(Frequency, HarmonicsOffsetAndNoiseStayWithinAHundredth) {
  for (unsigned seed = 1; seed <= 5; ++seed)
    for (double rate : {1000.0, 4000.0}) {
      const Waveforms w = Voltages(rate, -100, 300, nullptr, 50.04, true, 30, 0.01, seed);
      const double mean = MeanFrequency(RecordCrossings(w, 50), {{-100, 300}});
      EXPECT_NEAR(mean, 50.04, 0.01) << "seed " << seed << " rate " << rate;
    }
}

TEST(Frequency, ATrackFollowsARamp) {
  // 49 Hz rising by 2 Hz a second: the track's points stand within 0.02 Hz of the ramp at
  // their times, and the mean over a window is the ramp's value at its middle.
  auto ramp = [](double t) { return 49.0 + 2.0 * t / 1000; };
  const Waveforms w = Voltages(2000, 0, 1000, +ramp, 0, false, 0, 0);
  const auto crossings = RecordCrossings(w, 50);
  const std::vector<FrequencyPoint> track = FrequencyTrack(crossings);
  ASSERT_GT(track.size(), 250u);
  for (const FrequencyPoint& p : track)
    if (p.timeMs > 60 && p.timeMs < 940) {
      EXPECT_NEAR(p.hz, ramp(p.timeMs), 0.02) << p.timeMs;
    }
  EXPECT_NEAR(MeanFrequency(crossings, {{400, 600}}), ramp(500), 0.01);
}

TEST(Frequency, DeadOrFlatSignalsDoNotCross) {
  Waveforms w = Voltages(1000, 0, 200, nullptr, 50, false, 0, 0);
  auto flat = std::make_shared<std::vector<double>>(w.count, 7.0);
  auto zero = std::make_shared<std::vector<double>>(w.count, 0.0);
  w.values[static_cast<int>(Role::VA)] = flat;
  w.values[static_cast<int>(Role::VB)] = zero;
  w.values[static_cast<int>(Role::VC)] = nullptr;
  EXPECT_TRUE(RecordCrossings(w, 50).empty());
  EXPECT_TRUE(std::isnan(MeanFrequency({}, {{0, 200}})));
  // A line that goes dead halfway gives crossings only while it lives.
  auto half = std::make_shared<std::vector<double>>(w.count);
  for (size_t i = 0; i < w.count; ++i)
    (*half)[i] = i < w.count / 2 ? 100 * std::sin(2 * kPi * 50 * static_cast<double>(i) / 1000) : 0;
  const std::vector<double> c = ZeroCrossings(*half, 0, 1, 50);
  ASSERT_GE(c.size(), 8u);
  EXPECT_LE(c.back(), 110);
  for (double t : c)
    if (t < 100) {
      EXPECT_NEAR(t, 10 * std::round(t / 10), 0.01) << t;
    }
}

TEST(Frequency, UsedIsStatedUnlessTheMeasurementIsTwoPercentAway) {
  struct Case {
    double stated, measured;
    bool nominalOnly;
    double used;
  };
  const Case cases[] = {
      {50, 50.004, false, 50}, {50, 50.99, false, 50},  {50, 51.2, false, 51.2},
      {50, 48.9, false, 48.9}, {60, 58.7, false, 58.7}, {60, 61.1, false, 60},
      {50, 47.0, true, 50},    {50, NAN, false, 50},    {0, 49.0, false, 49.0},
      {NAN, NAN, false, 50},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(UsedFrequency(c.stated, c.measured, c.nominalOnly), c.used)
        << c.stated << " " << c.measured;
}
