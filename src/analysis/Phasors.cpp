/*
 * Turns sampled channels into RMS phasors in two ways: a running discrete Fourier sum at every
 * grid sample, and a least-squares sine fit with an optional constant and decaying exponential
 * over a chosen span. PhasorSet runs SlidingPhasors once for each channel present, on a whole
 * number of samples per cycle, and refers every phasor to the grid's start so that Instant can
 * turn one back into a sample value. FitSine tries candidate time constants through Solve and
 * LeastSquares and keeps the best of all of them.
 */
#include "analysis/Phasors.h"

#include <algorithm>
#include <cmath>

namespace tavlon::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.4142135623730951;
const Phasor kA = std::polar(1.0, 2 * kPi / 3);

// Least squares by modified Gram-Schmidt: a column that adds nothing new (a decay so slow it
// is a constant, say) is dropped instead of making the system singular. Returns the sum of
// squared residuals and fills coef (0 for dropped columns).
double LeastSquares(std::vector<std::vector<double>>& cols, const double* x, size_t n,
                    std::vector<double>& coef) {
  const size_t k = cols.size();
  // r is the upper-triangular factor: r[i][j] is column j's projection on orthonormal column i,
  // and r[j][j] the length left after those projections are removed; cols is overwritten with the
  // orthonormal columns.
  std::vector<std::vector<double>> r(k, std::vector<double>(k, 0.0));
  std::vector<bool> kept(k, false);
  // res starts as the data and loses its part along each column as that column is orthonormalised,
  // so it ends as the residual while rhs collects the projections.
  std::vector<double> rhs(k, 0.0), res(x, x + n);
  for (size_t j = 0; j < k; ++j) {
    std::vector<double>& q = cols[j];
    double norm0 = 0;
    for (double v : q) norm0 += v * v;
    for (size_t i = 0; i < j; ++i) {
      if (!kept[i]) continue;
      double dot = 0;
      for (size_t m = 0; m < n; ++m) dot += cols[i][m] * q[m];
      r[i][j] = dot;
      for (size_t m = 0; m < n; ++m) q[m] -= dot * cols[i][m];
    }
    double norm = 0;
    for (double v : q) norm += v * v;
    // A column keeps less than 1e-14 of its squared norm, or about 1e-7 of its length, once the
    // earlier columns are removed: it is dropped. The second test also drops an all-zero column
    // and a NaN norm, and later columns are not projected on a dropped one.
    if (!(norm > 1e-14 * norm0) || !(norm > 0)) continue;
    norm = std::sqrt(norm);
    for (double& v : q) v /= norm;
    r[j][j] = norm;
    kept[j] = true;
    double dot = 0;
    for (size_t m = 0; m < n; ++m) dot += q[m] * res[m];
    rhs[j] = dot;
    for (size_t m = 0; m < n; ++m) res[m] -= dot * q[m];
  }
  coef.assign(k, 0.0);
  for (size_t j = k; j-- > 0;) {
    if (!kept[j]) continue;
    double v = rhs[j];
    for (size_t i = j + 1; i < k; ++i)
      if (kept[i]) v -= r[j][i] * coef[i];
    coef[j] = v / r[j][j];
  }
  double sse = 0;
  for (double v : res) sse += v * v;
  return sse;
}

struct Trial {
  double sse = std::numeric_limits<double>::infinity();
  std::vector<double> coef;
};

// The sine columns do not depend on the time constant: they are made once per fit.
Trial Solve(const std::vector<double>& cosine, const std::vector<double>& sine, const double* t,
            const double* x, size_t n, double tau, const FitModel& model) {
  std::vector<std::vector<double>> cols{cosine, sine};
  if (model.constant) cols.emplace_back(n, 1.0);
  // An infinite time constant is a constant offset.
  if (model.decay) {
    cols.emplace_back(n, 1.0);
    // The exponential is 1 at the first sample, so its coefficient is the offset there; with a
    // constant column too, the infinite case is a second column of ones, which LeastSquares drops.
    if (std::isfinite(tau))
      for (size_t m = 0; m < n; ++m) cols.back()[m] = std::exp(-(t[m] - t[0]) / tau);
  }
  Trial trial;
  trial.sse = LeastSquares(cols, x, n, trial.coef);
  return trial;
}

}  // namespace

