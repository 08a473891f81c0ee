#include "recgen/FaultNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>

#include "support/Calendar.h"
#include "support/FileNames.h"

namespace tavlon::gen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrt3 = 1.7320508075688772;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kNever = std::numeric_limits<double>::infinity();

const Phasor kA = std::polar(1.0, 2 * kPi / 3);  // the operator a = 1 at 120 degrees

double Degrees(double radians) {
  return radians * 180.0 / kPi;
}
double Radians(double degrees) {
  return degrees * kPi / 180.0;
}

PhaseSet Balanced(Phasor phaseA) {
  return {phaseA, phaseA * kA * kA, phaseA * kA};
}

// Solves a small dense complex system in place by Gaussian elimination with partial pivoting.
std::vector<Phasor> SolveLinear(std::vector<std::vector<Phasor>> m, std::vector<Phasor> rhs) {
  const size_t n = rhs.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    if (std::abs(m[pivot][col]) == 0.0) throw std::runtime_error("singular fault network");
    std::swap(m[col], m[pivot]);
    std::swap(rhs[col], rhs[pivot]);
    for (size_t r = col + 1; r < n; ++r) {
      const Phasor f = m[r][col] / m[col][col];
      for (size_t k = col; k < n; ++k) m[r][k] -= f * m[col][k];
      rhs[r] -= f * rhs[col];
    }
  }
  std::vector<Phasor> x(n);
  for (size_t i = n; i-- > 0;) {
    Phasor s = rhs[i];
    for (size_t k = i + 1; k < n; ++k) s -= m[i][k] * x[k];
    x[i] = s / m[i][i];
  }
  return x;
}

Phasor Parallel(Phasor a, Phasor b) {
  if (a + b == Phasor(0)) return 0;
  return a * b / (a + b);
}

// The resistances of the fault as a star: each faulted phase through phaseOhm to a common
// point, that point through earthOhm to earth (or floating for faults without earth).
struct FaultStar {
  double phaseOhm = 0;
  double earthOhm = 0;
};

FaultStar StarOf(FaultType type, double rf) {
  if (!IsEarthFault(type)) return {rf / 2, 0};  // Rf between any two phases
  return {0, rf};  // one phase, or the faulted phases joined solidly, through Rf to earth
}

// X/(wR) in ms of a loop impedance, 0 when it has no resistance to decay through.
double TimeConstantMs(Phasor z, double frequency) {
  if (z.real() <= 0) return 0;
  return z.imag() / (2 * kPi * frequency * z.real()) * 1000.0;
}

// splitmix64: a fixed, well-mixed hash so that noise is a pure function of its key.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A standard normal deviate for (seed, channel, time): the same sample always gets the same
// noise, whatever order the writer asks for values in.
double Gaussian(uint64_t seed, int channel, double tMs) {
  const uint64_t t = static_cast<uint64_t>(std::llround(tMs * 1.0e4));
  const uint64_t h1 = Mix(seed * 0x100000001B3ull ^ Mix(static_cast<uint64_t>(channel) + 1) ^ t);
  const uint64_t h2 = Mix(h1);
  const double u1 = (static_cast<double>(h1 >> 11) + 1.0) / 9007199254740993.0;  // (0, 1]
  const double u2 = static_cast<double>(h2 >> 11) / 9007199254740992.0;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * kPi * u2);
}

const char* kPhaseLetters[3] = {"A", "B", "C"};

// The name and phase field of voltage or current channel k (3: the residual current).
std::pair<std::string, std::string> ChannelName(NameStyle style, bool voltage, int k) {
  static const char* kPlain[4] = {"A", "B", "C", "N"};
  static const char* kIec[4] = {"L1", "L2", "L3", "N"};
  switch (style) {
    case NameStyle::Plain:
      return {std::string(voltage ? "V" : "I") + kPlain[k], kPlain[k]};
    case NameStyle::Iec:
      return {std::string(voltage ? "U_" : "I_") + kIec[k], kIec[k]};
    case NameStyle::Compact:
      return {std::string(voltage ? "U" : "I") + kIec[k], ""};
  }
  return {};
}

}  // namespace

