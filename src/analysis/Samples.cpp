/*
 * Reads the analog role channels into one time base and serves interpolated values from them.
 * ReadSamples checks that the stamps are finite and strictly increasing, and replaces them with
 * even spacing when they are not. It then reads each role's channel and bridges its invalid
 * samples. ValueAt and Resample share Locate, which finds the bracketing interval from a hint, and
 * Weights, which gives 1, 2 or 4 coefficients and the index of the first sample they apply to.
 */
#include "analysis/Samples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlon::analysis {

namespace {

// Lagrange weights of the cubic through times[j-1..j+2] at t; near the ends or across an
// uneven stretch (a gap in the time stamps) the straight line through times[j], times[j+1].
int Weights(const std::vector<double>& times, size_t j, double t, double w[4], size_t& first) {
  const size_t n = times.size();
  // Locate returns n-1 for times at or past the last stamp, so the last sample is held there; a
  // single sample also lands here.
  if (j + 1 >= n) {
    first = j;
    w[0] = 1;
    return 1;
  }
  if (j >= 1 && j + 2 < n) {
    const double h0 = times[j] - times[j - 1], h1 = times[j + 1] - times[j],
                 h2 = times[j + 2] - times[j + 1];
    const double lo = std::min({h0, h1, h2}), hi = std::max({h0, h1, h2});
    // Steps whose ratio exceeds 4 fall back to a line, e.g. steps 1, 1, 5 ms give hi 5 > 4, so a
    // cubic does not overshoot across a gap.
    if (hi <= 4 * lo) {
      first = j - 1;
      const double* x = &times[j - 1];
      // These are Lagrange basis values and they sum to 1; at t = x[1] they are 0, 1, 0, 0.
      for (int k = 0; k < 4; ++k) {
        double v = 1;
        for (int m = 0; m < 4; ++m)
          if (m != k) v *= (t - x[m]) / (x[k] - x[m]);
        w[k] = v;
      }
      return 4;
    }
  }
  first = j;
  // The clamp holds the first value for t before times[0], where Locate returns 0, rather than
  // extrapolating.
  const double f = std::clamp((t - times[j]) / (times[j + 1] - times[j]), 0.0, 1.0);
  w[0] = 1 - f;
  w[1] = f;
  return 2;
}

// The index j with times[j] <= t < times[j+1], clamped to the ends, searched from hint.
size_t Locate(const std::vector<double>& times, double t, size_t hint) {
  const size_t n = times.size();
  if (n < 2 || t <= times[0]) return 0;
  if (t >= times[n - 1]) return n - 1;
  // The hint interval and the one after it are tried before a binary search, so steadily
  // increasing t costs constant time.
  size_t j = std::min(hint, n - 2);
  if (times[j] <= t && t < times[j + 1]) return j;
  if (times[j + 1] <= t && j + 2 < n && t < times[j + 2]) return j + 1;
  // upper_bound finds the first stamp greater than t, so the one before it satisfies times[j] <=
  // t.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  return static_cast<size_t>(it - times.begin()) - 1;
}

// Replaces invalid and non-finite samples by straight lines between valid neighbours.
// Returns the number of samples bridged, or -1 when none is valid.
long Bridge(std::vector<double>& v, const std::vector<uint8_t>& valid) {
  const size_t n = v.size();
  auto good = [&](size_t i) { return std::isfinite(v[i]) && (valid.empty() || valid[i] != 0); };
  long bridged = 0;
  size_t last = n;  // the last valid index seen
  for (size_t i = 0; i < n; ++i) {
    if (!good(i)) continue;
    if (last == n) {
      // Leading invalid samples copy the first valid value; they are counted as bridged.
      for (size_t k = 0; k < i; ++k) v[k] = v[i];
      bridged += static_cast<long>(i);
    } else if (i > last + 1) {
      // With v[2]=1 valid and v[5]=4 valid, samples 3 and 4 become 2 and 3.
      for (size_t k = last + 1; k < i; ++k)
        v[k] = v[last] +
               (v[i] - v[last]) * static_cast<double>(k - last) / static_cast<double>(i - last);
      bridged += static_cast<long>(i - last - 1);
    }
    last = i;
  }
  if (last == n) return -1;
  // Trailing invalid samples hold the last valid value.
  for (size_t k = last + 1; k < n; ++k) v[k] = v[last];
  bridged += static_cast<long>(n - last - 1);
  return bridged;
}

}  // namespace

