// Closed-form three-phase records for the analysis tests: steady phasor stretches joined at
// switching instants, currents kept continuous by a decaying offset, poles that open at their
// current's zeros, and a textbook symmetrical-component fault on a radial feeder; sampled into
// a RecordInput with optional noise.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/AnalysisInput.h"

namespace tavlon::analysis::test {

using Complex = std::complex<double>;
using Three = std::array<Complex, 3>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kNever = std::numeric_limits<double>::infinity();
inline const Complex kA = std::polar(1.0, 2 * kPi / 3);

// Phase A at the angle, B 120 degrees behind, C 120 degrees ahead.
inline Three Balanced(double rms, double angleDeg) {
  const Complex a = std::polar(rms, angleDeg * kPi / 180);
  return {a, a * kA * kA, a * kA};
}

// A steady state from startMs on: RMS phasors against t = 0, x(t) = sqrt2 |X| cos(wt + arg X).
struct Piece {
  double startMs = -kNever;
  Three voltage{}, current{};
};

class Scenario {
 public:
  double frequency = 50;
  double tauMs = 30;          // the decay of a current's offset after a switching; 0: currents jump
  std::vector<Piece> pieces;  // in time order; the first holds before the record
  double tripMs = kNever;
  double partingMs = kNever;  // contacts part; each pole then stops at its current's next zero
  bool openAll = true;        // false: only the poles listed in `opening` open
  std::array<bool, 3> opening{true, true, true};
  Three afterVoltage{};  // the bus after the last pole opened
  bool afterGiven = false;

  // Computes the offsets and the pole openings; call after filling the pieces.
  void Finish() {
    offsets_.assign(pieces.size(), {0.0, 0.0, 0.0});
    for (size_t k = 1; k < pieces.size(); ++k)
      for (int p = 0; p < 3; ++p) {
        const double t = pieces[k].startMs;
        const double before = Unopened(p, t - 1e-9);
        offsets_[k][p] = tauMs > 0 ? before - Steady(pieces[k].current[p], t) : 0.0;
      }
    for (int p = 0; p < 3; ++p) {
      open_[p] = kNever;
      if (!std::isfinite(partingMs) || (!openAll && !opening[p])) continue;
      const double step = 1000.0 / frequency / 2000;
      double a = partingMs, fa = Unopened(p, a);
      for (double b = a + step; b < partingMs + 100 * 1000.0 / frequency; b += step) {
        const double fb = Unopened(p, b);
        if ((fa < 0) != (fb < 0)) {
          for (int i = 0; i < 60; ++i) {
            const double m = 0.5 * (a + b), fm = Unopened(p, m);
            ((fm < 0) == (fa < 0) ? a : b) = m;
            if ((fm < 0) == (fa < 0)) fa = fm;
          }
          open_[p] = 0.5 * (a + b);
          break;
        }
        a = b;
        fa = fb;
      }
    }
  }

  double OpenMs(int p) const { return open_[p]; }
  double LastOpenMs() const {
    double t = -kNever;
    for (int p = 0; p < 3; ++p)
      if (std::isfinite(open_[p])) t = std::max(t, open_[p]);
    return t;
  }

  double Steady(Complex x, double tMs) const {
    return kSqrt2 * std::abs(x) * std::cos(2 * kPi * frequency * tMs / 1000 + std::arg(x));
  }
  double Current(int p, double tMs) const { return tMs >= open_[p] ? 0.0 : Unopened(p, tMs); }
  // The relay drops its trip 30 ms after the last pole opened.
  bool Trip(double tMs) const {
    return tMs >= tripMs && (!std::isfinite(LastOpenMs()) || tMs < LastOpenMs() + 30);
  }
  bool BreakerOpen(double tMs) const { return std::isfinite(LastOpenMs()) && tMs >= LastOpenMs(); }
  double Voltage(int p, double tMs) const {
    if (afterGiven && std::isfinite(LastOpenMs()) && tMs >= LastOpenMs())
      return Steady(afterVoltage[p], tMs);
    return Steady(At(tMs).voltage[p], tMs);
  }

 private:
  size_t Index(double tMs) const {
    size_t k = 0;
    while (k + 1 < pieces.size() && pieces[k + 1].startMs <= tMs) ++k;
    return k;
  }
  const Piece& At(double tMs) const { return pieces[Index(tMs)]; }
  double Unopened(int p, double tMs) const {
    const size_t k = Index(tMs);
    double v = Steady(pieces[k].current[p], tMs);
    if (k > 0 && k < offsets_.size() && tauMs > 0)
      v += offsets_[k][p] * std::exp(-(tMs - pieces[k].startMs) / tauMs);
    return v;
  }