const char* FaultTypeName(FaultType type) {
  switch (type) {
    case FaultType::AG:
      return "AG";
    case FaultType::BG:
      return "BG";
    case FaultType::CG:
      return "CG";
    case FaultType::AB:
      return "AB";
    case FaultType::BC:
      return "BC";
    case FaultType::CA:
      return "CA";
    case FaultType::ABG:
      return "ABG";
    case FaultType::BCG:
      return "BCG";
    case FaultType::CAG:
      return "CAG";
    case FaultType::ABC:
      return "ABC";
    case FaultType::ABCG:
      return "ABCG";
  }
  return "AG";
}

bool ParseFaultType(const std::string& text, FaultType& type) {
  std::string upper;
  for (char ch : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (FaultType t :
       {FaultType::AG, FaultType::BG, FaultType::CG, FaultType::AB, FaultType::BC, FaultType::CA,
        FaultType::ABG, FaultType::BCG, FaultType::CAG, FaultType::ABC, FaultType::ABCG}) {
    if (upper == FaultTypeName(t)) {
      type = t;
      return true;
    }
  }
  return false;
}

std::array<bool, 3> FaultedPhases(FaultType type) {
  const std::string name = FaultTypeName(type);
  return {name.find('A') != std::string::npos, name.find('B') != std::string::npos,
          name.find('C') != std::string::npos};
}

bool IsEarthFault(FaultType type) {
  const std::string name = FaultTypeName(type);
  return name.back() == 'G';
}

PhaseSet ToSequence(const PhaseSet& abc) {
  const Phasor a = kA, a2 = kA * kA;
  return {(abc[0] + abc[1] + abc[2]) / 3.0, (abc[0] + a * abc[1] + a2 * abc[2]) / 3.0,
          (abc[0] + a2 * abc[1] + a * abc[2]) / 3.0};
}

PhaseSet FromSequence(const PhaseSet& seq) {
  const Phasor a = kA, a2 = kA * kA;
  return {seq[0] + seq[1] + seq[2], seq[0] + a2 * seq[1] + a * seq[2],
          seq[0] + a * seq[1] + a2 * seq[2]};
}

std::string Loop::Name() const {
  std::string name = kPhaseLetters[first];
  name += second < 0 ? "G" : kPhaseLetters[second];
  return name;
}

std::vector<Loop> FaultLoops(FaultType type) {
  const std::array<bool, 3> f = FaultedPhases(type);
  std::vector<Loop> phaseLoops, earthLoops;
  // A-B, B-C, C-A: the pairs in the order protection names them.
  for (int p = 0; p < 3; ++p) {
    const int q = (p + 1) % 3;
    if (f[p] && f[q]) phaseLoops.push_back({p, q});
  }
  if (IsEarthFault(type))
    for (int p = 0; p < 3; ++p)
      if (f[p]) earthLoops.push_back({p, -1});
  phaseLoops.insert(phaseLoops.end(), earthLoops.begin(), earthLoops.end());
  return phaseLoops;
}

Phasor LoopImpedance(const EndState& end, const Loop& loop, Phasor residualFactor) {
  if (loop.second >= 0)
    return (end.voltage[loop.first] - end.voltage[loop.second]) /
           (end.current[loop.first] - end.current[loop.second]);
  const Phasor residual = end.current[0] + end.current[1] + end.current[2];  // 3 I0
  return end.voltage[loop.first] / (end.current[loop.first] + residualFactor * residual);
}

// The network, in sequence quantities (positive-sequence EMFs only; Z2 = Z1 everywhere):
//
//   E_S --Zs-- bus S --m*ZL-- F --(1-m)*ZL-- bus R --Zr-- E_R
//
// Prefault: I_load = (E_S - E_R) / (Zs1 + Z1L + Zr1), flowing S -> R.
//   V_S = E_S - Zs1*I_load,  V_R = E_R + Zr1*I_load,  V_F,pre = V_S - m*Z1L*I_load.
//
// Seen from F, each sequence network is a Thevenin source: behind the two branches
//   Zn_S = Zs_n + m*Zn_L  and  Zn_R = Zr_n + (1-m)*Zn_L   (n = 0, 1, 2)
// in parallel, Zn_th = Zn_S*Zn_R/(Zn_S+Zn_R), with the open-circuit voltage V_F,pre in the
// positive sequence only. In phase quantities the same source is
//   V_F = V_F,pre(abc) - Zth(abc) * I_F,   Zth(abc) = A diag(Z0th, Z1th, Z2th) A^-1,
// where I_F is the current from the network into the fault. The fault is a star of
// resistances: each faulted phase k through Rp to a star point n, n through Rg to earth:
//   faulted k:    V_Fk - V_n = Rp*I_Fk
//   healthy k:    I_Fk = 0
//   star point:   V_n = Rg*(I_Fa + I_Fb + I_Fc)   (earth faults)
//                 I_Fa + I_Fb + I_Fc = 0          (faults without earth)
// Four linear equations in I_Fa, I_Fb, I_Fc, V_n; Rf = 0 needs no special case. The fault
// current then divides between the ends by the branch impedances of each sequence network:
//   I_S,n = I_F,n * Zn_R/(Zn_S+Zn_R) (+ I_load for n = 1),  I_R,n = I_F,n - I_S,n
// with I_S and I_R both flowing from their bus into the line, and the bus voltages follow
// from the sources: V_S,1 = E_S - Zs1*I_S,1, V_S,2 = -Zs1*I_S,2, V_S,0 = -Zs0*I_S,0 (R alike).
FaultSolution Solve(const FaultCase& c) {
  FaultSolution s;
  const double phaseVolts = c.nominalKv * 1000.0 / kSqrt3;
  const Phasor eS = phaseVolts * c.sourceS.voltagePu;
  const Phasor eR = std::polar(phaseVolts * c.sourceR.voltagePu, -Radians(c.loadAngleDeg));
  s.emfS = Balanced(eS);
  s.emfR = Balanced(eR);

  const Phasor z1L = c.line.Z1(), z0L = c.line.Z0();
  const double m = c.distance;
  s.residualFactor = (z0L - z1L) / (3.0 * z1L);

  const Phasor loadCurrent = (eS - eR) / (c.sourceS.z1 + z1L + c.sourceR.z1);
  const Phasor vS1 = eS - c.sourceS.z1 * loadCurrent;
  const Phasor vR1 = eR + c.sourceR.z1 * loadCurrent;
  s.prefaultS = {Balanced(vS1), Balanced(loadCurrent)};
  s.prefaultR = {Balanced(vR1), Balanced(-loadCurrent)};
  const Phasor vF1 = vS1 - m * z1L * loadCurrent;
  s.faultPointVoltage = Balanced(vF1);
  s.faultS = s.prefaultS;
  s.faultR = s.prefaultR;
  if (c.kind != EventKind::Fault) return s;

  const Phasor z1S = c.sourceS.z1 + m * z1L, z1R = c.sourceR.z1 + (1 - m) * z1L;
  const Phasor z0S = c.sourceS.z0 + m * z0L, z0R = c.sourceR.z0 + (1 - m) * z0L;
  const Phasor z1th = Parallel(z1S, z1R), z0th = Parallel(z0S, z0R);

  // Zth(abc): self (Z0 + 2 Z1)/3 and mutual (Z0 - Z1)/3, as for any balanced impedance.
  const Phasor self = (z0th + 2.0 * z1th) / 3.0, mutual = (z0th - z1th) / 3.0;
  const FaultStar star = StarOf(c.type, c.faultResistance);
  const std::array<bool, 3> faulted = FaultedPhases(c.type);
  const bool earthed = IsEarthFault(c.type);
  const PhaseSet vPre = Balanced(vF1);

  std::vector<std::vector<Phasor>> a(4, std::vector<Phasor>(4, 0.0));
  std::vector<Phasor> rhs(4, 0.0);
  for (int k = 0; k < 3; ++k) {
    if (!faulted[k]) {
      a[k][k] = 1.0;
      continue;
    }
    for (int j = 0; j < 3; ++j) a[k][j] = j == k ? self : mutual;
    a[k][k] += star.phaseOhm;
    a[k][3] = 1.0;
    rhs[k] = vPre[k];
  }
  for (int j = 0; j < 3; ++j) a[3][j] = earthed ? -star.earthOhm : 1.0;
  if (earthed) a[3][3] = 1.0;
  const std::vector<Phasor> x = SolveLinear(a, rhs);
  s.faultCurrent = {x[0], x[1], x[2]};
  for (int k = 0; k < 3; ++k)
    s.faultPointVoltage[k] = vPre[k] - self * x[k] - mutual * (x[0] + x[1] + x[2] - x[k]);

  const PhaseSet iF = ToSequence(s.faultCurrent);
  const Phasor share1 = z1R / (z1S + z1R), share0 = z0R / (z0S + z0R);
  const PhaseSet iS = {iF[0] * share0, loadCurrent + iF[1] * share1, iF[2] * share1};
  const PhaseSet iR = {iF[0] - iS[0], iF[1] - iS[1], iF[2] - iS[2]};
  const PhaseSet vS = {-c.sourceS.z0 * iS[0], eS - c.sourceS.z1 * iS[1], -c.sourceS.z1 * iS[2]};
  const PhaseSet vR = {-c.sourceR.z0 * iR[0], eR - c.sourceR.z1 * iR[1], -c.sourceR.z1 * iR[2]};
  s.faultS = {FromSequence(vS), FromSequence(iS)};
  s.faultR = {FromSequence(vR), FromSequence(iR)};

  // One time constant per end: the fault loop from that source to the fault, with the fault's
  // own resistance in it. Remote infeed makes the resistance the far source sees through Rf
  // larger and the true offset a sum of several exponentials; one is enough for a test record.
  auto loopOf = [&](Phasor zPos, Phasor zZero) {
    if (earthed && std::count(faulted.begin(), faulted.end(), true) == 1)
      return (2.0 * zPos + zZero) / 3.0 + star.phaseOhm + star.earthOhm;
    return zPos + star.phaseOhm;
  };
  s.timeConstantSMs = TimeConstantMs(loopOf(z1S, z0S), c.frequency);
  s.timeConstantRMs = TimeConstantMs(loopOf(z1R, z0R), c.frequency);
  return s;
}

// Time base: x(t) = sqrt(2)*|X|*sin(w*t + arg X + shift), with the shift chosen so that the
// prefault phase A voltage at S stands at the inception angle at the inception time. Both ends
// share the shift: the two records see one network.
EndWaveforms::EndWaveforms(const FaultCase& c, LineEnd end) : case_(c), solution_(Solve(c)) {
  const bool atS = end == LineEnd::S;
  prefault_ = atS ? solution_.prefaultS : solution_.prefaultR;
  fault_ = atS ? solution_.faultS : solution_.faultR;
  emf_ = atS ? solution_.emfS : solution_.emfR;
  omega_ = 2 * kPi * c.frequency / 1000.0;
  phaseShift_ = Radians(c.inceptionAngleDeg) - std::arg(solution_.prefaultS.voltage[0]) -
                omega_ * c.inceptionMs;
  tauMs_ = atS ? solution_.timeConstantSMs : solution_.timeConstantRMs;

  const bool fault = c.kind == EventKind::Fault;
  for (int k = 0; k < 3; ++k)
    offset_[k] = fault && c.dcOffset ? Instant(prefault_.current[k], c.inceptionMs) -
                                           Instant(fault_.current[k], c.inceptionMs)
                                     : 0.0;
  if (!fault) {
    tripMs_ = kNever;
    poleOpenMs_.fill(kNever);
    return;
  }
  tripMs_ = c.inceptionMs + (atS ? c.relayMs : c.remoteRelayMs);
  // Each pole's arc goes out at the first zero of its current after the contacts part. The
  // zero is bracketed on a fine grid and then bisected to well below a microsecond.
  const double parting = tripMs_ + c.breakerMs;
  const double step = 1000.0 / c.frequency / 400.0;
  const double limit = parting + 200.0 * 1000.0 / c.frequency;
  for (int k = 0; k < 3; ++k) {
    poleOpenMs_[k] = parting;
    double t0 = parting, f0 = FaultCurrent(k, t0);
    if (f0 == 0.0) continue;
    while (t0 < limit) {
      const double t1 = t0 + step, f1 = FaultCurrent(k, t1);
      if ((f0 < 0) != (f1 < 0) || f1 == 0.0) {
        double lo = t0, hi = t1;
        for (int i = 0; i < 60; ++i) {
          const double mid = 0.5 * (lo + hi), value = FaultCurrent(k, mid);
          (value != 0.0 && (value < 0) == (f0 < 0) ? lo : hi) = mid;
        }
        poleOpenMs_[k] = hi;
        break;
      }
      t0 = t1;
      f0 = f1;
    }
  }
}

double EndWaveforms::Instant(Phasor rms, double tMs) const {
  return kSqrt2 * std::abs(rms) * std::sin(omega_ * tMs + std::arg(rms) + phaseShift_);
}

double EndWaveforms::FaultCurrent(int phase, double tMs) const {
  const double dt = tMs - case_.inceptionMs;
  double value = Instant(fault_.current[phase], tMs);
  if (offset_[phase] != 0.0 && tauMs_ > 0) value += offset_[phase] * std::exp(-dt / tauMs_);
  return value;
}

double EndWaveforms::ClearingMs() const {
  return std::max({poleOpenMs_[0], poleOpenMs_[1], poleOpenMs_[2]});
}

// A switching event (a capacitor bank closing, say) rings at a non-harmonic frequency and
// dies within a cycle: the ringing starts from zero, decays with an eighth of a cycle and is
// cut off after one cycle, where it is down to e^-8.
namespace {
constexpr double kRingingHarmonic = 7.3;
double Ringing(double dtMs, double frequency) {
  const double period = 1000.0 / frequency;
  if (dtMs < 0 || dtMs >= period) return 0.0;
  return std::exp(-dtMs / (period / 8)) *
         std::sin(2 * kPi * kRingingHarmonic * frequency * dtMs / 1000.0);
}
}  // namespace

double EndWaveforms::Voltage(int phase, double tMs) const {
  if (case_.kind == EventKind::Switching) {
    // The bus voltage is pulled toward zero by the charging current: the kick is against the
    // phase's instantaneous value at the switching moment.
    const double atSwitch = Instant(prefault_.voltage[phase], case_.inceptionMs);
    return Instant(prefault_.voltage[phase], tMs) -
           0.5 * atSwitch * Ringing(tMs - case_.inceptionMs, case_.frequency);
  }
  if (tMs < case_.inceptionMs) return Instant(prefault_.voltage[phase], tMs);
  // The poles still closed keep the fault voltages until the last one opens; then the bus
  // carries no current into the line and stands at the source EMF.
  if (tMs >= ClearingMs()) return Instant(emf_[phase], tMs);
  return Instant(fault_.voltage[phase], tMs);
}

double EndWaveforms::Current(int phase, double tMs) const {
  if (case_.kind == EventKind::Switching) {
    const double vPeak = kSqrt2 * std::abs(prefault_.voltage[phase]);
    const double atSwitch = Instant(prefault_.voltage[phase], case_.inceptionMs);
    const double iPeak = kSqrt2 * std::abs(prefault_.current[phase]);
    return Instant(prefault_.current[phase], tMs) +
           1.5 * iPeak * (vPeak > 0 ? atSwitch / vPeak : 0.0) *
               Ringing(tMs - case_.inceptionMs, case_.frequency);
  }
  if (tMs < case_.inceptionMs) return Instant(prefault_.current[phase], tMs);
  // After one pole opens the others keep their fault-state waveform until their own zero: the
  // redistribution of current among the remaining poles (and at the far end) is left out.
  if (tMs >= poleOpenMs_[phase]) return 0.0;
  return FaultCurrent(phase, tMs);
}

double EndWaveforms::ResidualCurrent(double tMs) const {
  return Current(0, tMs) + Current(1, tMs) + Current(2, tMs);
}

bool EndWaveforms::Trip(double tMs) const {
  // The relay drops its trip a little after the current is gone.
  constexpr double kResetMs = 30.0;
  return tMs >= tripMs_ && tMs < ClearingMs() + kResetMs;
}

bool EndWaveforms::PoleOpen(int phase, double tMs) const {
  return tMs >= poleOpenMs_[phase];
}

bool EndWaveforms::BreakerOpen(double tMs) const {
  return tMs >= ClearingMs();
}

ExpectedAnswers Expected(const FaultCase& c, LineEnd end) {
  ExpectedAnswers e;
  e.input = c;
  e.end = end;
  const EndWaveforms w(c, end);
  e.solution = w.Solution();
  const bool fault = c.kind == EventKind::Fault;
  e.kind = fault ? "fault" : c.kind == EventKind::LoadOnly ? "load" : "switching";
  e.type = fault ? FaultTypeName(c.type) : "none";
  if (fault) {
    e.faultedPhases = FaultedPhases(c.type);
    e.earthed = IsEarthFault(c.type);
  }
  e.inceptionMs = fault || c.kind == EventKind::Switching ? c.inceptionMs : kNaN;
  e.tripMs = fault ? w.TripMs() : kNaN;
  e.clearingMs = fault ? w.ClearingMs() : kNaN;
  for (int k = 0; k < 3; ++k) {
    e.poleOpenMs[k] = fault ? w.PoleOpenMs(k) : kNaN;
    e.breakerMs[k] = fault ? w.PoleOpenMs(k) - w.TripMs() : kNaN;
  }
  const EndState& pre = w.Prefault();
  const EndState& during = w.Fault();
  for (int k = 0; k < 3; ++k) {
    e.faultCurrentRms[k] = fault ? std::abs(during.current[k]) : kNaN;
    e.prefaultCurrentRms[k] = std::abs(pre.current[k]);
    e.prefaultVoltageRms[k] = std::abs(pre.voltage[k]);
    e.minVoltageRms[k] = std::abs(during.voltage[k]);
  }
  e.faultCurrentRms[3] =
      fault ? std::abs(during.current[0] + during.current[1] + during.current[2]) : kNaN;
  e.prefaultCurrentRms[3] = std::abs(pre.current[0] + pre.current[1] + pre.current[2]);
  e.frequency = c.frequency;
  e.statedFrequency = c.statedFrequency > 0 ? c.statedFrequency : c.frequency;
  const double fromS = c.distance;
  e.distanceFraction = end == LineEnd::S ? fromS : 1.0 - fromS;
  e.distanceKm = e.distanceFraction * c.line.lengthKm;
  e.faultResistance = fault ? c.faultResistance : kNaN;
  e.timeConstantMs = fault ? w.TimeConstantMs() : kNaN;
  e.clockOffsetMs = end == LineEnd::R ? c.clockOffsetMs : 0.0;
  if (fault) {
    for (const Loop& loop : FaultLoops(c.type))
      e.loopImpedances.push_back({loop, LoopImpedance(during, loop, e.solution.residualFactor)});
    e.loop = e.loopImpedances.front().first;
    e.apparentImpedance = e.loopImpedances.front().second;
  }
  return e;
}

namespace {

nlohmann::json Number(double v) {
  return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
}

nlohmann::json PhasorJson(Phasor p, double referenceRad) {
  double angle = Degrees(std::arg(p) - referenceRad);
  angle = std::remainder(angle, 360.0);
  return {{"rms", std::abs(p)}, {"angle_deg", angle}};
}

nlohmann::json PhasesJson(const PhaseSet& set, double referenceRad) {
  return {{"A", PhasorJson(set[0], referenceRad)},
          {"B", PhasorJson(set[1], referenceRad)},
          {"C", PhasorJson(set[2], referenceRad)}};
}

nlohmann::json SequencesJson(const PhaseSet& abc, double referenceRad) {
  const PhaseSet seq = ToSequence(abc);
  return {{"0", PhasorJson(seq[0], referenceRad)},
          {"1", PhasorJson(seq[1], referenceRad)},
          {"2", PhasorJson(seq[2], referenceRad)}};
}

nlohmann::json StateJson(const EndState& pre, const EndState& fault, double referenceRad) {
  return {{"prefault",
           {{"V", PhasesJson(pre.voltage, referenceRad)},
            {"I", PhasesJson(pre.current, referenceRad)}}},
          {"fault",
           {{"V", PhasesJson(fault.voltage, referenceRad)},
            {"I", PhasesJson(fault.current, referenceRad)}}},
          {"fault_sequence",
           {{"V", SequencesJson(fault.voltage, referenceRad)},
            {"I", SequencesJson(fault.current, referenceRad)}}}};
}

template <size_t N>
nlohmann::json PerPhase(const std::array<double, N>& v) {
  nlohmann::json j = {{"A", Number(v[0])}, {"B", Number(v[1])}, {"C", Number(v[2])}};
  if constexpr (N == 4) j["N"] = Number(v[3]);
  return j;
}

nlohmann::json ImpedanceJson(Phasor z) {
  return {{"R", z.real()}, {"X", z.imag()}};
}

nlohmann::json SourceJson(const SourceData& s) {
  return {{"voltage_pu", s.voltagePu},
          {"R1", s.z1.real()},
          {"X1", s.z1.imag()},
          {"R0", s.z0.real()},
          {"X0", s.z0.imag()}};
}

}  // namespace

nlohmann::json ToJson(const ExpectedAnswers& e) {
  const FaultCase& c = e.input;
  const double reference = std::arg(e.solution.prefaultS.voltage[0]);
  nlohmann::json phases = nlohmann::json::array();
  for (int k = 0; k < 3; ++k)
    if (e.faultedPhases[k]) phases.push_back(kPhaseLetters[k]);

  nlohmann::json j;
  j["kind"] = e.kind;
  j["end"] = e.end == LineEnd::S ? "S" : "R";
  j["type"] = e.type;
  j["faulted_phases"] = phases;
  j["earthed"] = e.earthed;
  j["trigger"] = "time 0 of the record; inception_ms is the inception against it";
  j["inception_ms"] = Number(e.inceptionMs);
  j["inception_angle_deg"] = c.inceptionAngleDeg;
  j["trip_ms"] = Number(e.tripMs);
  j["clearing_ms"] = Number(e.clearingMs);
  j["pole_open_ms"] = PerPhase(e.poleOpenMs);
  j["breaker_ms"] = PerPhase(e.breakerMs);
  j["fault_current_rms"] = PerPhase(e.faultCurrentRms);
  j["prefault_current_rms"] = PerPhase(e.prefaultCurrentRms);
  j["prefault_voltage_rms"] = PerPhase(e.prefaultVoltageRms);
  j["min_voltage_rms"] = PerPhase(e.minVoltageRms);
  j["frequency"] = e.frequency;
  j["stated_frequency"] = e.statedFrequency;
  j["sample_rate"] = c.sampleRate;
  j["dc_offset"] = c.dcOffset;
  j["dc_time_constant_ms"] = Number(e.timeConstantMs);
  j["distance_km"] = e.distanceKm;
  j["distance_fraction"] = e.distanceFraction;
  j["distance_from_s_fraction"] = c.distance;
  if (!e.loopImpedances.empty()) {
    j["loop"] = e.loop.Name();
    j["apparent_impedance"] = ImpedanceJson(e.apparentImpedance);
    nlohmann::json loops;
    for (const auto& [loop, z] : e.loopImpedances) loops[loop.Name()] = ImpedanceJson(z);
    j["loop_impedances"] = loops;
  }
  j["fault_resistance"] = Number(e.faultResistance);
  j["fault_resistance_convention"] =
      "one phase to earth: Rf phase to earth; phase to phase and three-phase without earth: Rf "
      "between any two faulted phases; two or three phases to earth: phases joined, Rf to earth";
  j["residual_factor"] = {{"re", e.solution.residualFactor.real()},
                          {"im", e.solution.residualFactor.imag()}};
  j["line"] = {{"R1", c.line.z1PerKm.real()}, {"X1", c.line.z1PerKm.imag()},
               {"R0", c.line.z0PerKm.real()}, {"X0", c.line.z0PerKm.imag()},
               {"LENGTH", c.line.lengthKm},   {"per", "km"}};
  j["sources"] = {{"S", SourceJson(c.sourceS)}, {"R", SourceJson(c.sourceR)}};
  j["nominal_kv"] = c.nominalKv;
  j["load_angle_deg"] = c.loadAngleDeg;
  j["clock_offset_ms"] = e.clockOffsetMs;
  j["prefault_ms"] = c.prefaultMs;
  j["duration_ms"] = c.durationMs;
  nlohmann::json voltages = nlohmann::json::array(), currents = nlohmann::json::array();
  for (int k = 0; k < 3; ++k) {
    voltages.push_back(ChannelName(c.names, true, k).first);
    currents.push_back(ChannelName(c.names, false, k).first);
  }
  nlohmann::json breaker = nlohmann::json::array();
  if (c.perPoleBreakerChannels)
    for (const char* letter : kPhaseLetters) breaker.push_back(std::string("CB_") + letter);
  else
    breaker.push_back("CB");
  j["channels"] = {{"voltage", voltages},
                   {"current", currents},
                   {"residual", ChannelName(c.names, false, 3).first},
                   {"trip", "TRIP"},
                   {"breaker_open", breaker}};
  j["units"] = {{"voltage", "V"}, {"current", "A"}, {"impedance", "ohm"}, {"time", "ms"}};
  j["angle_reference"] = "prefault phase A voltage at S";
  const FaultSolution& s = e.solution;
  j["phasors"] = {
      {"S", StateJson(s.prefaultS, s.faultS, reference)},
      {"R", StateJson(s.prefaultR, s.faultR, reference)},
      {"fault_point",
       {{"V", PhasesJson(s.faultPointVoltage, reference)},
        {"I", PhasesJson(s.faultCurrent, reference)}}},
  };
  return j;
}

RecordPlan FaultRecordPlan(const FaultCase& c, LineEnd end) {
  if (!(c.sampleRate > 0) || !(c.frequency > 0) || !(c.durationMs > 0))
    throw std::invalid_argument("sample rate, frequency and duration must be positive");
  if (c.distance < 0 || c.distance > 1)
    throw std::invalid_argument("the fault distance is a fraction of the line, 0 to 1");
  auto w = std::make_shared<const EndWaveforms>(c, end);

  RecordPlan plan;
  plan.station = c.station;
  plan.device = end == LineEnd::S ? "Recorder S" : "Recorder R";
  plan.revision = c.revision;
  plan.type = c.dataType;
  plan.lineFrequency = c.statedFrequency > 0 ? c.statedFrequency : c.frequency;
  plan.firstSampleMs = -c.prefaultMs;
  plan.segments = {
      {c.sampleRate, std::max<int64_t>(1, std::llround(c.durationMs * c.sampleRate / 1000.0))}};
  if (end == LineEnd::R && c.clockOffsetMs != 0) {
    // The far recorder's clock runs ahead by the offset: its trigger, at the same instant,
    // carries a later date and time.
    const int64_t micros = DateTimeToMicros(plan.year, plan.month, plan.day, plan.hour, plan.minute,
                                            plan.second, plan.microsecond) +
                           std::llround(c.clockOffsetMs * 1000.0);
    int64_t year;
    MicrosToDateTime(micros, year, plan.month, plan.day, plan.hour, plan.minute, plan.second,
                     plan.microsecond);
    plan.year = static_cast<int>(year);
  }

  const double voltagePeakKv = kSqrt2 * c.nominalKv / kSqrt3;
  const double currentPeak = kSqrt2 * c.nominalCurrentA;
  const double noise = c.noisePercent / 100.0;
  const uint64_t seed = c.seed + (end == LineEnd::R ? 0x5A5A5A5Aull : 0);
  auto noisy = [noise, seed](int channel, double sigma, double value, double tMs) {
    return noise > 0 ? value + noise * sigma * Gaussian(seed, channel, tMs) : value;
  };

  int channel = 0;
  for (int k = 0; k < 3; ++k, ++channel) {
    AnalogChannel a;
    std::tie(a.name, a.phase) = ChannelName(c.names, true, k);
    a.unit = "kV";
    a.primary = c.nominalKv * 1000.0;
    a.secondary = 100.0;
    a.signal = [w, noisy, channel, k, voltagePeakKv](double t) {
      return noisy(channel, voltagePeakKv, w->Voltage(k, t) / 1000.0, t);
    };
    plan.analog.push_back(a);
  }
  for (int k = 0; k < 4; ++k, ++channel) {
    AnalogChannel a;
    std::tie(a.name, a.phase) = ChannelName(c.names, false, k);
    a.unit = "A";
    a.primary = c.nominalCurrentA;
    a.secondary = 1.0;
    a.signal = [w, noisy, channel, k, currentPeak](double t) {
      return noisy(channel, currentPeak, k < 3 ? w->Current(k, t) : w->ResidualCurrent(t), t);
    };
    plan.analog.push_back(a);
  }
  plan.digital.push_back({"TRIP", [w](double t) { return w->Trip(t); }, 0});
  if (c.perPoleBreakerChannels) {
    for (int k = 0; k < 3; ++k)
      plan.digital.push_back({std::string("CB_") + kPhaseLetters[k],
                              [w, k](double t) { return w->PoleOpen(k, t); }, 0});
  } else {
    plan.digital.push_back({"CB", [w](double t) { return w->BreakerOpen(t); }, 0});
  }
  return plan;
}

std::string ExpectedJsonPath(const std::string& cfgPath) {
  return ChangeFileExt(cfgPath, ".expected.json");
}

std::string WriteFaultRecord(const FaultCase& c, const std::string& cfgPath, LineEnd end) {
  RecordPlan plan;
  nlohmann::json answers;
  try {
    plan = FaultRecordPlan(c, end);
    answers = ToJson(Expected(c, end));
  } catch (const std::exception& ex) {
    return ex.what();
  }
  std::string err = WriteRecord(plan, cfgPath);
  if (err.empty()) err = WriteFileAtomically(ExpectedJsonPath(cfgPath), answers.dump(2) + "\n");
  return err;
}

}  // namespace tavlon::gen