double TypicalStep(const std::vector<double>& timesMs) {
  // Some hundred thousand steps tell the usual one as well as all of them.
  const size_t stride = std::max<size_t>(1, timesMs.size() / 100000);
  std::vector<double> steps;
  steps.reserve(timesMs.size() / stride + 1);
  for (size_t i = 1; i < timesMs.size(); i += stride) {
    const double d = timesMs[i] - timesMs[i - 1];
    if (std::isfinite(d) && d > 0) steps.push_back(d);
  }
  if (steps.empty()) return 0;
  // For an even count, nth_element here yields the upper of the two middle values.
  auto mid = steps.begin() + static_cast<long>(steps.size() / 2);
  std::nth_element(steps.begin(), mid, steps.end());
  return *mid;
}

Samples ReadSamples(const RecordInput& record, const Roles& roles,
                    std::vector<std::string>& notes) {
  Samples s;
  const size_t n = record.timesMs.size();
  s.timesMs = record.timesMs;
  bool increasing = true;
  for (size_t i = 0; i < n && increasing; ++i)
    increasing = std::isfinite(s.timesMs[i]) && (i == 0 || s.timesMs[i] > s.timesMs[i - 1]);
  double step = TypicalStep(s.timesMs);
  // Times that span far more than their samples at the usual step (a stamp far off the rest)
  // would ask for a grid of billions of samples: they are repaired like times out of order.
  const bool stretched =
      increasing && n >= 2 && step > 0 &&
      (s.timesMs[n - 1] - s.timesMs[0]) / step > 4.0 * static_cast<double>(n) + 1000;
  if (stretched)
    notes.push_back(
        "the sample times leave gaps far longer than the record: the samples are "
        "taken as evenly spaced");
  if (!increasing || stretched) {
    // The step is zero when no difference is positive, as with times that only decrease.
    if (!(step > 0)) {
      // Times that run backwards still tell the step.
      std::vector<double> flipped(s.timesMs.rbegin(), s.timesMs.rend());
      step = TypicalStep(flipped);
    }
    if (!(step > 0)) {
      notes.push_back("the sample times give no time base");
      s.timesMs.clear();
      return s;
    }
    // Start is finite whenever a step was found, because a step needs two finite stamps.
    double start = std::numeric_limits<double>::infinity();
    for (double t : s.timesMs)
      if (std::isfinite(t)) start = std::min(start, t);
    for (size_t i = 0; i < n; ++i) s.timesMs[i] = start + static_cast<double>(i) * step;
    if (!stretched)
      notes.push_back(
          "the sample times are not increasing: the samples are taken as evenly "
          "spaced at " +
          std::to_string(1000.0 / step) + " Hz");
  }
  if (n >= 2) {
    // The end-to-end mean step is kept only if every stamp lies within 1 % of a step of that line;
    // otherwise the median step is used.
    s.stepMs = (s.timesMs[n - 1] - s.timesMs[0]) / static_cast<double>(n - 1);
    double worst = 0;
    for (size_t i = 0; i < n; ++i)
      worst = std::max(worst,
                       std::abs(s.timesMs[i] - (s.timesMs[0] + static_cast<double>(i) * s.stepMs)));
    s.uniform = worst <= 0.01 * s.stepMs;
    if (!s.uniform) s.stepMs = step;
  }

  for (int r = 0; r < kAnalogRoleCount; ++r) {
    if (!roles.channel[r]) continue;
    const int c = *roles.channel[r];
    // A role index outside the record is skipped without a note.
    if (c < 0 || static_cast<size_t>(c) >= record.analog.size()) continue;
    const AnalogInput& a = record.analog[c];
    const std::string label = std::string(RoleName(static_cast<Role>(r))) + " (" + a.name + ")";
    if (!a.read) {
      notes.push_back(label + " cannot be read");
      continue;
    }
    auto values = std::make_shared<std::vector<double>>();
    std::vector<uint8_t> valid;
    try {
      a.read(*values, valid);
    } catch (const std::exception& e) {
      notes.push_back(label + " could not be read: " + e.what());
      continue;
    } catch (...) {
      notes.push_back(label + " could not be read");
      continue;
    }
    if (values->size() != n) {
      notes.push_back(label + " has " + std::to_string(values->size()) + " samples for " +
                      std::to_string(n) + " times");
      // The padding is NaN, so Bridge treats it as invalid and fills it from neighbours.
      values->resize(n, std::nan(""));
    }
    // Flags added by the resize are 0, marking the padded samples invalid.
    if (!valid.empty() && valid.size() != n) valid.resize(n, 0);
    const long bridged = Bridge(*values, valid);
    if (bridged < 0) {
      notes.push_back(label + " holds no valid sample and is left out");
      continue;
    }
    if (bridged > 0)
      notes.push_back(label + ": " + std::to_string(bridged) +
                      " invalid samples bridged by straight lines");
    s.values[r] = std::move(values);
  }
  return s;
}

