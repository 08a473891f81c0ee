#include "analysis/Frequency.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlon::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

double Median(std::vector<double> v) {
  if (v.empty()) return kNaN;
  auto mid = v.begin() + static_cast<long>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// Half the usual distance between crossings: a half period.
double HalfPeriod(const std::vector<std::vector<double>>& crossings) {
  std::vector<double> gaps;
  for (const auto& c : crossings)
    for (size_t i = 1; i < c.size(); ++i) gaps.push_back(c[i] - c[i - 1]);
  return Median(gaps);
}

}  // namespace

std::vector<double> ZeroCrossings(const std::vector<double>& x, double startMs, double stepMs,
                                  double nominalHz) {
  std::vector<double> out;
  if (!(stepMs > 0) || !(nominalHz > 0)) return out;
  // Beyond 64 samples a cycle more samples only cost time: every stride-th one is used. The
  // filter's zeros sit on the harmonics of the nominal frequency whatever the stride, and
  // those of a grid with whole samples per cycle fold onto harmonics again.
  const size_t stride =
      std::max<size_t>(1, static_cast<size_t>(1000.0 / (nominalHz * stepMs) / 64));
  const size_t n = (x.size() + stride - 1) / stride;
  stepMs *= static_cast<double>(stride);
  auto at = [&](size_t m) { return x[m * stride]; };
  const double omega = 2 * kPi * nominalHz * stepMs / 1000.0;  // radians per sample
  const long window = std::max(4L, std::lround(2 * kPi / omega));
  const size_t win = static_cast<size_t>(window);
  if (n < win + 2) return out;

  // y[m] = (2/N) sum_k x[m-k] cos(omega k): the fixed-reference phasor turned back into a
  // waveform, kept with its amplitude. The phasor slides by adding the new sample and dropping
  // the oldest; an exact sum now and then keeps rounding from piling up.
  // One pass: each crossing is kept with the amplitude at the time, and the crossings of
  // stretches far below the signal's usual amplitude are dropped once that is known.
  struct Candidate {
    double timeMs, amplitude;
  };
  std::vector<Candidate> found;
  std::vector<double> levels;
  const double stepRe = std::cos(omega), stepIm = -std::sin(omega);
  const double backRe = std::cos(omega * static_cast<double>(window)),
               backIm = std::sin(omega * static_cast<double>(window));
  double sumRe = 0, sumIm = 0, turnRe = 1, turnIm = 0;  // turn = exp(-j omega m)
  const double scale = 2.0 / static_cast<double>(window);
  double power = 0, previous = 0;
  size_t sinceLevel = 0;
  int state = 0;
  double candidate = kNaN;
  for (size_t m = 0; m < n; ++m) {
    power += at(m) * at(m);
    if (m % 1024 == 0) {
      turnRe = std::cos(omega * static_cast<double>(m));
      turnIm = -std::sin(omega * static_cast<double>(m));
    }
    sumRe += at(m) * turnRe;
    sumIm += at(m) * turnIm;
    if (m >= win) {
      // exp(-j omega (m - N)) = turn * exp(j omega N)
      sumRe -= at(m - win) * (turnRe * backRe - turnIm * backIm);
      sumIm -= at(m - win) * (turnRe * backIm + turnIm * backRe);
    }
    if (m % 16384 == 16383 && m >= win) {
      sumRe = sumIm = 0;
      for (size_t k = m + 1 - win; k <= m; ++k) {
        sumRe += at(k) * std::cos(omega * static_cast<double>(k));
        sumIm -= at(k) * std::sin(omega * static_cast<double>(k));
      }
    }
    if (m + 1 >= win) {
      const double y = scale * (sumRe * turnRe + sumIm * turnIm);  // Re(sum * conj(turn))
      const double squared = scale * scale * (sumRe * sumRe + sumIm * sumIm);
      if (sinceLevel-- == 0) {
        levels.push_back(std::sqrt(squared));
        sinceLevel = win - 1;
      }
      if (m >= win && (previous < 0) != (y < 0) && previous != y)
        candidate = startMs + stepMs * (static_cast<double>(m - 1) + previous / (previous - y));
      // Beyond a quarter of the amplitude either way: y^2 > amplitude^2 / 16.
      const int now = y * y > 0.0625 * squared ? (y > 0 ? 1 : -1) : 0;
      if (now != 0) {
        if (state == -now && std::isfinite(candidate))
          found.push_back({candidate, std::sqrt(squared)});
        state = now;
        candidate = kNaN;
      }
      previous = y;
    }
    const double nextRe = turnRe * stepRe - turnIm * stepIm;
    turnIm = turnRe * stepIm + turnIm * stepRe;
    turnRe = nextRe;
  }
  // The usual amplitude of the signal when it lives: a line that is dead for most of the
  // record (a current after the breaker opened) still has its live stretches measured.
  double typical = 0;
  if (!levels.empty()) {
    auto high = levels.begin() + static_cast<long>(levels.size() * 9 / 10);
    std::nth_element(levels.begin(), high, levels.end());
    typical = *high;
  }
  const double rms = std::sqrt(power / static_cast<double>(n));
  if (!(typical > 1e-6 * rms) || !(typical > 0)) return out;
  for (const Candidate& c : found)
    if (c.amplitude >= 0.05 * typical) out.push_back(c.timeMs);
  return out;
}

