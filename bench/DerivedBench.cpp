// Cost of derived curves on a 60 s record at 10 kHz (600 000 samples a channel, 200 a cycle
// of 50 Hz): sixteen curves of the usual kinds at once, each kind on its own, and an RMS at
// 60 Hz, where a cycle is no whole number of samples and the source goes onto a grid first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/Derived.h"

using namespace tavlon::analysis;

namespace {

// Three voltages with a little of the 5th harmonic and three currents lagging by 25 degrees,
// built once.
struct Record {
  std::vector<double> times;
  std::vector<std::vector<double>> values;
  std::vector<DerivedSource> Sources(const std::vector<int>& channels) const {
    static const char* names[] = {"UA", "UB", "UC", "IA", "IB", "IC"};
    std::vector<DerivedSource> s;
    for (int c : channels) {
      const size_t k = static_cast<size_t>(c - 1);
      s.push_back({names[k], k < 3 ? "kV" : "A", times, values[k], {}});
    }
    return s;
  }
};

const Record& Make() {
  static Record r;
  if (!r.times.empty()) return r;
  constexpr double rate = 10000;
  const auto n = static_cast<size_t>(std::lround(60 * rate));
  r.times.resize(n);
  r.values.assign(6, std::vector<double>(n));
  const double w = 2 * std::numbers::pi * 50 / 1000;
  for (size_t i = 0; i < n; ++i) {
    const double t = 1000.0 * static_cast<double>(i) / rate;
    r.times[i] = t;
    for (int p = 0; p < 3; ++p) {
      const double shift = -2 * std::numbers::pi * p / 3;
      r.values[static_cast<size_t>(p)][i] =
          90 * std::sin(w * t + shift) + 3 * std::sin(5 * (w * t + shift));
      r.values[static_cast<size_t>(p + 3)][i] = 800 * std::sin(w * t + shift - 0.436);
    }
  }
  return r;
}

const std::vector<std::string> kSixteen = {
    "rms:1",          "rms:4",          "mag:1",      "mag:4",      "angle:4:1", "h:1:5",
    "hpct:1:5",       "thd:1",          "seq1:1,2,3", "seq2:4,5,6", "unb:1,2,3", "p:1,4",
    "p3:1,2,3,4,5,6", "q3:1,2,3,4,5,6", "freq:1",     "rocof:1",
};

void Compute(const Record& r, const std::string& text) {
  std::string error;
  const DerivedRequest request = ParseDerived(text, error);
  const DerivedCurve c = ComputeDerived(request, r.Sources(DerivedChannels(request)), 50, error);
  if (!error.empty() || c.values.size() != r.times.size()) std::abort();
  benchmark::DoNotOptimize(c.values.data());
}

void BM_SixteenCurves(benchmark::State& state) {
  const Record& r = Make();
  for (auto _ : state)
    for (const std::string& text : kSixteen) Compute(r, text);
  state.counters["samples"] = static_cast<double>(r.times.size());
  state.counters["curves"] = static_cast<double>(kSixteen.size());
}
BENCHMARK(BM_SixteenCurves)->Unit(benchmark::kMillisecond);

void BM_OneKind(benchmark::State& state) {
  const Record& r = Make();
  const std::string& text = kSixteen[static_cast<size_t>(state.range(0))];
  state.SetLabel(text);
  for (auto _ : state) Compute(r, text);
}
BENCHMARK(BM_OneKind)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// 166.7 samples a cycle: the source is interpolated onto a grid of 167 a cycle and the values
// back onto its times.
void BM_RmsOnAGrid(benchmark::State& state) {
  const Record& r = Make();
  std::string error;
  const DerivedRequest request = ParseDerived("rms:1", error);
  for (auto _ : state) {
    const DerivedCurve c = ComputeDerived(request, r.Sources({1}), 60, error);
    benchmark::DoNotOptimize(c.values.data());
  }
}
BENCHMARK(BM_RmsOnAGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
