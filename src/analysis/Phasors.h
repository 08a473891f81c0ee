// Sliding one-cycle (or half-cycle) phasors of the role channels, computed once per record and
// shared by detection, typing and the per-event numbers; symmetrical components; and the
// least-squares fit of a sine with a decaying offset that measures a fault current.
#pragma once

#include <array>
#include <complex>
#include <limits>
#include <vector>

#include "analysis/Samples.h"

namespace tavlon::analysis {

// An RMS phasor against a reference time t0: the signal is sqrt(2) |X| cos(w (t - t0) + arg X).
using Phasor = std::complex<double>;

struct Sequence {
  Phasor zero, positive, negative;
};
// With a = 1 at 120 degrees: I0 = (A + B + C)/3, I1 = (A + aB + a^2 C)/3, I2 = (A + a^2 B + aC)/3.
Sequence ToSequence(Phasor a, Phasor b, Phasor c);

// The recursive discrete Fourier transform over the last `window` samples of a signal with
// perCycle samples per cycle (window = perCycle, or perCycle / 2 for half a cycle): value n
// covers samples n - window + 1 .. n. Each value adds the newest sample and drops the oldest,
// and an exact sum every few thousand samples keeps rounding from drifting. Values before the
// first full window repeat the first full one.
std::vector<std::complex<float>> SlidingPhasors(const std::vector<double>& x, int perCycle,
                                                int window);

class PhasorSet {
 public:
  PhasorSet() = default;
  // The grid's step must hold a whole number of samples per cycle of `frequency` (the caller
  // resamples to make it so); the phasors are then still at that frequency.
  PhasorSet(const Waveforms& waveforms, double frequency, bool halfCycle);

  bool Has(Role role) const { return !values_[static_cast<int>(role)].empty(); }
  Phasor At(Role role, size_t n) const { return Phasor(values_[static_cast<int>(role)][n]); }
  size_t size() const { return count_; }
  int perCycle() const { return perCycle_; }
  int window() const { return window_; }
  double frequency() const { return frequency_; }  // of the grid: 1000 / (perCycle * step)
  double startMs() const { return startMs_; }
  double stepMs() const { return stepMs_; }
  double TimeOf(size_t n) const { return startMs_ + static_cast<double>(n) * stepMs_; }
  // The last index at or before a time, clamped to the grid.
  size_t IndexAtOrBefore(double tMs) const;
  // The instantaneous value of a phasor of this set at a time.
  double Instant(Phasor p, double tMs) const;

 private:
  std::array<std::vector<std::complex<float>>, kAnalogRoleCount> values_;
  size_t count_ = 0;
  int perCycle_ = 0, window_ = 0;
  double frequency_ = 0, startMs_ = 0, stepMs_ = 1;
};

// The least-squares fit a cos(w(t - t0)) + b sin(w(t - t0)) [+ c exp(-(t - tStart)/tau)]
// [+ d] over samples (t, x). The decay's time constant is searched over 0.3 ms .. 3 s on a
// log scale and refined, so a fault current's DC offset is removed whatever the X/R ratio.
struct SineFit {
  bool ok = false;
  Phasor phasor;      // RMS, against t0
  double offset = 0;  // the decaying term at the first sample
  double tauMs = std::numeric_limits<double>::infinity();
  double constant = 0;
  double residual = 0;  // RMS of what the model leaves
};
struct FitModel {
  bool decay = true;
  bool constant = false;
  // Time constants to try; empty: the full search. A short list makes repeated fits cheap.
  std::vector<double> taus;
};
SineFit FitSine(const double* tMs, const double* x, size_t n, double frequency, double t0Ms,
                const FitModel& model);

}  // namespace tavlon::analysis