  std::vector<std::array<double, 3>> offsets_;
  std::array<double, 3> open_{kNever, kNever, kNever};
};

// A radial feeder: a source behind zs, a line section zl up to the fault, a balanced load
// current. Impedances in ohm, voltages in kV, currents in A.
struct Feeder {
  double kv = 110;
  Complex zs1{1.0, 12.0}, zs0{1.5, 18.0};
  Complex zl1{1.5, 15.0}, zl0{4.5, 45.0};
  double loadA = 300;
  double loadAngleDeg = -25;  // lagging

  Three Source() const { return Balanced(kv / std::sqrt(3.0), 0); }
  Three Load() const { return Balanced(loadA, loadAngleDeg); }
  // Relay (bus) voltages before the fault.
  Three Bus() const {
    Three v = Source(), i = Load();
    for (int p = 0; p < 3; ++p) v[p] -= zs1 * i[p] / 1000.0;
    return v;
  }
};

// Phase values from sequence values taken against phase r.
inline Three FromSequence(int r, Complex s0, Complex s1, Complex s2) {
  Three out;
  out[r] = s0 + s1 + s2;
  out[(r + 1) % 3] = s0 + kA * kA * s1 + kA * s2;
  out[(r + 2) % 3] = s0 + kA * s1 + kA * kA * s2;
  return out;
}

// The fault state of a feeder: textbook sequence-network connections for each type, with the
// special phase (the faulted one of a one-phase fault, the healthy one of a two-phase fault)
// as reference. Rf: phase to earth, between the two phases, or from the joined phases to
// earth. "ABC" has Rf in each phase.
inline Piece FaultState(const Feeder& f, const std::string& type, double rf, double startMs) {
  const Complex z1 = f.zs1 + f.zl1, z2 = z1, z0 = f.zs0 + f.zl0;
  Three vf = f.Bus(), load = f.Load();
  for (int p = 0; p < 3; ++p) vf[p] -= f.zl1 * load[p] / 1000.0;
  const bool earth = type.back() == 'G';
  std::string phases = earth ? type.substr(0, type.size() - 1) : type;
  Complex i0 = 0, i1 = 0, i2 = 0;
  int r = 0;
  const double kilo = 1000.0;  // kV / ohm -> A
  if (phases.size() == 1) {
    r = phases[0] - 'A';
    i1 = i2 = i0 = vf[r] * kilo / (z1 + z2 + z0 + 3 * rf);
  } else if (phases.size() == 2) {
    // The healthy phase: the one not named.
    r = 3 - (phases[0] - 'A') - (phases[1] - 'A');
    if (!earth) {
      i1 = vf[r] * kilo / (z1 + z2 + rf);
      i2 = -i1;
    } else {
      const Complex ze = z0 + 3 * rf;
      i1 = vf[r] * kilo / (z1 + z2 * ze / (z2 + ze));
      i2 = -i1 * ze / (z2 + ze);
      i0 = -i1 * z2 / (z2 + ze);
    }
  } else {
    r = 0;
    i1 = vf[0] * kilo / (z1 + rf);
  }
  const Three di = FromSequence(r, i0, i1, i2);
  const Three dv = FromSequence(r, -f.zs0 * i0 / kilo, -f.zs1 * i1 / kilo, -f.zs1 * i2 / kilo);
  Piece piece;
  piece.startMs = startMs;
  const Three bus = f.Bus();
  for (int p = 0; p < 3; ++p) {
    piece.current[p] = load[p] + di[p];
    piece.voltage[p] = bus[p] + dv[p];
  }
  return piece;
}

inline Piece PrefaultState(const Feeder& f) {
  Piece piece;
  piece.voltage = f.Bus();
  piece.current = f.Load();
  return piece;
}

struct Sampling {
  double rateHz = 4000;
  double fromMs = -100;
  double toMs = 300;
  double noise = 0;           // standard deviation as a share of the nominal peak
  double currentPeak = 1414;  // the nominal current peak the noise refers to
  unsigned seed = 1;
  double statedFrequency = 0;       // 0: the scenario's frequency
  double offsetV = 0, offsetA = 0;  // constant offsets added to every sample
  // Several rates one after the other: (rate, duration ms); empty: one rate.
  std::vector<std::pair<double, double>> segments;
  std::string triggerTime = "2024-01-01T10:00:00.100000";
  bool breakerClosedHigh = true;  // "CB closed" (1 = closed) or "CB open" (1 = open)
};

inline std::vector<double> Times(const Sampling& s) {
  std::vector<double> t;
  if (s.segments.empty()) {
    const long n = std::lround((s.toMs - s.fromMs) * s.rateHz / 1000);
    for (long i = 0; i < n; ++i) t.push_back(s.fromMs + static_cast<double>(i) * 1000 / s.rateHz);
    return t;
  }
  double at = s.fromMs;
  for (auto [rate, span] : s.segments) {
    const double end = at + span;
    for (; at < end - 1e-9; at += 1000 / rate) t.push_back(at);
  }
  return t;
}

// A channel read from precomputed values.
inline AnalogInput Channel(const std::string& name, const std::string& unit,
                           const std::string& phase, std::vector<double> values) {
  AnalogInput a;
  a.name = name;
  a.unit = unit;
  a.phase = phase;
  auto data = std::make_shared<std::vector<double>>(std::move(values));
  a.read = [data](std::vector<double>& v, std::vector<uint8_t>& valid) {
    v = *data;
    valid.clear();
  };
  return a;
}

// The digital channel of a state function, as changes.
template <class State>
DigitalInput Digital(const std::string& name, const std::vector<double>& times, State state) {
  DigitalInput d;
  d.name = name;
  int last = -1;
  for (size_t i = 0; i < times.size(); ++i) {
    const int v = state(times[i]) ? 1 : 0;
    if (v != last) {
      d.changeIndex.push_back(static_cast<uint32_t>(i));
      d.changeValue.push_back(static_cast<uint8_t>(v));
      last = v;
    }
  }
  return d;
}

// VA VB VC (kV), IA IB IC IN (A), TRIP and the breaker position of any source with
// Voltage(p, t), Current(p, t), Trip(t) and BreakerOpen(t).
template <class Source>
RecordInput Sample(const Source& src, double frequency, const Sampling& s) {
  RecordInput r;
  r.timesMs = Times(s);
  r.statedFrequency = s.statedFrequency > 0 ? s.statedFrequency : frequency;
  r.triggerTime = s.triggerTime;
  std::mt19937 rng(s.seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double vPeak = kSqrt2 * 110 / std::sqrt(3.0);
  const char* letters[3] = {"A", "B", "C"};
  std::array<std::vector<double>, 7> v;
  auto noise = [&] { return s.noise > 0 ? s.noise * gauss(rng) : 0.0; };
  for (double t : r.timesMs) {
    double sum = 0;
    for (int p = 0; p < 3; ++p) {
      v[p].push_back(src.Voltage(p, t) + s.offsetV + vPeak * noise());
      const double i = src.Current(p, t);
      sum += i;
      v[3 + p].push_back(i + s.offsetA + s.currentPeak * noise());
    }
    v[6].push_back(sum + s.currentPeak * noise());
  }
  for (int p = 0; p < 3; ++p)
    r.analog.push_back(Channel(std::string("V") + letters[p], "kV", letters[p], v[p]));
  for (int p = 0; p < 3; ++p)
    r.analog.push_back(Channel(std::string("I") + letters[p], "A", letters[p], v[3 + p]));
  r.analog.push_back(Channel("IN", "A", "N", v[6]));
  r.digital.push_back(Digital("TRIP", r.timesMs, [&](double t) { return src.Trip(t); }));
  const bool high = s.breakerClosedHigh;
  r.digital.push_back(Digital(high ? "CB closed" : "CB open", r.timesMs,
                              [&](double t) { return high != src.BreakerOpen(t); }));
  return r;
}

inline RecordInput Sample(const Scenario& sc, const Sampling& s) {
  return Sample(sc, sc.frequency, s);
}

// One scenario before a time, another from it on: a dead time and a reclosure, say.
struct Sequel {
  const Scenario& first;
  const Scenario& second;
  double switchMs;
  const Scenario& At(double t) const { return t < switchMs ? first : second; }
  double Voltage(int p, double t) const { return At(t).Voltage(p, t); }
  double Current(int p, double t) const { return At(t).Current(p, t); }
  bool Trip(double t) const { return At(t).Trip(t); }
  bool BreakerOpen(double t) const { return At(t).BreakerOpen(t); }
};

}  // namespace tavlon::analysis::test