std::vector<std::vector<double>> RecordCrossings(const Waveforms& waveforms, double nominalHz) {
  for (Role first : {Role::VA, Role::IA}) {
    std::vector<std::vector<double>> list;
    for (int p = 0; p < 3; ++p) {
      const Role role = static_cast<Role>(static_cast<int>(first) + p);
      if (!waveforms.Has(role)) continue;
      std::vector<double> c =
          ZeroCrossings(waveforms[role], waveforms.startMs, waveforms.stepMs, nominalHz);
      if (c.size() >= 4) list.push_back(std::move(c));
    }
    if (!list.empty()) return list;
  }
  return {};
}

double MeanFrequency(const std::vector<std::vector<double>>& crossings,
                     const std::vector<Span>& windows) {
  const double half = HalfPeriod(crossings);
  if (!(half > 0)) return kNaN;
  double sxy = 0, sxx = 0;
  size_t points = 0;
  for (const auto& c : crossings) {
    for (const Span& w : windows) {
      // One line per stretch of crossings without a gap; k counts half periods.
      std::vector<std::pair<double, double>> group;  // (k, t)
      auto flush = [&] {
        if (group.size() >= 3) {
          double mk = 0, mt = 0;
          for (auto [k, t] : group) mk += k, mt += t;
          mk /= static_cast<double>(group.size());
          mt /= static_cast<double>(group.size());
          for (auto [k, t] : group) {
            sxy += (k - mk) * (t - mt);
            sxx += (k - mk) * (k - mk);
          }
          points += group.size();
        }
        group.clear();
      };
      // A crossing carries the cycle before it (the filter's memory): it belongs to a window
      // only when that cycle does.
      double k = 0, last = kNaN;
      for (double t : c) {
        if (t < w.fromMs + 2 * half || t > w.toMs) continue;
        if (std::isfinite(last)) {
          const double steps = std::round((t - last) / half);
          if (steps < 1) continue;
          if (steps > 4) flush();
          k += steps;
        }
        group.push_back({k, t});
        last = t;
      }
      flush();
    }
  }
  if (points < 4 || !(sxx > 0)) return kNaN;
  const double halfPeriod = sxy / sxx;
  return halfPeriod > 0 ? 1000.0 / (2 * halfPeriod) : kNaN;
}

std::vector<FrequencyPoint> FrequencyTrack(const std::vector<std::vector<double>>& crossings) {
  std::vector<FrequencyPoint> raw, out;
  const double half = HalfPeriod(crossings);
  if (!(half > 0)) return out;
  for (const auto& c : crossings)
    for (size_t i = 0; i + 2 < c.size(); ++i) {
      const double period = c[i + 2] - c[i];
      if (std::round(period / half) != 2 || std::round((c[i + 1] - c[i]) / half) != 1) continue;
      // The filter's memory of one cycle delays what a crossing tells by half a cycle.
      raw.push_back({0.5 * (c[i] + c[i + 2]) - half, 1000.0 / period});
    }
  std::sort(raw.begin(), raw.end(),
            [](const FrequencyPoint& a, const FrequencyPoint& b) { return a.timeMs < b.timeMs; });
  // A moving mean over one cycle, by two pointers.
  size_t lo = 0, hi = 0;
  double sum = 0;
  for (const FrequencyPoint& p : raw) {
    while (hi < raw.size() && raw[hi].timeMs <= p.timeMs + half) sum += raw[hi++].hz;
    while (raw[lo].timeMs < p.timeMs - half) sum -= raw[lo++].hz;
    out.push_back({p.timeMs, sum / static_cast<double>(hi - lo)});
  }
  return out;
}

double UsedFrequency(double stated, double measured, bool nominalOnly) {
  const bool statedOk = std::isfinite(stated) && stated > 0;
  const bool measuredOk = std::isfinite(measured) && measured > 0;
  if (!statedOk) return measuredOk ? measured : 50.0;
  if (nominalOnly || !measuredOk) return stated;
  return std::abs(measured - stated) > 0.02 * stated ? measured : stated;
}

}  // namespace tavlon::analysis
