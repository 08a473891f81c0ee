#include "analysis/Location.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "analysis/Samples.h"

namespace tavlon::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Phasor kA = std::polar(1.0, 2 * kPi / 3);
const Phasor kNoPhasor{kNone, kNone};

// A method's answer counts within -5 % .. 105 % of the line: a little beyond either end is
// measuring error, more is a fault elsewhere or a wrong setting.
constexpr double kLow = -0.05, kHigh = 1.05;
// The fitted window starts this many cycles after inception, when the arc has settled and the
// decaying offset is down to about half, and spans at most kLongest cycles of a long fault.
constexpr double kSettle = 1.5;
constexpr double kLongest = 4.0;
// Less than this much of a cycle of fault does not make a phasor worth a distance.
constexpr double kShortest = 0.5;
// The negative sequence must be this share of the positive one to be told from unbalance.
constexpr double kUnbalance = 0.05;

using Values = std::array<Phasor, kAnalogRoleCount>;

bool Finite(Phasor p) {
  return std::isfinite(p.real()) && std::isfinite(p.imag());
}

int Index(Role role) {
  return static_cast<int>(role);
}

std::string Ms(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f ms", t);
  return buf;
}

std::string Fixed(double v, int digits) {
  char buf[400];  // any double with its digits
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

std::string Km(double km) {
  return Fixed(km, 2) + " km";
}

double Median(std::vector<double> v) {
  if (v.empty()) return kNone;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The SI prefix of a volt or ampere unit: "kV" is 1000 V.
double UnitScale(std::string unit) {
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  while (!unit.empty() && unit.front() == ' ') unit.erase(unit.begin());
  if (unit.size() < 2) return 1;
  const char last = unit.back();
  if (last != 'V' && last != 'v' && last != 'A' && last != 'a') return 1;
  const std::string prefix = unit.substr(0, unit.size() - 1);
  if (prefix == "k" || prefix == "K") return 1e3;
  if (prefix == "M") return 1e6;
  if (prefix == "m") return 1e-3;
  if (prefix == "u" || prefix == "\u00b5" || prefix == "\u03bc") return 1e-6;
  return 1;
}

// From the side the channel's values are on to the side of the line data's ohms.
double SideScale(const AnalogInput& a, bool secondaryOhms) {
  if (!(a.primary > 0) || !(a.secondary > 0)) return 1;
  const bool valuesSecondary = a.ps == 'S' || a.ps == 's';
  if (valuesSecondary && !secondaryOhms) return a.primary / a.secondary;
  if (!valuesSecondary && secondaryOhms) return a.secondary / a.primary;
  return 1;
}

bool IsCurrent(int role) {
  return role >= Index(Role::IA) && role <= Index(Role::IN);
}

// What turns each role channel's values into volts and amperes on the line data's side, with
// the current direction reversed when asked; 0 for roles without a channel.
std::array<double, kAnalogRoleCount> Scales(const RecordInput& record, const Roles& roles,
                                            bool secondaryOhms, bool reverse) {
  std::array<double, kAnalogRoleCount> scale{};
  for (int r = 0; r < kAnalogRoleCount; ++r) {
    const auto& c = roles.channel[r];
    if (!c || *c < 0 || static_cast<size_t>(*c) >= record.analog.size()) continue;
    const AnalogInput& a = record.analog[*c];
    scale[r] = UnitScale(a.unit) * SideScale(a, secondaryOhms) * (IsCurrent(r) && reverse ? -1 : 1);
  }
  return scale;
}

Phasor Residual(const Values& v) {
  if (Finite(v[Index(Role::IN)])) return v[Index(Role::IN)];
  return v[Index(Role::IA)] + v[Index(Role::IB)] + v[Index(Role::IC)];
}

Phasor LoopVoltage(const Values& v, const Loop& loop) {
  const Phasor p = v[Index(PhaseVoltage(loop.first))];
  return loop.second < 0 ? p : p - v[Index(PhaseVoltage(loop.second))];
}

Phasor LoopCurrent(const Values& v, const Loop& loop, Phasor residualFactor) {
  const Phasor p = v[Index(PhaseCurrent(loop.first))];
  if (loop.second >= 0) return p - v[Index(PhaseCurrent(loop.second))];
  return p + residualFactor * Residual(v);
}

// The phase currents alone, as the superimposed current of the Takagi method takes them.
Phasor PhaseLoopCurrent(const Values& v, const Loop& loop) {
  const Phasor p = v[Index(PhaseCurrent(loop.first))];
  return loop.second < 0 ? p : p - v[Index(PhaseCurrent(loop.second))];
}

Sequence CurrentSequence(const Values& v) {
  return ToSequence(v[Index(Role::IA)], v[Index(Role::IB)], v[Index(Role::IC)]);
}

Sequence VoltageSequence(const Values& v) {
  return ToSequence(v[Index(Role::VA)], v[Index(Role::VB)], v[Index(Role::VC)]);
}

// The fault loop's equation V = m Z1 I + Rf IF, multiplied by the conjugate of a reference
// current in phase with IF, loses the fault resistance in its imaginary part.
double Along(Phasor v, Phasor i, Phasor reference, Phasor z1) {
  const Phasor d = z1 * i * std::conj(reference);
  if (!Finite(d) || !(std::abs(d.imag()) > 1e-9 * std::abs(d))) return kNone;
  return (v * std::conj(reference)).imag() / d.imag();
}

// IF / I at the local end for the sequence network of these impedances (local source, line,
// remote source) with the fault at m.
Phasor Distribution(Phasor source, Phasor line, Phasor remote, double m) {
  const Phasor below = (1 - m) * line + remote;
  if (std::abs(below) == 0) return 1;
  return (source + line + remote) / below;
}

// Days since 1970-01-01 of a proleptic Gregorian date (the era arithmetic of 400-year cycles).
int64_t Days(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// Microseconds since 1970 of "2024-01-01T10:00:00.101211"; false when it cannot be read.
bool Micros(const std::string& iso, int64_t& micros) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  if (std::sscanf(iso.c_str(), "%d-%d-%d%*1[T ]%d:%d:%d%n", &year, &month, &day, &hour, &minute,
                  &second, &used) != 6)
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60)
    return false;
  int64_t fraction = 0;
  int digits = 0;
  if (static_cast<size_t>(used) < iso.size() && iso[used] == '.')
    for (size_t i = used + 1; i < iso.size() && iso[i] >= '0' && iso[i] <= '9'; ++i, ++digits)
      if (digits < 6) fraction = fraction * 10 + (iso[i] - '0');
  for (int k = std::min(digits, 6); k < 6; ++k) fraction *= 10;
  micros =
      (Days(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) * 1000000 + fraction;
  return true;
}

// One end's samples with what makes them volts and amperes on the line data's side.
struct TerminalData {
  const RecordInput* record = nullptr;
  const AnalysisResult* analysis = nullptr;
  Samples samples;
  std::array<double, kAnalogRoleCount> scale{};
  double hz = 50;  // the system's frequency: the fits' sine
  double stepMs = 1;
  bool voltages = false, currents = false;
  bool stamped = false;
  int64_t stampMicros = 0;  // the record's time 0
};

TerminalData Prepare(const Terminal& t, const LineData& line) {
  TerminalData e;
  e.record = t.record;
  e.analysis = t.analysis;
  std::vector<std::string> repairs;  // the analysis has said these already
  e.samples = ReadSamples(*t.record, t.analysis->roles, repairs);
  e.scale = Scales(*t.record, t.analysis->roles, line.secondary, t.reverseCurrent);
  const AnalysisResult& a = *t.analysis;
  const double used = std::isfinite(a.usedHz) && a.usedHz > 0 ? a.usedHz : 50.0;
  e.hz =
      std::isfinite(a.measuredHz) && std::abs(a.measuredHz / used - 1) < 0.2 ? a.measuredHz : used;
  e.stepMs = e.samples.stepMs > 0 ? e.samples.stepMs : TypicalStep(e.samples.timesMs);
  if (!(e.stepMs > 0)) e.stepMs = 1;
  e.voltages = e.samples.Has(Role::VA) && e.samples.Has(Role::VB) && e.samples.Has(Role::VC);
  e.currents = e.samples.Has(Role::IA) && e.samples.Has(Role::IB) && e.samples.Has(Role::IC);
  e.stamped = Micros(t.record->triggerTime, e.stampMicros);
  return e;
}

// The phasors of the role channels over the samples from fromMs to toMs, against t0, in volts
// and amperes. With `decay` a decaying offset is fitted out: its time constant is searched on
// the phase current with the largest offset and then holds for every channel (one fault loop,
// one time constant), which leaves a small current one unknown less to confuse with noise.
// Without it a constant is fitted beside the sine (a prefault stretch).
bool Fit(const TerminalData& e, double fromMs, double toMs, double hz, double t0, bool decay,
         Values& out) {
  out.fill(kNoPhasor);
  const std::vector<double>& t = e.samples.timesMs;
  const size_t i0 =
      static_cast<size_t>(std::lower_bound(t.begin(), t.end(), fromMs - 1e-9) - t.begin());
  const size_t i1 =
      static_cast<size_t>(std::upper_bound(t.begin(), t.end(), toMs + 1e-9) - t.begin());
  if (i1 < i0 + 8) return false;
  const size_t n = i1 - i0;
  FitModel model;
  model.decay = decay;
  model.constant = !decay;
  if (decay) {
    double tau = std::numeric_limits<double>::infinity(), strongest = -1;
    for (int p = 0; p < 3; ++p) {
      const Role role = PhaseCurrent(p);
      if (!e.samples.Has(role)) continue;
      const SineFit fit = FitSine(&t[i0], &e.samples[role][i0], n, hz, t0, {});
      const double offset = std::abs(fit.offset * e.scale[Index(role)]);
      if (fit.ok && std::isfinite(fit.tauMs) && offset > strongest) {
        strongest = offset;
        tau = fit.tauMs;
      }
    }
    model.taus = {tau};
  }
  bool any = false;
  for (int r = 0; r < kAnalogRoleCount; ++r) {
    const Role role = static_cast<Role>(r);
    if (!e.samples.Has(role) || e.scale[r] == 0) continue;
    const SineFit fit = FitSine(&t[i0], &e.samples[role][i0], n, hz, t0, model);
    if (!fit.ok) continue;
    out[r] = fit.phasor * e.scale[r];
    any = true;
  }
  return any;
}

// The sliding phasors of grid sample n in volts and amperes.
Values Sliding(const PhasorSet& ph, size_t n, const std::array<double, kAnalogRoleCount>& scale) {
  Values v;
  for (int r = 0; r < kAnalogRoleCount; ++r)
    v[r] = ph.Has(static_cast<Role>(r)) && scale[r] != 0 ? ph.At(static_cast<Role>(r), n) * scale[r]
                                                         : kNoPhasor;
  return v;
}

// Distances of one loop as fractions of the line.
struct LoopAnswer {
  double reactance = kNone, takagi = kNone, modified = kNone;
  Phasor impedance = kNoPhasor;
  bool corrected = false;
};

// The sequence coefficients of a phase: phase p carries c1[p] I1 + c2[p] I2 (and I0), with
// a^2 the conjugate of a.
const std::array<Phasor, 3> kPositive = {1.0, std::conj(kA), kA};
const std::array<Phasor, 3> kNegative = {1.0, kA, std::conj(kA)};

LoopAnswer Single(const Values& f, const Values* pre, const Loop& loop, const LineData& line,
                  const LocationOptions& options) {
  LoopAnswer a;
  const Phasor z1 = line.Z1(), z0 = line.Z0();
  const Phasor v = LoopVoltage(f, loop);
  const Phasor i = LoopCurrent(f, loop, line.ResidualFactor());
  if (!Finite(v) || !Finite(i) || std::abs(i) == 0) return a;
  a.impedance = v / i;
  a.reactance = Along(v, i, i, z1);

  if (pre) {
    const Phasor change = PhaseLoopCurrent(f, loop) - PhaseLoopCurrent(*pre, loop);
    if (Finite(change) && std::abs(change) > 0) a.takagi = Along(v, i, change, z1);
  }

  // The reference current of the modified method and the impedances its distribution factor
  // is made of.
  Phasor reference = kNoPhasor;
  bool zero = false;
  if (loop.second < 0) {
    reference = Residual(f);
    zero = true;
  } else {
    const Sequence s = CurrentSequence(f);
    const int p = loop.first, q = loop.second;
    if (std::abs(s.negative) > kUnbalance * std::abs(s.positive)) {
      reference = (kNegative[p] - kNegative[q]) * s.negative;
    } else if (pre) {
      const Sequence sp = CurrentSequence(*pre);
      reference = (kPositive[p] - kPositive[q]) * (s.positive - sp.positive);
    }
  }
  if (!Finite(reference) || std::abs(reference) == 0) return a;
  a.modified = Along(v, i, reference, z1);
  if (std::isfinite(a.modified) && options.localSource && options.remoteSource) {
    const Phasor source = zero ? options.localSource->z0 : options.localSource->z1;
    const Phasor remote = zero ? options.remoteSource->z0 : options.remoteSource->z1;
    const Phasor lineZ = zero ? z0 : z1;
    // The factor depends on the distance it corrects: a few rounds settle it.
    double m = a.modified;
    for (int round = 0; round < 6 && std::isfinite(m); ++round) {
      const double angle = std::arg(Distribution(source, lineZ, remote, std::clamp(m, 0.0, 1.0)));
      m = Along(v, i, reference * std::polar(1.0, angle), z1);
    }
    if (std::isfinite(m)) {
      a.modified = m;
      a.corrected = true;
    }
  }
  return a;
}

struct Window {
  bool ok = false;
  double from = kNone, to = kNone;
};

// The first pole's opening (or the event's end), where the fitted window must stop.
double FirstOpening(const TerminalData& e, const FaultEvent& ev) {
  double open = std::numeric_limits<double>::infinity();
  for (double t : ev.poleOpenMs)
    if (std::isfinite(t)) open = std::min(open, t);
  if (std::isfinite(ev.clearingMs)) open = std::min(open, ev.clearingMs);
  const double last = e.samples.timesMs.back();
  return std::isfinite(open) ? std::min(open - 0.3 * e.stepMs, last) : last;
}

// The stretch of a long fault whose sliding loop impedance varies least: where the arc burns
// steadily and nothing switches.
void Steadiest(const TerminalData& e, const Loop& loop, const LineData& line, double cycleMs,
               Window& w) {
  const std::shared_ptr<const PhasorSet>& ph = e.analysis->phasors;
  const double span = kLongest * cycleMs;
  if (!ph || w.to - w.from <= span) return;
  const double windowMs = ph->window() * ph->stepMs();
  double bestCost = std::numeric_limits<double>::infinity(), bestFrom = w.from;
  for (double from = w.from; from + span <= w.to + 1e-9; from += 0.25 * cycleMs) {
    std::vector<Phasor> z;
    for (size_t n = ph->IndexAtOrBefore(from + windowMs); n < ph->size(); ++n) {
      if (ph->TimeOf(n) < from + windowMs - 1e-9) continue;
      if (ph->TimeOf(n) > from + span + 1e-9) break;
      const Values v = Sliding(*ph, n, e.scale);
      const Phasor i = LoopCurrent(v, loop, line.ResidualFactor());
      if (Finite(i) && std::abs(i) > 0) z.push_back(LoopVoltage(v, loop) / i);
    }
    if (z.size() < 2) continue;
    Phasor mean = 0;
    for (Phasor x : z) mean += x;
    mean /= static_cast<double>(z.size());
    double cost = 0;
    for (Phasor x : z) cost += std::norm(x - mean);
    cost /= static_cast<double>(z.size()) * std::max(std::norm(mean), 1e-300);
    if (cost < bestCost) {
      bestCost = cost;
      bestFrom = from;
    }
  }
  w.from = bestFrom;
  w.to = bestFrom + span;
}

Window EventWindow(const TerminalData& e, const FaultEvent& ev, double cycleMs,
                   const std::string& label, std::vector<std::string>& notes) {
  Window w;
  w.to = FirstOpening(e, ev);
  w.from = ev.inceptionMs + kSettle * cycleMs;
  if (w.to - w.from < cycleMs) {
    w.from = std::max(ev.inceptionMs + 0.25 * cycleMs, w.to - cycleMs);
    if (w.to - w.from >= kShortest * cycleMs)
      notes.push_back(label + "the fault lasts too little for a settled cycle: measured over " +
                      Ms(w.from) + " .. " + Ms(w.to) + ", with the offset still large");
  }
  if (!(w.to - w.from >= kShortest * cycleMs)) {
    notes.push_back(label + "less than half a cycle of fault before the first pole opens: no " +
                    "distance");
    return w;
  }
  w.ok = true;
  return w;
}

// The prefault stretch: up to three cycles before inception, after any earlier event. An event
// that grew out of the one before it shares that one's prefault.
bool Prefault(const TerminalData& e, size_t index, double hz, double t0, Values& out) {
  const std::vector<FaultEvent>& events = e.analysis->events;
  size_t first = index;
  while (first > 0 && std::abs(events[first - 1].clearingMs - events[first].inceptionMs) < 1e-6)
    --first;
  const double cycleMs = 1000.0 / hz;
  const double to = events[first].inceptionMs - 0.5 * e.stepMs;
  double from = std::max(to - 3 * cycleMs, e.samples.timesMs.front());
  if (first > 0 && std::isfinite(events[first - 1].clearingMs))
    from = std::max(from, events[first - 1].clearingMs + 2 * cycleMs);
  if (to - from < 0.9 * cycleMs) return false;
  return Fit(e, from, to, hz, t0, false, out);
}

std::string EventLabel(size_t index, const FaultEvent& ev) {
  return "event " + std::to_string(index + 1) + " (" + FaultTypeName(ev.type) + " at " +
         Ms(ev.inceptionMs) + "): ";
}

// Of the quadratic a m^2 + b m + c = 0, the root on the line (the one nearer `near` when both
// are); NaN when neither is.
double RootOnLine(double a, double b, double c, double near) {
  std::vector<double> roots;
  const double scale = std::max({std::abs(a), std::abs(b), std::abs(c)});
  if (!(scale > 0)) return kNone;
  if (std::abs(a) < 1e-9 * scale) {
    if (b != 0) roots.push_back(-c / b);
  } else {
    const double disc = b * b - 4 * a * c;
    if (disc >= 0) {
      // The form without cancellation for the smaller root.
      const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
      roots.push_back(q / a);
      if (q != 0) roots.push_back(c / q);
    }
  }
  double best = kNone;
  for (double m : roots) {
    if (!(m >= kLow && m <= kHigh)) continue;
    if (!std::isfinite(best) || (std::isfinite(near) && std::abs(m - near) < std::abs(best - near)))
      best = m;
  }
  return best;
}

// The double-ended distance of one event: the far end's event paired with it, the records
// aligned, both ends' phasors fitted over the same instants.
void DoubleEnded(const TerminalData& s, const TerminalData& r, size_t index, const Window& window,
                 const Loop& loop, const Values* sPrefault, const LineData& line,
                 const LocationOptions& options, EventLocation& out,
                 std::vector<std::string>& notes) {
  const FaultEvent& es = s.analysis->events[index];
  const std::string label = EventLabel(index, es);
  const std::vector<FaultEvent>& others = r.analysis->events;
  if (others.empty()) {
    notes.push_back(label +
                    "the other end's record shows no fault event: no double-ended distance");
    return;
  }
  if (!r.voltages || !r.currents) {
    notes.push_back(label + "the other end's record lacks phase voltages or currents: no " +
                    "double-ended distance");
    return;
  }
  // The other record's time of an instant minus this record's, as the time stamps give it.
  const bool stamps = s.stamped && r.stamped;
  const double stampShift =
      stamps ? static_cast<double>(s.stampMicros - r.stampMicros) / 1000.0 : 0.0;
  size_t k = 0;
  double bestGap = std::numeric_limits<double>::infinity();
  for (size_t j = 0; j < others.size(); ++j) {
    const double gap =
        stamps ? std::abs(others[j].inceptionMs - stampShift - es.inceptionMs)
               : (j == index ? 0.0
                             : 1.0 + std::abs(static_cast<double>(j) - static_cast<double>(index)));
    if (gap < bestGap) {
      bestGap = gap;
      k = j;
    }
  }
  const FaultEvent& er = others[k];
  const double tolerance = std::max(options.alignToleranceMs, 1.5 * std::max(s.stepMs, r.stepMs));
  double shift = 0;
  if (stamps && std::abs(er.inceptionMs - stampShift - es.inceptionMs) <= tolerance) {
    out.alignment = "time stamps";
    shift = stampShift;
  } else {
    out.alignment = "inception";
    shift = er.inceptionMs - es.inceptionMs;
  }

  const double hz = s.hz;
  const double cycleMs = 1000.0 / hz;
  // Both ends' fault-on stretches overlap over this; the steadiest part of a long one.
  Window both = window;
  both.to = std::min(window.to, FirstOpening(r, er) - shift);
  if (!(both.to - both.from >= kShortest * cycleMs)) {
    notes.push_back(label + "the other end opened less than half a cycle into the window: no " +
                    "double-ended distance");
    return;
  }
  Steadiest(s, loop, line, cycleMs, both);
  const double from = both.from, to = both.to;
  out.doubleFromMs = from;
  out.doubleToMs = to;
  Values fs, fr;
  if (!Fit(s, from, to, hz, es.inceptionMs, true, fs) ||
      !Fit(r, from + shift, to + shift, hz, es.inceptionMs + shift, true, fr)) {
    notes.push_back(label + "too few samples for the double-ended distance");
    return;
  }
  // Currents flow into the line from both ends; the same currents twice are one record given
  // as both ends, which would put every fault at mid-line.
  {
    double same = 0, size = 0;
    for (Role role : {Role::IA, Role::IB, Role::IC}) {
      same += std::norm(fs[Index(role)] - fr[Index(role)]);
      size += std::norm(fs[Index(role)]);
    }
    if (!(same > 1e-8 * size)) {
      notes.push_back(label + "the other end's currents are this end's: the same record twice? " +
                      "No double-ended distance");
      return;
    }
  }

  // The prefault state tells how well the records are aligned, for the line's
  // positive-sequence voltage drop V1S - Z1 I1S must arrive as V1R. Aligned by inception the
  // records still differ by part of a sample, which this turn removes; aligned by time stamps
  // the clocks are trusted, and a disagreement is only reported.
  const Phasor z1 = line.Z1();
  const double omega = 2 * kPi * hz / 1000.0;
  Values rp;
  bool rPrefault = false;
  {
    const double preTo = es.inceptionMs - 0.5 * s.stepMs;
    const double preFrom = std::max(preTo - 3 * cycleMs, s.samples.timesMs.front());
    rPrefault = sPrefault && preTo - preFrom >= 0.9 * cycleMs &&
                Fit(r, preFrom + shift, preTo + shift, hz, es.inceptionMs + shift, false, rp);
  }
  double turn = kNone;
  if (rPrefault) {
    const Phasor expected =
        VoltageSequence(*sPrefault).positive - z1 * CurrentSequence(*sPrefault).positive;
    const Phasor measured = VoltageSequence(rp).positive;
    if (Finite(expected) && Finite(measured) && std::abs(measured) > 0)
      turn = std::arg(expected / measured);
  }
  const std::string disagree = label + "the prefault states of the two ends disagree by " +
                               Fixed(turn * 180 / kPi, 1) + " degrees (" +
                               Fixed(std::abs(turn) / omega, 2) + " ms): ";
  if (out.alignment == "inception") {
    const double limit = omega * (2 * std::max(s.stepMs, r.stepMs) + 0.5);
    if (!std::isfinite(turn)) {
      notes.push_back(label + "no prefault cycle at both ends: the alignment by inception is " +
                      "not refined");
    } else if (std::abs(turn) <= limit) {
      for (Phasor& p : fr) p *= std::polar(1.0, turn);
      for (Phasor& p : rp) p *= std::polar(1.0, turn);
      shift += turn / omega;
    } else {
      notes.push_back(disagree + "the alignment by inception is kept as it is");
    }
  } else if (std::isfinite(turn) && std::abs(turn) > 2 * kPi / 180) {
    notes.push_back(disagree + "the clocks may differ by that much");
  }
  out.alignmentOffsetMs = stamps ? shift - stampShift : shift;
  out.timeShiftMs = shift;

  // The negative sequence has no source inside the line and no load in it. A balanced fault
  // has none; then the superimposed positive sequence (fault minus prefault), whose network
  // has no source but the fault either, stands in: the whole positive sequence would carry the
  // load, whose large voltages make the answer hang on the alignment.
  const Sequence is = CurrentSequence(fs), ir = CurrentSequence(fr);
  const Sequence vs = VoltageSequence(fs), vr = VoltageSequence(fr);
  const bool negative = std::abs(is.negative) + std::abs(ir.negative) >
                        kUnbalance * (std::abs(is.positive) + std::abs(ir.positive));
  Phasor VS = vs.negative, VR = vr.negative, IS = is.negative, IR = ir.negative;
  if (!negative) {
    VS = vs.positive;
    VR = vr.positive;
    IS = is.positive;
    IR = ir.positive;
    if (rPrefault) {
      VS -= VoltageSequence(*sPrefault).positive;
      VR -= VoltageSequence(rp).positive;
      IS -= CurrentSequence(*sPrefault).positive;
      IR -= CurrentSequence(rp).positive;
    } else {
      notes.push_back(label + "no prefault cycle at both ends: the double-ended distance of the " +
                      "balanced fault rests on the whole positive sequence");
    }
  }
  // V_S - m Z1 I_S = V_R - (1 - m) Z1 I_R: the fault point's voltage seen from both ends.
  const Phasor num = VS - VR + z1 * IR;
  const Phasor den = z1 * (IS + IR);
  const double L = line.LengthKm();
  if (Finite(num) && Finite(den) && std::norm(den) > 0)
    out.methods.doubleEnded = (num * std::conj(den)).real() / std::norm(den) * L;
  // The same from magnitudes: |V_S - m Z1 I_S| = |V_R - Z1 I_R + m Z1 I_R|, a quadratic in m
  // that no clock enters.
  const Phasor A = VS, B = z1 * IS, C = VR - z1 * IR, D = z1 * IR;
  const double a = std::norm(B) - std::norm(D);
  const double b = -2 * ((A * std::conj(B)).real() + (C * std::conj(D)).real());
  const double c = std::norm(A) - std::norm(C);
  const double near =
      std::isfinite(out.methods.doubleEnded) ? out.methods.doubleEnded / L : out.singleEndedKm / L;
  out.methods.unsynchronised = RootOnLine(a, b, c, near) * L;
}

nlohmann::json Value(double v, double unit) {
  if (!std::isfinite(v)) return nullptr;
  const double scale = std::round(1 / unit);
  return std::round(v * scale) / scale;
}

}  // namespace

std::string Loop::Name() const {
  static const char* const kPhases = "ABC";
  std::string name(1, kPhases[first]);
  name += second < 0 ? 'G' : kPhases[second];
  return name;
}

const std::array<Loop, 6>& AllLoops() {
  static const std::array<Loop, 6> loops = {Loop{0, -1}, Loop{1, -1}, Loop{2, -1},
                                            Loop{0, 1},  Loop{1, 2},  Loop{2, 0}};
  return loops;
}

std::vector<Loop> LocationLoops(FaultType type) {
  const std::array<bool, 3> f = FaultPhases(type);
  const int count = static_cast<int>(f[0]) + f[1] + f[2];
  std::vector<Loop> loops;
  if (count == 1) {
    for (int p = 0; p < 3; ++p)
      if (f[p]) loops.push_back({p, -1});
  } else if (count >= 2) {
    for (int p = 0; p < 3; ++p) {
      const int q = (p + 1) % 3;
      if (f[p] && f[q]) loops.push_back({p, q});
    }
  }
  return loops;
}

LoopTrack LoopImpedances(const Terminal& end, const LineData& line, double fromMs, double toMs) {
  LoopTrack track;
  if (!end.record || !end.analysis || !end.analysis->phasors ||
      end.analysis->phasors->size() == 0) {
    track.notes.push_back("no phasors: the record has too few samples or no analysis");
    return track;
  }
  const PhasorSet& ph = *end.analysis->phasors;
  for (Role role : {Role::VA, Role::VB, Role::VC, Role::IA, Role::IB, Role::IC})
    if (!ph.Has(role)) {
      track.notes.push_back(std::string("no ") + RoleName(role) +
                            " channel: the loop impedances need the three phase voltages " +
                            "and currents");
      return track;
    }
  const std::array<double, kAnalogRoleCount> scale =
      Scales(*end.record, end.analysis->roles, line.secondary, end.reverseCurrent);
  const size_t last = ph.size() - 1;
  size_t n0 = 0;
  if (fromMs > ph.TimeOf(0)) {
    n0 = ph.IndexAtOrBefore(fromMs);
    if (ph.TimeOf(n0) < fromMs - 1e-9) ++n0;
  }
  const size_t n1 = toMs < ph.TimeOf(last) ? ph.IndexAtOrBefore(toMs) : last;
  if (n0 > n1 || n0 > last || toMs < ph.TimeOf(0)) return track;

  double largest = 0;
  for (size_t n = n0; n <= n1; ++n)
    for (int p = 0; p < 3; ++p)
      largest =
          std::max(largest, std::abs(ph.At(PhaseCurrent(p), n) * scale[Index(PhaseCurrent(p))]));
  if (!(largest > 0)) track.notes.push_back("no current flows in the span: no impedances");
  const double floor = 1e-3 * largest;
  const Phasor kL = line.ResidualFactor();
  const size_t count = n1 + 1 - n0;
  track.timesMs.resize(count);
  for (int k = 0; k < 6; ++k) {
    track.r[k].assign(count, kNone);
    track.x[k].assign(count, kNone);
  }
  for (size_t n = n0; n <= n1; ++n) {
    const size_t i = n - n0;
    track.timesMs[i] = ph.TimeOf(n);
    const Values v = Sliding(ph, n, scale);
    for (int k = 0; k < 6; ++k) {
      const Phasor current = LoopCurrent(v, AllLoops()[k], kL);
      if (!(largest > 0) || !Finite(current) || !(std::abs(current) > floor)) continue;
      const Phasor z = LoopVoltage(v, AllLoops()[k]) / current;
      track.r[k][i] = z.real();
      track.x[k][i] = z.imag();
    }
  }
  return track;
}

nlohmann::json ToJson(const LoopTrack& track) {
  nlohmann::json j;
  nlohmann::json names = nlohmann::json::array(), r = nlohmann::json::object(),
                 x = nlohmann::json::object();
  for (int k = 0; k < 6; ++k) {
    const std::string name = AllLoops()[k].Name();
    names.push_back(name);
    nlohmann::json rs = nlohmann::json::array(), xs = nlohmann::json::array();
    for (size_t i = 0; i < track.timesMs.size(); ++i) {
      rs.push_back(Value(track.r[k][i], 1e-4));
      xs.push_back(Value(track.x[k][i], 1e-4));
    }
    r[name] = rs;
    x[name] = xs;
  }
  nlohmann::json times = nlohmann::json::array();
  for (double t : track.timesMs) times.push_back(Value(t, 1e-4));
  j["loops"] = names;
  j["time_ms"] = times;
  j["r"] = r;
  j["x"] = x;
  j["notes"] = track.notes;
  return j;
}

LocationResult Locate(const Terminal& local, const LineData& line, const LocationOptions& options,
                      const Terminal* remote) {
  LocationResult result;
  std::vector<std::string>& notes = result.notes;
  if (!local.record || !local.analysis) {
    notes.push_back("no record to locate faults in");
    return result;
  }
  const std::string problem = CheckLine(line);
  if (!problem.empty()) {
    notes.push_back("the line data cannot be used: " + problem);
    return result;
  }
  result.lengthKm = line.LengthKm();
  const AnalysisResult& analysis = *local.analysis;
  notes = analysis.notes;
  if (analysis.events.empty()) {
    notes.push_back("no fault events to locate");
    return result;
  }
  const TerminalData s = Prepare(local, line);
  if (!s.voltages) notes.push_back("the three phase voltages are needed for a distance");
  if (!s.currents) notes.push_back("the three phase currents are needed for a distance");
  if (s.samples.size() < 2) return result;

  std::optional<TerminalData> r;
  if (remote && remote->record && remote->analysis) {
    r = Prepare(*remote, line);
    for (const std::string& n : remote->analysis->notes) notes.push_back("other end: " + n);
  }

  const double L = result.lengthKm;
  const double hz = s.hz;
  const double cycleMs = 1000.0 / hz;
  for (size_t index = 0; index < analysis.events.size(); ++index) {
    const FaultEvent& ev = analysis.events[index];
    const std::string label = EventLabel(index, ev);
    EventLocation out;
    out.event = index;
    out.type = ev.type;
    const std::vector<Loop> loops = LocationLoops(ev.type);
    if (!loops.empty()) out.loop = loops.front().Name();
    if (!s.voltages || !s.currents || loops.empty()) {
      result.events.push_back(out);
      continue;
    }
    Window w = EventWindow(s, ev, cycleMs, label, notes);
    if (!w.ok) {
      result.events.push_back(out);
      continue;
    }
    const Window unsteadied = w;
    Steadiest(s, loops.front(), line, cycleMs, w);
    out.fromMs = w.from;
    out.toMs = w.to;
    Values fault, pre;
    if (!Fit(s, w.from, w.to, hz, ev.inceptionMs, true, fault)) {
      notes.push_back(label + "too few samples in the window for a distance");
      result.events.push_back(out);
      continue;
    }
    const bool hasPrefault = Prefault(s, index, hz, ev.inceptionMs, pre);
    if (!hasPrefault) notes.push_back(label + "no prefault cycle: no Takagi distance");

    double largest = 0;
    for (int p = 0; p < 3; ++p)
      largest = std::max(largest, std::abs(fault[Index(PhaseCurrent(p))]));
    std::vector<LoopAnswer> answers;
    std::vector<Loop> used;
    for (const Loop& loop : loops) {
      const Phasor current = LoopCurrent(fault, loop, line.ResidualFactor());
      if (!(largest > 0) || !(std::abs(current) > 1e-3 * largest)) {
        notes.push_back(label + "no current in the " + loop.Name() + " loop: no distance");
        continue;
      }
      answers.push_back(Single(fault, hasPrefault ? &pre : nullptr, loop, line, options));
      used.push_back(loop);
    }
    if (answers.empty()) {
      result.events.push_back(out);
      continue;
    }
    // A three-phase fault: each method's median over the loops, and the loop whose reactance
    // distance is the median one stands for the fault.
    auto overLoops = [&](double LoopAnswer::*field) {
      std::vector<double> v;
      for (const LoopAnswer& a : answers)
        if (std::isfinite(a.*field)) v.push_back(a.*field);
      return Median(v) * L;
    };
    out.methods.reactance = overLoops(&LoopAnswer::reactance);
    out.methods.takagi = overLoops(&LoopAnswer::takagi);
    out.methods.modifiedTakagi = overLoops(&LoopAnswer::modified);
    out.correctionAngle = std::any_of(answers.begin(), answers.end(),
                                      [](const LoopAnswer& a) { return a.corrected; });
    size_t pick = 0;
    for (size_t k = 0; k < answers.size(); ++k)
      if (std::isfinite(answers[k].reactance) &&
          (!std::isfinite(answers[pick].reactance) ||
           std::abs(answers[k].reactance * L - out.methods.reactance) <
               std::abs(answers[pick].reactance * L - out.methods.reactance)))
        pick = k;
    out.loop = used[pick].Name();
    out.loopImpedance = answers[pick].impedance;

    auto inRange = [&](double km) {
      return std::isfinite(km) && km >= kLow * L && km <= kHigh * L;
    };
    std::vector<double> single;
    for (auto [name, km] :
         {std::pair{"reactance", out.methods.reactance}, std::pair{"Takagi", out.methods.takagi},
          std::pair{"modified Takagi", out.methods.modifiedTakagi}}) {
      if (inRange(km))
        single.push_back(km);
      else if (std::isfinite(km))
        notes.push_back(label + "the " + name + " method gives " + Km(km) +
                        ", off the line: left out");
    }
    out.singleEndedKm = Median(single);

    if (r)
      DoubleEnded(s, *r, index, unsteadied, loops.front(), hasPrefault ? &pre : nullptr, line,
                  options, out, notes);
    std::vector<double> all = single;
    if (inRange(out.methods.doubleEnded)) {
      all.push_back(out.methods.doubleEnded);
      out.distanceKm = out.methods.doubleEnded;
      out.selected = "double_ended";
    } else {
      if (std::isfinite(out.methods.doubleEnded))
        notes.push_back(label + "the double-ended method gives " + Km(out.methods.doubleEnded) +
                        ", off the line: left out");
      out.distanceKm = out.singleEndedKm;
      if (std::isfinite(out.distanceKm)) out.selected = "median";
    }
    if (!all.empty())
      out.spreadKm =
          *std::max_element(all.begin(), all.end()) - *std::min_element(all.begin(), all.end());
    out.fraction = out.distanceKm / L;
    if (!std::isfinite(out.distanceKm))
      notes.push_back(label + "no method places the fault on the line");
    result.events.push_back(out);
  }
  return result;
}

nlohmann::json ToJson(const LocationResult& result, const LineData& line) {
  nlohmann::json j;
  j["line"] = ToJson(line);
  j["length_km"] = Value(result.lengthKm, 1e-6);
  nlohmann::json events = nlohmann::json::array();
  for (const EventLocation& e : result.events) {
    nlohmann::json ev;
    ev["event"] = e.event + 1;
    ev["type"] = FaultTypeName(e.type);
    ev["loop"] = e.loop;
    ev["distance_km"] = Value(e.distanceKm, 1e-3);
    ev["fraction"] = Value(e.fraction, 1e-6);
    ev["selected"] = e.selected.empty() ? nlohmann::json(nullptr) : nlohmann::json(e.selected);
    ev["single_ended_km"] = Value(e.singleEndedKm, 1e-3);
    ev["methods"] = {{"reactance", Value(e.methods.reactance, 1e-3)},
                     {"takagi", Value(e.methods.takagi, 1e-3)},
                     {"modified_takagi", Value(e.methods.modifiedTakagi, 1e-3)},
                     {"double_ended", Value(e.methods.doubleEnded, 1e-3)},
                     {"unsynchronised", Value(e.methods.unsynchronised, 1e-3)}};
    ev["correction_angle"] = e.correctionAngle;
    ev["spread_km"] = Value(e.spreadKm, 1e-3);
    ev["window_ms"] = std::isfinite(e.fromMs)
                          ? nlohmann::json::array({Value(e.fromMs, 1e-3), Value(e.toMs, 1e-3)})
                          : nlohmann::json(nullptr);
    ev["double_ended_window_ms"] =
        std::isfinite(e.doubleFromMs)
            ? nlohmann::json::array({Value(e.doubleFromMs, 1e-3), Value(e.doubleToMs, 1e-3)})
            : nlohmann::json(nullptr);
    ev["loop_impedance"] = Finite(e.loopImpedance)
                               ? nlohmann::json{{"r", Value(e.loopImpedance.real(), 1e-4)},
                                                {"x", Value(e.loopImpedance.imag(), 1e-4)}}
                               : nlohmann::json(nullptr);
    ev["alignment"] = e.alignment.empty() ? nlohmann::json(nullptr) : nlohmann::json(e.alignment);
    ev["alignment_offset_ms"] = Value(e.alignmentOffsetMs, 1e-4);
    events.push_back(ev);
  }
  j["events"] = events;
  j["notes"] = result.notes;
  return j;
}

}  // namespace tavlon::analysis