Sequence ToSequence(Phasor a, Phasor b, Phasor c) {
  const Phasor a2 = kA * kA;
  return {(a + b + c) / 3.0, (a + kA * b + a2 * c) / 3.0, (a + a2 * b + kA * c) / 3.0};
}

std::vector<std::complex<float>> SlidingPhasors(const std::vector<double>& x, int perCycle,
                                                int window) {
  const size_t n = x.size();
  std::vector<std::complex<float>> out(n);
  if (perCycle < 2 || window < 2 || n < static_cast<size_t>(window)) return out;
  const size_t w = static_cast<size_t>(window), p = static_cast<size_t>(perCycle);
  // A half-cycle window holds half the energy: twice the scale gives the same RMS.
  const double scale = kSqrt2 / static_cast<double>(window);
  std::vector<double> cosine(p), sine(p);
  for (size_t k = 0; k < p; ++k) {
    // The angle follows the absolute sample index, not the window's position, so a steady
    // fundamental gives a constant phasor referred to sample 0: with perCycle 80, samples 80..159
    // use the same factors as 0..79.
    const double angle = -2 * kPi * static_cast<double>(k) / static_cast<double>(p);
    cosine[k] = scale * std::cos(angle);
    sine[k] = scale * std::sin(angle);
  }
  // Plain real arithmetic and wrapping counters: this loop is most of the analysis' time.
  double re = 0, im = 0;
  size_t newest = 0, oldest = 0;  // m % p and (m - w) % p
  for (size_t m = 0; m < n; ++m) {
    // Every 4096 samples the sum is rebuilt from the window's w - 1 older samples; the newest is
    // added below, as on every other step.
    if (m >= w && m % 4096 == 0) {
      re = im = 0;
      size_t k = (m + 1 - w) % p;
      for (size_t i = m + 1 - w; i < m; ++i) {
        re += x[i] * cosine[k];
        im += x[i] * sine[k];
        if (++k == p) k = 0;
      }
    } else if (m >= w) {
      re -= x[m - w] * cosine[oldest];
      im -= x[m - w] * sine[oldest];
    }
    // oldest advances only once the window is full and after its sample was subtracted, so at the
    // next step it equals that step's (m - w) % p.
    if (m >= w && ++oldest == p) oldest = 0;
    re += x[m] * cosine[newest];
    im += x[m] * sine[newest];
    if (++newest == p) newest = 0;
    if (m + 1 >= w) out[m] = {static_cast<float>(re), static_cast<float>(im)};
  }
  std::fill(out.begin(), out.begin() + static_cast<long>(w - 1), out[w - 1]);
  return out;
}

PhasorSet::PhasorSet(const Waveforms& waveforms, double frequency, bool halfCycle) {
  stepMs_ = waveforms.stepMs;
  startMs_ = waveforms.startMs;
  count_ = waveforms.count;
  // 50 Hz at a 0.3 ms step gives 66.7, rounded to 67 samples per cycle, and frequency_ becomes
  // 1000 / (67 * 0.3) = 49.75 Hz, the frequency the grid resolves exactly.
  perCycle_ = static_cast<int>(std::lround(1000.0 / (frequency * stepMs_)));
  if (perCycle_ < 2) perCycle_ = 2;
  window_ = halfCycle ? std::max(2, perCycle_ / 2) : perCycle_;
  frequency_ = 1000.0 / (perCycle_ * stepMs_);
  for (int r = 0; r < kAnalogRoleCount; ++r)
    if (waveforms.values[r]) values_[r] = SlidingPhasors(*waveforms.values[r], perCycle_, window_);
}