double ValueAt(const std::vector<double>& times, const std::vector<double>& values, double t,
               size_t& hint) {
  if (times.empty()) return 0;
  const size_t j = Locate(times, t, hint);
  hint = j;
  double w[4];
  size_t first;
  const int k = Weights(times, j, t, w, first);
  double v = 0;
  for (int i = 0; i < k; ++i) v += w[i] * values[first + i];
  return v;
}

Waveforms Resample(const Samples& samples, double startMs, double stepMs, size_t count) {
  Waveforms w;
  w.startMs = startMs;
  w.stepMs = stepMs;
  w.count = count;
  const size_t n = samples.size();
  // Shared only when the start matches to a tiny tolerance and the step error, summed over all n
  // samples, stays under 1 % of a step.
  const bool same = samples.uniform && n == count && n > 0 &&
                    std::abs(samples.timesMs[0] - startMs) <= 1e-9 * stepMs + 1e-12 &&
                    std::abs(samples.stepMs - stepMs) * static_cast<double>(n) <= 0.01 * stepMs;
  if (same) {
    w.values = samples.values;
    return w;
  }
  std::array<std::shared_ptr<std::vector<double>>, kAnalogRoleCount> out;
  for (int r = 0; r < kAnalogRoleCount; ++r)
    if (samples.values[r]) out[r] = std::make_shared<std::vector<double>>(count);
  // The weights depend on the times only: one search and one set of weights for every trace.
  size_t hint = 0;
  // The hint carries over between grid points because grid times increase.
  for (size_t i = 0; i < count; ++i) {
    const double t = startMs + static_cast<double>(i) * stepMs;
    const size_t j = Locate(samples.timesMs, t, hint);
    hint = j;
    double wt[4];
    size_t first;
    const int k = Weights(samples.timesMs, j, t, wt, first);
    for (int r = 0; r < kAnalogRoleCount; ++r) {
      if (!out[r]) continue;
      const std::vector<double>& x = *samples.values[r];
      double v = 0;
      for (int m = 0; m < k; ++m) v += wt[m] * x[first + m];
      (*out[r])[i] = v;
    }
  }
  for (int r = 0; r < kAnalogRoleCount; ++r) w.values[r] = std::move(out[r]);
  return w;
}

}  // namespace tavlon::analysis
