#include "analysis/Events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavlon::analysis {

namespace {

// A phase current whose one-cycle RMS passes 1.5 times its level before is a fault, provided
// the rise also stands clear of the level's own wander (six standard deviations).
constexpr double kRise = 1.5;
constexpr double kWander = 6.0;
// The residual must pass a tenth of the largest prefault phase current as well: unbalanced
// load alone does not make a fault.
constexpr double kResidualShare = 0.1;
// The first faulted sample: one of the signals departs from its own value one cycle earlier
// by this many standard deviations of that difference before the event.
constexpr double kJump = 8.0;
// Disturbances shorter than this many cycles are switching transients, not faults.
constexpr double kShortest = 1.5;

std::string Ms(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f ms", t);
  return buf;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  auto mid = v.begin() + static_cast<long>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

struct Level {
  double typical = 0;  // median one-cycle RMS
  double wander = 0;   // its standard deviation
};

// How a phase current ended: the time it stopped (or went back to load) and whether the
// pole opened (nothing flows afterwards).
struct Ending {
  double timeMs = kNone;
  bool interrupted = false;
};

struct Stage {
  double startMs;
  FaultType type;
};

class Finder {
 public:
  Finder(const RecordInput& record, const Roles& roles, const Samples& samples,
         const PhasorSet& phasors, double measuredHz, std::vector<std::string>& notes)
      : record_(record), roles_(roles), s_(samples), ph_(phasors), notes_(notes) {
    n_ = ph_.perCycle();
    w_ = ph_.window();
    periodMs_ = 1000.0 / ph_.frequency();
    // The system's own frequency for one cycle back and for fits, when it is known and near.
    signalHz_ = std::isfinite(measuredHz) && std::abs(measuredHz / ph_.frequency() - 1) < 0.2
                    ? measuredHz
                    : ph_.frequency();
    cycleMs_ = 1000.0 / signalHz_;
    rawStep_ = s_.stepMs > 0 ? s_.stepMs : ph_.stepMs();
  }

  std::vector<FaultEvent> Run();

 private:
  double Magnitude(int channel, size_t n) const {
    return channel < 3 ? std::abs(ph_.At(PhaseCurrent(channel), n)) : std::abs(Residual(n));
  }
  Phasor Residual(size_t n) const {
    if (ph_.Has(Role::IN)) return ph_.At(Role::IN, n);
    return ph_.At(Role::IA, n) + ph_.At(Role::IB, n) + ph_.At(Role::IC, n);
  }
  Level LevelOver(int channel, size_t from, size_t to) const;
  void SetThresholds(const std::array<double, 4>& base, const std::array<Level, 4>& level);
  // Squared magnitudes against squared thresholds: this runs for every sample.
  bool Active(size_t n) const {
    for (int c = 0; c < 4; ++c)
      if (std::norm(c < 3 ? ph_.At(PhaseCurrent(c), n) : Residual(n)) > squared_[c]) return true;
    return false;
  }

  size_t RawAtOrAfter(double t) const {
    return static_cast<size_t>(std::lower_bound(s_.timesMs.begin(), s_.timesMs.end(), t) -
                               s_.timesMs.begin());
  }
  size_t GridAtOrAfter(double t) const {
    const size_t n = ph_.IndexAtOrBefore(t);
    return ph_.TimeOf(n) < t - 1e-9 ? std::min(n + 1, ph_.size() - 1) : n;
  }
  // The signal minus itself one cycle earlier, at raw sample i.
  double Change(Role role, size_t i, size_t& hint) const {
    const std::vector<double>& x = s_[role];
    return x[i] - ValueAt(s_.timesMs, x, s_.timesMs[i] - cycleMs_, hint);
  }
  Phasor Prefault(Role role, double tMs) const;

  double RefineInception(size_t detected, double earliestMs);
  double FallTime(size_t detected, size_t quiet) const;
  Ending PhaseEnding(int phase, size_t quiet, double inceptionMs) const;
  FaultType TypeAt(double inceptionMs, double untilMs, bool& fromVoltages);
  FaultType TypeFromPhasors(size_t n, double referenceMs, const std::array<Phasor, 4>& pre) const;
  void Measure(FaultEvent& e, double startMs, double endMs, double firstOpenMs, bool last);
  void Digital(FaultEvent& e, double endMs) const;

  const RecordInput& record_;
  const Roles& roles_;
  const Samples& s_;
  const PhasorSet& ph_;
  std::vector<std::string>& notes_;
  int n_ = 0, w_ = 0;
  double periodMs_ = 20, signalHz_ = 50, cycleMs_ = 20, rawStep_ = 1;
  std::array<double, 4> threshold_{}, squared_{};
  // What noise alone makes of a one-cycle RMS: a dead channel's threshold.
  std::array<double, 4> floor_{};
  std::array<double, kAnalogRoleCount> noise_{};  // of the one-cycle change, per role
  std::array<double, 3> prefault_{};              // phase current levels before the event
};

Level Finder::LevelOver(int channel, size_t from, size_t to) const {
  std::vector<double> v;
  double sum = 0, sum2 = 0;
  for (size_t n = from; n <= to && n < ph_.size(); ++n) {
    const double m = Magnitude(channel, n);
    v.push_back(m);
    sum += m;
    sum2 += m * m;
  }
  Level level;
  if (v.empty()) return level;
  level.typical = Median(v);
  const double mean = sum / static_cast<double>(v.size());
  level.wander = std::sqrt(std::max(0.0, sum2 / static_cast<double>(v.size()) - mean * mean));
  return level;
}

void Finder::SetThresholds(const std::array<double, 4>& base, const std::array<Level, 4>& level) {
  const double largest = std::max({base[0], base[1], base[2]});
  for (int c = 0; c < 4; ++c) {
    double t = std::max({kRise * base[c], level[c].typical + kWander * level[c].wander, floor_[c]});
    if (c == 3) t = std::max(t, kResidualShare * largest);
    // A dead channel still needs a rise that means something.
    threshold_[c] = std::max(t, 1e-9 * largest + 1e-300);
    squared_[c] = threshold_[c] * threshold_[c];
  }
}

Phasor Finder::Prefault(Role role, double tMs) const {
  if (!ph_.Has(role)) return {kNone, kNone};
  const size_t n = ph_.IndexAtOrBefore(tMs - 0.5 * ph_.stepMs());
  if (n + 1 < static_cast<size_t>(w_) || ph_.TimeOf(n) >= tMs) return {kNone, kNone};
  return ph_.At(role, n);
}

double Finder::RefineInception(size_t detected, double earliestMs) {
  const double td = ph_.TimeOf(detected);
  const double windowMs = w_ * ph_.stepMs();
  const double first = s_.timesMs.front() + cycleMs_ + rawStep_;
  const double from = std::max({td - windowMs - 0.25 * periodMs_, earliestMs, first});
  const double to = std::min(td + 0.1 * periodMs_, s_.timesMs.back());
  const double fallback = std::max(s_.timesMs.front(), td - 0.5 * windowMs);
  if (!(from < to)) {
    notes_.push_back("too little record before the event at " + Ms(td) +
                     " to find its first sample");
    return fallback;
  }
  std::vector<Role> roles;
  for (int r = 0; r < kAnalogRoleCount; ++r)
    if (s_.Has(static_cast<Role>(r))) roles.push_back(static_cast<Role>(r));

  const size_t iFrom = RawAtOrAfter(from);
  const size_t iTo = std::min(RawAtOrAfter(to), s_.size() - 1);
  const size_t iNoise = RawAtOrAfter(std::max(first, from - 1.5 * periodMs_));
  const size_t iLast = std::min(RawAtOrAfter(to + 0.75 * periodMs_), s_.size() - 1);
  if (iFrom >= iTo) return fallback;

  // The one-cycle change of every signal, scaled by its own noise before the event.
  std::vector<std::vector<double>> change(roles.size());
  std::vector<double> sigma(roles.size(), 0.0);
  const size_t before = ph_.IndexAtOrBefore(from);
  const size_t after = std::min(detected + static_cast<size_t>(n_), ph_.size() - 1);
  for (size_t c = 0; c < roles.size(); ++c) {
    const Role role = roles[c];
    std::vector<double>& d = change[c];
    d.resize(iLast + 1 - iNoise);
    size_t hint = iNoise;
    for (size_t i = iNoise; i <= iLast; ++i) d[i - iNoise] = Change(role, i, hint);
    double sum2 = 0;
    size_t count = 0;
    for (size_t i = iNoise; i < iFrom; ++i, ++count) sum2 += d[i - iNoise] * d[i - iNoise];
    double rise = 0;
    for (size_t n = detected; n <= after; ++n) rise = std::max(rise, std::abs(ph_.At(role, n)));
    const double amplitude =
        1.4142135623730951 * std::max(std::abs(ph_.At(role, before)), 0.1 * rise);
    const double measured = count >= 8 ? std::sqrt(sum2 / static_cast<double>(count)) : 0.0;
    sigma[c] = std::max(measured, 1e-3 * amplitude);
    noise_[static_cast<int>(role)] = sigma[c];
    if (!(sigma[c] > 0))
      sigma[c] = -1;  // a dead signal says nothing
    else
      for (double& v : d) v /= sigma[c];
  }
  auto z = [&](size_t i) {
    double m = 0;
    for (size_t c = 0; c < roles.size(); ++c)
      if (sigma[c] > 0) m = std::max(m, std::abs(change[c][i - iNoise]));
    return m;
  };

  // The first sample well clear of the noise that the next samples confirm.
  size_t k = iTo + 1;
  for (size_t i = iFrom; i <= iTo && k > iTo; ++i) {
    if (z(i) <= kJump) continue;
    const bool confirmed =
        i + 1 > iLast || z(i + 1) > 0.5 * kJump || (i + 2 <= iLast && z(i + 2) > 0.5 * kJump);
    if (confirmed) k = i;
  }
  if (k > iTo) {
    size_t best = iFrom;
    for (size_t i = iFrom; i <= iTo; ++i)
      if (z(i) > z(best)) best = i;
    if (z(best) < 3) return fallback;
    k = best;
  }

  // The change point: before it every change is noise, from it on each signal follows a sine
  // with a decaying offset. Of the candidates in the quarter cycle up to k, the one that
  // leaves the least unexplained is the first faulted sample.
  const size_t back = static_cast<size_t>(std::max(1L, std::lround(0.25 * cycleMs_ / rawStep_)));
  const size_t cFirst = std::max(iFrom, k > back ? k - back : 0);
  const double limit = s_.timesMs[cFirst] + 0.95 * cycleMs_;
  size_t e = std::min(RawAtOrAfter(s_.timesMs[k] + 0.5 * cycleMs_), iLast);
  while (e > k && s_.timesMs[e] >= limit) --e;
  if (e <= k + 3) return s_.timesMs[k];
  // Each signal's decay is searched once, from k on, and then holds for every candidate.
  std::vector<FitModel> models(roles.size());
  for (size_t ch = 0; ch < roles.size(); ++ch) {
    if (sigma[ch] <= 0) continue;
    const double* d = change[ch].data();
    const SineFit fit =
        FitSine(&s_.timesMs[k], d + (k - iNoise), e + 1 - k, signalHz_, s_.timesMs[k], {});
    models[ch].taus = {fit.ok ? fit.tauMs : std::numeric_limits<double>::infinity()};
  }
  std::vector<double> costs;
  for (size_t c = cFirst; c <= k; ++c) {
    double cost = 0;
    for (size_t ch = 0; ch < roles.size(); ++ch) {
      if (sigma[ch] <= 0) continue;
      const double* d = change[ch].data();
      for (size_t i = cFirst; i < c; ++i) cost += d[i - iNoise] * d[i - iNoise];
      const SineFit fit = FitSine(&s_.timesMs[c], d + (c - iNoise), e + 1 - c, signalHz_,
                                  s_.timesMs[c], models[ch]);
      cost += fit.ok ? fit.residual * fit.residual * static_cast<double>(e + 1 - c) : 0.0;
    }
    costs.push_back(cost);
  }
  // A continuous onset (a current, or a voltage whose change starts at zero) adds next to
  // nothing at its first sample, so that sample and the next explain the record equally well.
  // The earliest candidate within one noise variance per signal of the best is taken.
  size_t active = 0;
  for (double v : sigma) active += v > 0;
  const double best = *std::min_element(costs.begin(), costs.end());
  size_t bestAt = k;
  for (size_t c = cFirst; c <= k; ++c)
    if (costs[c - cFirst] <= best + static_cast<double>(active)) {
      bestAt = c;
      break;
    }
  return s_.timesMs[bestAt];
}

// When the disturbance ended, from the phasors: the window slides off it linearly, so the
// magnitude of the last signal to fall crosses its threshold the share (high - threshold) /
// (high - low) of a window after the end.
double Finder::FallTime(size_t detected, size_t quiet) const {
  const size_t w = static_cast<size_t>(w_);
  const size_t before = quiet > detected + w ? quiet - w : detected;
  const size_t after = std::min(quiet + w, ph_.size() - 1);
  double share = 0;
  for (int c = 0; c < 4; ++c) {
    if (Magnitude(c, quiet - 1) <= threshold_[c]) continue;
    const double high = Magnitude(c, before), low = Magnitude(c, after);
    if (high > low) share = std::max(share, (high - threshold_[c]) / (high - low));
  }
  return ph_.TimeOf(quiet) - std::clamp(share, 0.0, 1.0) * w_ * ph_.stepMs();
}

Ending Finder::PhaseEnding(int phase, size_t quiet, double inceptionMs) const {
  Ending end;
  const Role role = PhaseCurrent(phase);
  const std::vector<double>& x = s_[role];
  const double windowMs = w_ * ph_.stepMs();
  const size_t q = std::min(quiet + static_cast<size_t>(n_ / 2 + w_), ph_.size() - 1);
  const double tq = ph_.TimeOf(q);
  const Phasor post = ph_.At(role, q);
  const double from = std::max(inceptionMs, ph_.TimeOf(quiet) - 2 * periodMs_ - windowMs);
  const size_t i0 = RawAtOrAfter(from);
  size_t i1 = RawAtOrAfter(tq);
  if (i1 >= s_.size() || s_.timesMs[i1] > tq) i1 = i1 == 0 ? 0 : i1 - 1;
  if (i0 + 2 >= i1) return end;
  // The noise from the settled stretch: the post window and up to a cycle beyond it.
  const size_t iQuiet = RawAtOrAfter(tq - windowMs);
  size_t iBeyond = std::min(RawAtOrAfter(tq + periodMs_), s_.size() - 1);
  iBeyond = std::max(iBeyond, i1);
  // The current minus what flows afterwards: its settled waveform and its mean, so that a
  // constant offset of the channel does not pass for current.
  std::vector<double> y(iBeyond + 1 - i0);
  double level = 0;
  size_t count = 0;
  for (size_t i = i0; i <= iBeyond; ++i) {
    y[i - i0] = x[i] - ph_.Instant(post, s_.timesMs[i]);
    if (i >= iQuiet) level += y[i - i0], ++count;
  }
  if (count > 0) level /= static_cast<double>(count);
  double sum2 = 0, largest = 0;
  for (size_t i = i0; i <= iBeyond; ++i) {
    y[i - i0] -= level;
    if (i <= i1) largest = std::max(largest, std::abs(y[i - i0]));
    if (i >= iQuiet) sum2 += y[i - i0] * y[i - i0];
  }
  const double sigma = count > 0 ? std::sqrt(sum2 / static_cast<double>(count)) : 0.0;
  if (!(largest > 10 * sigma) || !(largest > 0)) return end;
  const double threshold = std::max(0.05 * largest, 5 * sigma);
  auto sign = [&](size_t i) { return y[i - i0] < 0 ? -1 : 1; };
  // The last sample of the current: above the threshold, with its predecessor on the same side
  // and well above the noise, so that a lone noise spike is not taken for current.
  size_t k = i1;
  while (k > i0 && !(std::abs(y[k - i0]) > threshold && sign(k - 1) == sign(k) &&
                     std::abs(y[k - 1 - i0]) > 0.5 * threshold))
    --k;
  if (k <= i0 || k == i1) return end;
  // The zero of the current's own waveform: a sine with a decaying offset fitted over the cycle
  // up to k and followed past k. Noise on the last samples then moves the zero by little. A
  // current that stops without a zero (chopped, or a model that does not fit) ends at the
  // sample after k.
  const double tk = s_.timesMs[k];
  double t = s_.timesMs[k + 1];
  const size_t f0 = RawAtOrAfter(std::max(from, tk - cycleMs_));
  if (k >= f0 + 6) {
    const SineFit fit =
        FitSine(&s_.timesMs[f0], &y[f0 - i0], k + 1 - f0, signalHz_, tk, FitModel{});
    if (fit.ok) {
      const double omega = 2 * 3.14159265358979323846 * signalHz_ / 1000.0;
      auto model = [&](double tt) {
        return 1.4142135623730951 * (fit.phasor * std::polar(1.0, omega * (tt - tk))).real() +
               fit.constant +
               (std::isfinite(fit.tauMs) ? fit.offset * std::exp(-(tt - s_.timesMs[f0]) / fit.tauMs)
                                         : 0.0);
      };
      // The last sample above the threshold may stand up to a quarter cycle before the zero.
      const double limit = tk + 0.25 * cycleMs_;
      const double dt = std::min(s_.timesMs[k + 1] - tk, 0.01 * cycleMs_) / 8;
      double a = tk, fa = model(a);
      for (double b = tk + dt; b <= limit + 1e-12; b += dt) {
        const double fb = model(b);
        if ((fa < 0) != (fb < 0)) {
          for (int it = 0; it < 40; ++it) {
            const double mid = 0.5 * (a + b), fm = model(mid);
            ((fm < 0) == (fa < 0) ? a : b) = mid;
            if ((fm < 0) == (fa < 0)) fa = fm;
          }
          const double zero = 0.5 * (a + b);
          // The samples up to the zero must follow the model; one that has dropped to nothing
          // while the model has not tells of a current cut off at once.
          bool follows = true;
          for (size_t i = k + 1; i <= iBeyond && s_.timesMs[i] < zero; ++i) {
            const double m = model(s_.timesMs[i]);
            if (std::abs(y[i - i0] - m) > std::max(5 * sigma, 0.25 * std::abs(m))) follows = false;
          }
          if (follows) t = zero;
          break;
        }
        a = b;
        fa = fb;
      }
    }
  }
  end.timeMs = t;
  end.interrupted = std::abs(post) < std::max(0.2 * prefault_[phase], 3 * sigma);
  return end;
}

FaultType Finder::TypeAt(double inceptionMs, double untilMs, bool& fromVoltages) {
  fromVoltages = false;
  const size_t i0 = RawAtOrAfter(inceptionMs);
  size_t i1 = RawAtOrAfter(std::min(inceptionMs + 0.98 * cycleMs_, untilMs));
  if (i1 > 0) --i1;
  i1 = std::min(i1, s_.size() - 1);
  // Each signal's change, fitted as a sine with a decaying offset over up to one cycle: the
  // superimposed phasor, free of the offset that would tilt the comparison between phases.
  auto change = [&](Role role, double& floor) -> Phasor {
    if (!s_.Has(role) || i1 < i0 + 4) return {kNone, kNone};
    std::vector<double> d(i1 + 1 - i0);
    size_t hint = i0;
    for (size_t i = i0; i <= i1; ++i) d[i - i0] = Change(role, i, hint);
    const SineFit fit = FitSine(&s_.timesMs[i0], d.data(), d.size(), signalHz_, inceptionMs, {});
    const double sigma = noise_[static_cast<int>(role)];
    floor = std::max(floor, 5 * sigma * std::sqrt(2.0 / static_cast<double>(d.size())));
    return fit.ok ? fit.phasor : Phasor{kNone, kNone};
  };
  bool fromRest = false;
  auto classify = [&](Role first, Role residualRole) {
    double floor = 0;
    std::array<Phasor, 3> d;
    for (int p = 0; p < 3; ++p)
      d[p] = change(static_cast<Role>(static_cast<int>(first) + p), floor);
    for (const Phasor& v : d)
      if (!std::isfinite(v.real())) return std::pair{FaultType::None, 0.0};
    double unused = 0;
    Phasor residual = s_.Has(residualRole) ? change(residualRole, unused) : d[0] + d[1] + d[2];
    if (!std::isfinite(residual.real())) residual = d[0] + d[1] + d[2];
    const double largest = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
    // Currents that rose from nothing: a line closed onto a fault.
    if (first == Role::IA && std::max({prefault_[0], prefault_[1], prefault_[2]}) < 0.05 * largest)
      fromRest = true;
    const FaultType type =
        fromRest ? ClassifyFromRest(d, residual, floor) : ClassifyFault(d, residual, floor);
    return std::pair{type, floor > 0 ? largest / floor : 1e9};
  };
  const auto [current, currentClear] = classify(Role::IA, Role::IN);
  const bool voltages = s_.Has(Role::VA) && s_.Has(Role::VB) && s_.Has(Role::VC);
  if (!voltages || fromRest) return current;
  const auto [voltage, voltageClear] = classify(Role::VA, Role::VN);
  if (current == FaultType::None || (currentClear < 3 && voltageClear > 3)) {
    if (voltage != FaultType::None) fromVoltages = true;
    return voltage != FaultType::None ? voltage : current;
  }
  if (voltage != FaultType::None && voltage != current && voltageClear > 20)
    notes_.push_back(std::string("the voltages at ") + Ms(inceptionMs) + " look like " +
                     FaultTypeName(voltage) + ", the currents like " + FaultTypeName(current));
  return current;
}

FaultType Finder::TypeFromPhasors(size_t n, double referenceMs,
                                  const std::array<Phasor, 4>& pre) const {
  // The fixed-reference phasors of a signal slightly off the grid frequency turn slowly; the
  // prefault ones are turned on to time n before they are subtracted.
  const double turn = 2 * 3.14159265358979323846 * (signalHz_ - ph_.frequency()) *
                      (ph_.TimeOf(n) - referenceMs) / 1000.0;
  const Phasor r = std::polar(1.0, turn);
  std::array<Phasor, 3> d;
  double floor = 0;
  for (int p = 0; p < 3; ++p) {
    d[p] = ph_.At(PhaseCurrent(p), n) - pre[p] * r;
    floor = std::max(
        floor, 5 * noise_[static_cast<int>(PhaseCurrent(p))] * std::sqrt(2.0 / std::max(1, n_)));
  }
  const Phasor residual = Residual(n) - pre[3] * r;
  return ClassifyFault(d, residual, floor);
}

void Finder::Digital(FaultEvent& e, double endMs) const {
  // The changes of a digital channel as (time, new value); the value before the first listed
  // change is 0, and a change at sample 0 only sets the starting value.
  auto changes = [&](int channel) {
    std::vector<std::pair<double, int>> list;
    const DigitalInput& d = record_.digital[channel];
    int value = 0;
    for (size_t k = 0; k < d.changeIndex.size() && k < d.changeValue.size(); ++k) {
      const size_t i = d.changeIndex[k];
      if (i >= s_.size()) break;
      const int v = d.changeValue[k] != 0;
      if (i > 0 && v != value) list.push_back({s_.timesMs[i], v});
      value = v;
    }
    return list;
  };
  auto valueAt = [&](int channel, double t) {
    const DigitalInput& d = record_.digital[channel];
    int value = 0;
    for (size_t k = 0; k < d.changeIndex.size() && k < d.changeValue.size(); ++k) {
      if (d.changeIndex[k] >= s_.size() || s_.timesMs[d.changeIndex[k]] > t) break;
      value = d.changeValue[k] != 0;
    }
    return value;
  };
  const double tolerance = 0.5 * rawStep_;
  const double latest = std::isfinite(endMs) ? endMs + 2 * periodMs_ : s_.timesMs.back();
  if (const auto& trip = roles_[Role::TRIP];
      trip && *trip >= 0 && static_cast<size_t>(*trip) < record_.digital.size()) {
    for (const auto& [t, v] : changes(*trip))
      if (v == 1 && t >= e.inceptionMs - tolerance && t <= latest) {
        e.tripMs = t;
        break;
      }
  }
  if (const auto& cb = roles_[Role::CB];
      cb && *cb >= 0 && static_cast<size_t>(*cb) < record_.digital.size()) {
    const int before = valueAt(*cb, e.inceptionMs);
    for (const auto& [t, v] : changes(*cb))
      if (t >= e.inceptionMs - tolerance) {
        e.breakerChangeMs = t;
        switch (roles_.breaker) {
          case BreakerPolarity::ClosedHigh:
            e.breakerOpened = v == 0;
            break;
          case BreakerPolarity::OpenHigh:
            e.breakerOpened = v == 1;
            break;
          case BreakerPolarity::Unknown:
            // A breaker that carried current before the fault was closed then.
            e.breakerOpened =
                std::max({prefault_[0], prefault_[1], prefault_[2]}) > 0 ? v != before : v == 0;
            break;
        }
        break;
      }
  }
}

void Finder::Measure(FaultEvent& e, double startMs, double endMs, double firstOpenMs, bool last) {
  const double tc = e.inceptionMs;
  // The record's end stands in for a clearing the record does not hold.
  const double stop = std::isfinite(endMs) ? endMs : s_.timesMs.back();
  const double open = std::isfinite(firstOpenMs) ? std::min(firstOpenMs, stop) : stop;
  const size_t i0 = RawAtOrAfter(tc);
  size_t iStop = RawAtOrAfter(stop);
  if (iStop >= s_.size() || (iStop > i0 && s_.timesMs[iStop] > stop))
    iStop = iStop == 0 ? 0 : iStop - 1;

  auto raw = [&](int channel, size_t i) -> double {
    if (channel < 3) return s_[PhaseCurrent(channel)][i];
    if (s_.Has(Role::IN)) return s_[Role::IN][i];
    return s_[Role::IA][i] + s_[Role::IB][i] + s_[Role::IC][i];
  };
  for (int c = 0; c < 4; ++c) {
    double peak = 0;
    for (size_t i = i0; i <= iStop && i < s_.size(); ++i)
      peak = std::max(peak, std::abs(raw(c, i)));
    e.peakCurrent[c] = peak;
  }

  // The last full cycle before the first pole opens: samples strictly before the opening,
  // with a third of a sample to spare for the estimate of the opening itself.
  const double to = open - 0.3 * rawStep_;
  const double fitFrom = std::max(tc, to - cycleMs_);
  const size_t f0 = RawAtOrAfter(fitFrom);
  size_t f1 = RawAtOrAfter(to);
  f1 = f1 == 0 ? 0 : f1 - 1;
  if (f1 >= f0 + 6) {
    if (to - tc < 0.99 * cycleMs_)
      notes_.push_back("the fault at " + Ms(tc) + " lasts less than a cycle before the first " +
                       "pole opens: its current is fitted over " + Ms(to - tc));
    // One fault loop, one time constant: it is searched on the phase with the largest offset,
    // where the decay stands out of the noise best, and then holds for every channel, so that
    // a small current's fit has one unknown less to confuse with noise.
    std::array<std::vector<double>, 4> v;
    for (int c = 0; c < 4; ++c) {
      v[c].resize(f1 + 1 - f0);
      for (size_t i = f0; i <= f1; ++i) v[c][i - f0] = raw(c, i);
    }
    double tau = std::numeric_limits<double>::infinity(), strongest = -1;
    int from = -1;
    SineFit best;
    for (int p = 0; p < 3; ++p) {
      const SineFit fit = FitSine(&s_.timesMs[f0], v[p].data(), v[p].size(), signalHz_, tc, {});
      if (fit.ok && std::isfinite(fit.tauMs) && std::abs(fit.offset) > strongest) {
        strongest = std::abs(fit.offset);
        tau = fit.tauMs;
        from = p;
        best = fit;
      }
    }
    FitModel model;
    model.taus = {tau};
    // An offset that explains no more than noise would is left out: each unknown more lets
    // the noise move the sine.
    if (from >= 0) {
      FitModel plain;
      plain.decay = false;
      const SineFit without =
          FitSine(&s_.timesMs[f0], v[from].data(), v[from].size(), signalHz_, tc, plain);
      const double n = static_cast<double>(v[from].size());
      const double gain = (without.residual * without.residual - best.residual * best.residual) * n;
      if (without.ok && gain < 10 * best.residual * best.residual * n / std::max(1.0, n - 4))
        model.decay = false;
    }
    for (int c = 0; c < 4; ++c) {
      const SineFit fit = FitSine(&s_.timesMs[f0], v[c].data(), v[c].size(), signalHz_, tc, model);
      if (fit.ok) e.faultCurrent[c] = std::abs(fit.phasor);
    }
  }

  // The prefault currents: a sine fitted to the record's own samples over up to three cycles
  // before inception (after any earlier event), which both averages the noise and keeps the
  // grid's interpolation across the inception out.
  {
    const size_t p1 = i0 > 0 ? i0 - 1 : 0;
    const size_t p0 = RawAtOrAfter(std::max(tc - 3 * cycleMs_, startMs));
    if (i0 > 0 && p1 >= p0 + 6 && s_.timesMs[p1] - s_.timesMs[p0] >= 0.9 * cycleMs_) {
      FitModel plain;
      plain.decay = false;
      plain.constant = true;
      std::vector<double> v(p1 + 1 - p0);
      for (int c = 0; c < 4; ++c) {
        for (size_t i = p0; i <= p1; ++i) v[i - p0] = raw(c, i);
        const SineFit fit = FitSine(&s_.timesMs[p0], v.data(), v.size(), signalHz_, tc, plain);
        if (fit.ok) e.prefaultCurrent[c] = std::abs(fit.phasor);
      }
    }
  }

  // The lowest one-cycle RMS among windows wholly inside the fault, two grid samples clear of
  // either end for the interpolation of a resampled grid; a fault too short for one window
  // gets a fit over what it has.
  const size_t nFirst = GridAtOrAfter(tc) + static_cast<size_t>(w_ + 1);
  const size_t nLast = ph_.IndexAtOrBefore(open - 2.5 * ph_.stepMs());
  for (int p = 0; p < 3; ++p) {
    const Role role = PhaseVoltage(p);
    if (!ph_.Has(role)) continue;
    // The magnitudes are averaged over half a cycle first: the lowest of many noisy windows
    // would otherwise report the noise.
    double lowest = std::numeric_limits<double>::infinity();
    const size_t half = std::max<size_t>(1, static_cast<size_t>(n_ / 2));
    double sum = 0;
    for (size_t n = nFirst; n <= nLast && n < ph_.size(); ++n) {
      sum += std::abs(ph_.At(role, n));
      if (n >= nFirst + half) sum -= std::abs(ph_.At(role, n - half));
      const size_t used = std::min(half, n + 1 - nFirst);
      if (used == half || n == nLast) lowest = std::min(lowest, sum / static_cast<double>(used));
    }
    if (std::isfinite(lowest)) {
      e.minVoltage[p] = lowest;
    } else if (f1 >= f0 + 4 && to - tc > 0.25 * cycleMs_) {
      std::vector<double> v(s_[role].begin() + static_cast<long>(f0),
                            s_[role].begin() + static_cast<long>(f1 + 1));
      FitModel plain;
      plain.decay = false;
      const SineFit fit = FitSine(&s_.timesMs[f0], v.data(), v.size(), signalHz_, tc, plain);
      if (fit.ok) e.minVoltage[p] = std::abs(fit.phasor);
    }
  }

  const size_t n1 = std::min(GridAtOrAfter(tc) + static_cast<size_t>(w_ - 1), ph_.size() - 1);
  for (int r = 0; r < kAnalogRoleCount; ++r)
    e.phasors[r] =
        ph_.Has(static_cast<Role>(r)) ? ph_.At(static_cast<Role>(r), n1) : Phasor{kNone, kNone};
  e.voltageSequence = ToSequence(e.phasors[0], e.phasors[1], e.phasors[2]);
  e.currentSequence = ToSequence(e.phasors[4], e.phasors[5], e.phasors[6]);

  Digital(e, endMs);
  if (!last) e.poleOpenMs = {kNone, kNone, kNone};
  for (int p = 0; p < 3; ++p)
    e.breakerMs[p] = std::isfinite(e.tripMs) ? e.poleOpenMs[p] - e.tripMs : kNone;
}

std::vector<FaultEvent> Finder::Run() {
  std::vector<FaultEvent> events;
  for (Role r : {Role::IA, Role::IB, Role::IC})
    if (!ph_.Has(r) || !s_.Has(r)) {
      notes_.push_back("no fault events: the three phase currents are needed");
      return events;
    }
  const size_t size = ph_.size();
  const size_t n = static_cast<size_t>(n_);
  if (size < static_cast<size_t>(w_) + 2 * n) {
    notes_.push_back("no fault events: the record is shorter than three cycles");
    return events;
  }
  for (Role r : {Role::IA, Role::IB, Role::IC}) {
    const std::vector<double>& x = s_[r];
    if (std::all_of(x.begin(), x.end(), [&](double v) { return v == x.front(); }))
      notes_.push_back(std::string(RoleName(r)) + " is constant throughout the record");
  }

  // The noise of each current from its change over one cycle in the first cycles: a
  // phasor of white noise of deviation s over W samples has a Rayleigh magnitude of scale
  // s / sqrt(W), beyond six times which it goes once in some hundred million windows.
  {
    const size_t i0 = RawAtOrAfter(s_.timesMs.front() + cycleMs_);
    const size_t i1 = std::min(RawAtOrAfter(s_.timesMs.front() + 3 * cycleMs_), s_.size() - 1);
    for (int c = 0; c < 4; ++c) {
      const Role role = c < 3 ? PhaseCurrent(c) : Role::IN;
      double sum2 = 0;
      size_t count = 0;
      if (c < 3 || s_.Has(Role::IN)) {
        size_t hint = i0;
        for (size_t i = i0; i <= i1 && i > 0; ++i, ++count) {
          const double d = Change(role, i, hint);
          sum2 += d * d;
        }
      } else {
        size_t ha = i0, hb = i0, hc = i0;
        for (size_t i = i0; i <= i1 && i > 0; ++i, ++count) {
          const double d =
              Change(Role::IA, i, ha) + Change(Role::IB, i, hb) + Change(Role::IC, i, hc);
          sum2 += d * d;
        }
      }
      // The change of two independent samples has twice the variance of one.
      const double sigma = count > 0 ? std::sqrt(sum2 / (2.0 * static_cast<double>(count))) : 0.0;
      floor_[c] = 6 * sigma / std::sqrt(static_cast<double>(std::max(1, w_)));
    }
  }

  // The prefault levels come from the first cycle of phasors.
  std::array<Level, 4> initial;
  std::array<double, 4> base{};
  for (int c = 0; c < 4; ++c) {
    initial[c] = LevelOver(c, static_cast<size_t>(w_ - 1), static_cast<size_t>(w_ - 1) + n);
    base[c] = initial[c].typical;
  }
  SetThresholds(base, initial);
  for (int p = 0; p < 3; ++p) prefault_[p] = base[p];

  const size_t hold = std::max<size_t>(2, n / 2);
  double earliest = s_.timesMs.front();
  size_t at = static_cast<size_t>(w_ - 1);
  while (at < size) {
    // Detection: active for half a cycle without a break.
    size_t detected = size, run = 0;
    for (size_t k = at; k < size; ++k) {
      run = Active(k) ? run + 1 : 0;
      if (run >= hold) {
        detected = k + 1 - run;
        break;
      }
    }
    if (detected >= size) break;
    size_t quiet = size, still = 0;
    for (size_t k = detected; k < size; ++k) {
      still = Active(k) ? 0 : still + 1;
      if (still >= n) {
        quiet = k + 1 - still;
        break;
      }
    }

    const double since = earliest;  // the end of the previous event, or the record's start
    const double tc = RefineInception(detected, since);
    for (int p = 0; p < 3; ++p) prefault_[p] = std::abs(Prefault(PhaseCurrent(p), tc));
    std::array<Ending, 3> ends;
    double firstEnd = kNone;
    if (quiet < size)
      for (int p = 0; p < 3; ++p) {
        ends[p] = PhaseEnding(p, quiet, tc);
        if (std::isfinite(ends[p].timeMs) && !(ends[p].timeMs >= firstEnd))
          firstEnd = ends[p].timeMs;
      }
    bool fromVoltages = false;
    const double typeUntil =
        std::isfinite(firstEnd) ? firstEnd - 0.25 * rawStep_ : s_.timesMs.back();
    FaultType type = TypeAt(tc, typeUntil, fromVoltages);

    double clearing = kNone;
    if (type != FaultType::None && quiet < size) {
      const std::array<bool, 3> faulted = FaultPhases(type);
      clearing = -std::numeric_limits<double>::infinity();
      for (int p = 0; p < 3; ++p)
        if (faulted[p]) clearing = std::max(clearing, ends[p].timeMs);
      for (int p = 0; p < 3; ++p)
        if (faulted[p] && !std::isfinite(ends[p].timeMs)) clearing = kNone;
      // A breaker that opens all its poles clears the fault with its last pole, healthy or not.
      if (std::isfinite(clearing))
        for (int p = 0; p < 3; ++p)
          if (ends[p].interrupted) clearing = std::max(clearing, ends[p].timeMs);
      if (!std::isfinite(clearing)) clearing = kNone;
    }

    const double nextAt = quiet < size ? ph_.TimeOf(quiet) : s_.timesMs.back();
    at = quiet < size ? quiet + n : size;
    earliest = nextAt;
    if (type == FaultType::None) {
      notes_.push_back("a disturbance at " + Ms(tc) + " changed the currents too little to " +
                       "tell a fault type; it is not reported");
      continue;
    }
    // How long the fundamental stayed up, from the phasors alone: a decaying offset left
    // behind by a switching lengthens the stretch of samples that differ from the load, not
    // this.
    const double lasted = std::min(std::isfinite(clearing) ? clearing - tc : nextAt - tc,
                                   quiet < size ? FallTime(detected, quiet) - tc : nextAt - tc);
    if (lasted < kShortest * periodMs_) {
      notes_.push_back("a disturbance of " + Ms(std::max(lasted, 0.0)) + " at " + Ms(tc) +
                       " is shorter than one and a half cycles: a switching transient, not a " +
                       "fault");
      continue;
    }
    if (fromVoltages)
      notes_.push_back(std::string("the type of the fault at ") + Ms(tc) +
                       " comes from the voltages: the currents hardly changed");

    // An evolving fault: later phasors, against the prefault ones, involve more phases.
    std::vector<Stage> stages{{tc, type}};
    {
      std::array<Phasor, 4> pre;
      for (int p = 0; p < 3; ++p) pre[p] = Prefault(PhaseCurrent(p), tc);
      const size_t preIndex = ph_.IndexAtOrBefore(tc - 0.5 * ph_.stepMs());
      pre[3] = Residual(preIndex);
      const double referenceMs = ph_.TimeOf(preIndex);
      const double stopMs = std::isfinite(firstEnd) ? firstEnd : nextAt;
      if (std::isfinite(pre[0].real())) {
        size_t k = GridAtOrAfter(tc + 2 * periodMs_);
        const size_t kEnd = ph_.IndexAtOrBefore(stopMs - ph_.stepMs());
        const size_t stride = std::max<size_t>(1, n / 4);
        int seen = 0;
        size_t firstSeen = 0;
        FaultType current = type;
        for (; k + static_cast<size_t>(w_) <= kEnd + 1 && k < size; k += stride) {
          const FaultType now = TypeFromPhasors(k, referenceMs, pre);
          const std::array<bool, 3> was = FaultPhases(current), is = FaultPhases(now);
          bool grows = now != FaultType::None && now != current;
          int more = 0;
          for (int p = 0; p < 3; ++p) {
            if (was[p] && !is[p]) grows = false;
            more += is[p] && !was[p];
          }
          grows = grows && (more > 0 || (IsEarthed(now) && !IsEarthed(current)));
          if (!grows) {
            seen = 0;
            continue;
          }
          if (seen++ == 0) firstSeen = k;
          if (seen < 3) continue;
          const double start = RefineInception(firstSeen, stages.back().startMs + periodMs_);
          const size_t settle =
              std::min(GridAtOrAfter(start + 1.5 * periodMs_), ph_.IndexAtOrBefore(stopMs));
          FaultType later = TypeFromPhasors(std::max(settle, firstSeen), referenceMs, pre);
          if (later == FaultType::None) later = now;
          notes_.push_back(std::string("the ") + FaultTypeName(current) + " fault at " +
                           Ms(stages.back().startMs) + " evolved into " + FaultTypeName(later) +
                           " at " + Ms(start));
          stages.push_back({start, later});
          current = later;
          seen = 0;
          // Look again once the new stage has settled, never going back.
          const size_t resume = GridAtOrAfter(start + 2 * periodMs_);
          if (resume > k + stride) k = resume - stride;
        }
      }
    }

    if (!std::isfinite(clearing) && quiet >= size)
      notes_.push_back("the fault at " + Ms(tc) + " is still on at the end of the record");
    else if (!std::isfinite(clearing))
      notes_.push_back("the end of the fault at " + Ms(tc) + " could not be placed");
    for (size_t k = 0; k < stages.size(); ++k) {
      const bool last = k + 1 == stages.size();
      FaultEvent e;
      e.inceptionMs = stages[k].startMs;
      e.type = stages[k].type;
      e.clearingMs = last ? clearing : stages[k + 1].startMs;
      if (last) {
        for (int p = 0; p < 3; ++p)
          if (ends[p].interrupted) e.poleOpenMs[p] = ends[p].timeMs;
        // The clearing itself follows the last stage's phases.
        if (std::isfinite(clearing) && k > 0) {
          double c = -std::numeric_limits<double>::infinity();
          const std::array<bool, 3> faulted = FaultPhases(e.type);
          for (int p = 0; p < 3; ++p)
            if (faulted[p] || ends[p].interrupted) c = std::max(c, ends[p].timeMs);
          e.clearingMs = std::isfinite(c) ? c : clearing;
        }
      }
      const double firstOpen = last ? firstEnd : e.clearingMs;
      Measure(e, k == 0 ? since : stages[k - 1].startMs, e.clearingMs, firstOpen, last);
      events.push_back(e);
    }

    // Later detections compare with the larger of the first prefault and the state after this
    // event, so a line that takes its load back is no new fault.
    if (quiet < size) {
      std::array<Level, 4> after;
      std::array<double, 4> now{};
      const size_t from = std::min(quiet + n, size - 1), to = std::min(from + n, size - 1);
      for (int c = 0; c < 4; ++c) {
        after[c] = LevelOver(c, from, to);
        now[c] = std::max(initial[c].typical, after[c].typical);
        after[c].wander = std::max(after[c].wander, initial[c].wander);
        after[c].typical = now[c];
      }
      SetThresholds(now, after);
    }
  }
  return events;
}

}  // namespace

std::vector<FaultEvent> FindEvents(const RecordInput& record, const Roles& roles,
                                   const Samples& samples, const PhasorSet& phasors,
                                   double measuredHz, std::vector<std::string>& notes) {
  if (samples.size() < 4 || phasors.size() == 0) return {};
  Finder finder(record, roles, samples, phasors, measuredHz, notes);
  return finder.Run();
}

}  // namespace tavlon::analysis