size_t PhasorSet::IndexAtOrBefore(double tMs) const {
  if (count_ == 0) return 0;
  // The 1e-9 keeps a time that lies on a sample but divides to just under its index from falling
  // to the sample before.
  const double k = std::floor((tMs - startMs_) / stepMs_ + 1e-9);
  if (k < 0) return 0;
  return std::min(count_ - 1, static_cast<size_t>(k));
}

double PhasorSet::Instant(Phasor p, double tMs) const {
  const double angle = 2 * kPi * frequency_ * (tMs - startMs_) / 1000.0;
  return kSqrt2 * (p * std::polar(1.0, angle)).real();
}

SineFit FitSine(const double* t, const double* x, size_t n, double frequency, double t0,
                const FitModel& model) {
  SineFit fit;
  const size_t unknowns = 2 + (model.decay ? 1 : 0) + (model.constant ? 1 : 0);
  // At least one sample more than unknowns leaves a residual; a zero, negative or NaN frequency
  // returns the unfitted result.
  if (n < unknowns + 1 || !(frequency > 0)) return fit;
  const double omega = 2 * kPi * frequency / 1000.0;
  std::vector<double> cosine(n), sine(n);
  for (size_t m = 0; m < n; ++m) {
    cosine[m] = std::cos(omega * (t[m] - t0));
    sine[m] = std::sin(omega * (t[m] - t0));
  }
  Trial best;
  double bestTau = std::numeric_limits<double>::infinity();
  auto tryTau = [&](double tau) {
    Trial trial = Solve(cosine, sine, t, x, n, tau, model);
    if (trial.sse < best.sse) {
      best = std::move(trial);
      bestTau = tau;
    }
    return trial.sse;
  };
  tryTau(std::numeric_limits<double>::infinity());
  if (model.decay) {
    if (!model.taus.empty()) {
      for (double tau : model.taus) tryTau(tau);
    } else {
      // A log grid of ratio sqrt(2), then golden sections around the best point.
      std::vector<double> grid;
      // 27 points: 0.3 ms times powers of sqrt(2), up to about 2458 ms.
      for (double tau = 0.3; tau < 3000; tau *= kSqrt2) grid.push_back(tau);
      std::vector<double> sse;
      for (double tau : grid) sse.push_back(tryTau(tau));
      const size_t i = static_cast<size_t>(std::min_element(sse.begin(), sse.end()) - sse.begin());
      // The golden-section search runs on log tau inside the grid neighbours of the best point, or
      // the edge pair at either end, for at most 24 steps or until the bracket is under 1e-4 wide.
      double lo = std::log(grid[i > 0 ? i - 1 : 0]),
             hi = std::log(grid[std::min(i + 1, grid.size() - 1)]);
      const double g = (std::sqrt(5.0) - 1) / 2;
      double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
      double fa = tryTau(std::exp(a)), fb = tryTau(std::exp(b));
      for (int it = 0; it < 24 && hi - lo > 1e-4; ++it) {
        if (fa < fb) {
          hi = b, b = a, fb = fa;
          a = hi - g * (hi - lo);
          fa = tryTau(std::exp(a));
        } else {
          lo = a, a = b, fa = fb;
          b = lo + g * (hi - lo);
          fb = tryTau(std::exp(b));
        }
      }
    }
  }
  if (!std::isfinite(best.sse)) return fit;
  fit.ok = true;
  // a cos + b sin equals the real part of (a - jb) e^{jw(t - t0)}, so a - jb is the peak phasor;
  // dividing by sqrt(2) makes it RMS.
  fit.phasor = Phasor(best.coef[0], -best.coef[1]) / kSqrt2;
  size_t next = 2;
  if (model.constant) fit.constant = best.coef[next++];
  if (model.decay) {
    // With the best tau infinite, the decay column was all ones, so its coefficient is added to
    // the constant; it is 0 when a constant column made it redundant.
    if (std::isfinite(bestTau))
      fit.offset = best.coef[next];
    else
      fit.constant += best.coef[next];
  }
  fit.tauMs = bestTau;
  fit.residual = std::sqrt(best.sse / static_cast<double>(n));
  return fit;
}

}  // namespace tavlon::analysis
