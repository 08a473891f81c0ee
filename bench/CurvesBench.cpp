// Costs of the curve operations the markers run on every mouse move: the time search, the RMS
// over ten periods and the one-period Fourier coefficients, on a 10 kHz curve of 60 s and, to
// show that the cost does not follow the length, of 1 s; and the bytes a curve holds per
// sample. The curves are held as a read record holds them: 16-bit samples with a scale at the
// times of one rate segment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "curves/ZirCurve.h"

using namespace tavlon;

namespace {

constexpr double kPerMs = 10;  // 10 kHz
constexpr double kT = 20;      // 50 Hz

void Fill(TZirCurve& c, double seconds) {
  const auto n = static_cast<size_t>(std::lround(seconds * 1000 * kPerMs));
  constexpr double kScale = 130.0 / 32767;
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Int16, n);
  for (size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / kPerMs;
    const double v = 100 * std::sin(2 * std::numbers::pi * t / kT) +
                     20 * std::sin(6 * std::numbers::pi * t / kT);
    raw.Data16()[k] = static_cast<int16_t>(std::lround(v / kScale));
  }
  c.SetColumn(
      std::make_shared<TSampleColumn>(std::move(raw)), kScale, 0.0,
      std::make_shared<TTimeBase>(
          std::vector<TTimeBase::TSegment>{{0, static_cast<int64_t>(n) - 1, 0, 0.0, kPerMs * 1000}},
          n));
}

// The curves are built once, on first use.
const TZirCurve& Curve(int seconds) {
  struct Curves {
    TZirCurve oneSecond, sixtySeconds;
    Curves() {
      Fill(oneSecond, 1);
      Fill(sixtySeconds, 60);
    }
  };
  static const Curves curves;
  return seconds == 1 ? curves.oneSecond : curves.sixtySeconds;
}

// The middle of the curve is where a marker usually sits.

double Middle(const TZirCurve& c) {
  return c.X(c.PointCount() / 2) + 0.05;
}

void BM_Kereses(benchmark::State& state) {
  const TZirCurve& c = Curve(static_cast<int>(state.range(0)));
  const double span = c.X(c.PointCount() - 1);
  double x = 0;
  for (auto _ : state) {
    int ix = 0;
    benchmark::DoNotOptimize(c.Kereses(x, ix));
    benchmark::DoNotOptimize(ix);
    x += 7.31;  // a different time on every call, as a dragged marker gives
    if (x > span) x -= span;
  }
  state.counters["samples"] = c.PointCount();
}

void BM_RMSSzamol10Periods(benchmark::State& state) {
  const TZirCurve& c = Curve(static_cast<int>(state.range(0)));
  TMeresKornyezet k;
  k.EgyPeriodus = kT;
  k.BMPozicio = Middle(c) - 5 * kT;
  k.JMPozicio = k.BMPozicio + 10.5 * kT;
  for (auto _ : state) {
    double rms = 0;
    benchmark::DoNotOptimize(c.RMSSzamol(k, rms));
    benchmark::DoNotOptimize(rms);
  }
  state.counters["samples"] = c.PointCount();
}

void BM_FFTSinCos(benchmark::State& state) {
  const TZirCurve& c = Curve(static_cast<int>(state.range(0)));
  TMeresKornyezet k;
  k.EgyPeriodus = kT;
  k.BMPozicio = Middle(c);
  for (auto _ : state) {
    double s = 0, co = 0;
    benchmark::DoNotOptimize(c.FFTSinCos(fftBalElott, 3, k, s, co));
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(co);
  }
  state.counters["samples"] = c.PointCount();
}

void BM_BytesPerSample(benchmark::State& state) {
  const TZirCurve& c = Curve(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(c.SampleMemoryBytes());
  state.counters["bytes_per_sample"] = static_cast<double>(c.SampleMemoryBytes()) / c.PointCount();
}

}  // namespace

BENCHMARK(BM_Kereses)->Arg(1)->Arg(60);
BENCHMARK(BM_RMSSzamol10Periods)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFTSinCos)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BytesPerSample)->Arg(1)->Arg(60)->Iterations(1);

BENCHMARK_MAIN();
