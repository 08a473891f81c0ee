// Cost of one mouse move while a marker is dragged: every value box of both rows on 32 analog
// strips of a 60 s, 10 kHz record is recomputed, RMS in row 0 and the 3rd harmonic in row 1
// ("Two Values On Markers" on), in a 1600 px view. The left marker sweeps the view in 7 px
// steps, alone or with the right marker standing at the view's right end (the RMS then spans
// the markers, up to the whole view).
//
// Goal: under 1 ms per mouse move.
//
// Also: the one pass that builds a curve's block sums of y² for long RMS spans.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "recordwindow/MDIChild.h"

using namespace tavlon;

namespace {

constexpr int kStrips = 32;
constexpr int kSeconds = 60;
constexpr double kPerMs = 10;  // 10 kHz
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;

std::unique_ptr<TMDIChild> MakeWindow() {
  auto w = std::make_unique<TMDIChild>();
  w->SetCurveAreaSize(kViewWidth, kViewHeight);
  const size_t n = static_cast<size_t>(kSeconds) * 1000 * static_cast<size_t>(kPerMs);
  std::vector<double> times(n), values(n);
  for (size_t k = 0; k < n; ++k) times[k] = static_cast<double>(k) / kPerMs;
  for (int ch = 0; ch < kStrips; ++ch) {
    const double amplitude = 100 + 10 * ch, phase = ch * 2 * std::numbers::pi / 3;
    for (size_t k = 0; k < n; ++k) {
      const double wt = 2 * std::numbers::pi * times[k] / 20;
      values[k] = amplitude * std::sin(wt + phase) + 0.1 * amplitude * std::sin(3 * wt);
    }
    TZirCurve& c = w->ZirCurves().Add();
    c.SetJelTip(JelTip_valos);
    c.SetSamples(values, times);
    c.SetMinMaxValue(1.1 * amplitude);
    c.SetJelMagassag(100);
  }
  w->IdoHatarokSzamol();
  w->SetCurves(true);
  w->SetMertip(0, mtRMS);
  w->SetMertip(1, mtFFT3);
  w->SetKetMeres(true);
  return w;
}

TMDIChild& Window() {
  static const std::unique_ptr<TMDIChild> window = MakeWindow();
  return *window;
}

// Arguments: zoom index, the other marker present. The left marker is dragged: it shows both
// rows (the right marker shows no Fourier values).
void BM_MarkerDrag(benchmark::State& state) {
  TMDIChild& w = Window();
  w.SetXFelbIx(static_cast<int>(state.range(0)));
  w.SetAblakPozicio(w.HorzScrollMax() / 2);
  w.BalMarkerCreate(false, 0);
  w.JobbMarkerCreate(false, 0);
  const bool other = state.range(1) != 0;
  if (other) w.JobbMarkerCreate(true, w.MarkerLimit());
  w.BalMarkerCreate(true, 0);
  const int64_t first = 0, last = w.MarkerLimit() - kMarkerTav;
  int64_t x = first;
  w.SBoxCurveMouseDown(x);
  for (auto _ : state) {
    x += 7;
    if (x > last) x = first + (x - last) % 7;
    benchmark::DoNotOptimize(w.SBoxCurveMouseMove(x));
  }
  w.SBoxCurveMouseUp(x);
  int shown = 0;
  for (int q = 0; q < kStrips; ++q)
    shown += w.BalMarker()->GetVisible(q, 0) + w.BalMarker()->GetVisible(q, 1);
  state.counters["boxes_shown"] = shown;
  state.counters["view_ms"] = kViewWidth / w.XFelb();
}
BENCHMARK(BM_MarkerDrag)
    ->ArgNames({"zoom", "both"})
    ->ArgsProduct({{0, 3, 6}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The first RMS over a long span after the samples changed: one pass over the curve builds its
// block sums (once per change of the samples, for one 60 s curve).
void BM_FirstLongRms(benchmark::State& state) {
  TZirCurve& c = Window().ZirCurves().Items(0);
  TMeresKornyezet k;
  k.BMPozicio = 1000;
  k.JMPozicio = 50000;
  double rms = 0;
  for (auto _ : state) {
    c.SetYValue(0, c.Y(0));  // a new samples revision
    benchmark::DoNotOptimize(c.RMSSzamol(k, rms));
  }
}
BENCHMARK(BM_FirstLongRms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
