// The fault network's steady states against the circuit laws: an independent phase-domain
// nodal solution, the fault's boundary conditions, the line drops and the loop impedances.
#include "recgen/FaultNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tavlon::gen;

namespace {

constexpr double kPi = 3.14159265358979323846;
using Matrix = std::vector<std::vector<Phasor>>;

const FaultType kAllTypes[] = {FaultType::AG,  FaultType::BG,  FaultType::CG,  FaultType::AB,
                               FaultType::BC,  FaultType::CA,  FaultType::ABG, FaultType::BCG,
                               FaultType::CAG, FaultType::ABC, FaultType::ABCG};

// Relative closeness of complex values, against a scale of the quantities involved.
void ExpectNear(Phasor actual, Phasor expected, double scale, const std::string& what) {
  // The allowed error is 1e-7 of the scale: the voltage checks pass 1e5 and so allow 0.01 V, the
  // current checks pass 1e4 and so allow 1 mA.
  EXPECT_LT(std::abs(actual - expected), 1e-7 * scale)
      << what << ": " << actual << " instead of " << expected;
}

// Gauss-Jordan elimination with partial pivoting on copies of a and b, so the caller's matrix can
// be solved again for another right side, as Inverse does.
std::vector<Phasor> Gauss(Matrix a, std::vector<Phasor> b) {
  const size_t n = b.size();
  // For each column the row with the largest magnitude from c down becomes the pivot, and the
  // right side is swapped with it so the equations stay paired.
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    // Column c is cleared from every other row, above as well as below. k starts at c because the
    // pivot row is already zero left of its column.
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const Phasor f = a[r][c] / a[c][c];
      for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  // After the loop a is diagonal, so each unknown is its right side over its diagonal entry.
  for (size_t i = 0; i < n; ++i) b[i] /= a[i][i];
  return b;
}

// Column col of the inverse is the solution for the unit vector e_col, so an n×n matrix takes n
// eliminations.
Matrix Inverse(const Matrix& m) {
  const size_t n = m.size();
  Matrix inv(n, std::vector<Phasor>(n));
  for (size_t col = 0; col < n; ++col) {
    std::vector<Phasor> e(n, 0.0);
    e[col] = 1.0;
    const std::vector<Phasor> x = Gauss(m, e);
    for (size_t r = 0; r < n; ++r) inv[r][col] = x[r];
  }
  return inv;
}

// The phase impedance matrix of a transposed three-phase element from its sequence values.
Matrix PhaseMatrix(Phasor z1, Phasor z0, double factor = 1.0) {
  // A transposed element has equal self and equal mutual terms: self = (Z0 + 2Z1)/3, mutual = (Z0
  // − Z1)/3. For Z1 = 1 and Z0 = 3 this gives self 5/3 and mutual 2/3, and the sequences come back
  // as self + 2·mutual = 3 = Z0 and self − mutual = 1 = Z1. The factor scales the whole matrix to
  // a section of the line.
  const Phasor self = factor * (z0 + 2.0 * z1) / 3.0, mutual = factor * (z0 - z1) / 3.0;
  return {{self, mutual, mutual}, {mutual, self, mutual}, {mutual, mutual, self}};
}

PhaseSet Times(const Matrix& z, const PhaseSet& i) {
  PhaseSet v{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) v[r] += z[r][c] * i[c];
  return v;
}

PhaseSet Minus(const PhaseSet& a, const PhaseSet& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// With a = 1∠120°, phase B is A·a², lagging A by 120°, and phase C is A·a, leading A by 120°.
PhaseSet PositiveSequence(Phasor phaseA) {
  const Phasor a = std::polar(1.0, 2 * kPi / 3);
  return {phaseA, phaseA * a * a, phaseA * a};
}

// The same network built node by node: buses S and R, the fault point F (three nodes each), the
// fault's star point; sources as Norton equivalents, line sections and fault resistances as
// admittances. A solid connection becomes a conductance of 1e7 S: far beyond the network's, yet low
// enough to keep the elimination well conditioned.
struct NodalResult {
  // The three voltages at each node group, and the currents flowing from each bus into its line
  // section towards the fault.
  PhaseSet busS, busR, point, currentS, currentR;
};

// The nodes are 0–2 for bus S, 3–5 for the fault point, 6–8 for bus R and 9 for the fault's star
// point.
NodalResult SolveNodal(const FaultCase& c) {
  constexpr double kSolid = 1e7;
  const int n = 10, star = 9;
  Matrix y(n, std::vector<Phasor>(n, 0.0));
  std::vector<Phasor> injection(n, 0.0);
  // Stamps a 3×3 admittance block into the nodal matrix: it is added on both diagonal blocks and
  // subtracted on the two off-diagonal ones. A branch to earth touches only its own diagonal
  // block.
  auto addBranch = [&](int from, int to, const Matrix& yb) {  // to < 0: earth
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) {
        y[from + r][from + k] += yb[r][k];
        if (to < 0) continue;
        y[to + r][to + k] += yb[r][k];
        y[from + r][to + k] -= yb[r][k];
        y[to + r][from + k] -= yb[r][k];
      }
  };
  // The scalar form of the same stamp, used for the fault's connections between single nodes.
  auto addConductance = [&](int a, int b, double g) {  // b < 0: earth
    y[a][a] += g;
    if (b < 0) return;
    y[b][b] += g;
    y[a][b] -= g;
    y[b][a] -= g;
  };
  // Phase voltage from the line-to-line rating, for example 110 kV / √3 ≈ 63.5 kV.
  const double phaseVolts = c.nominalKv * 1000 / std::sqrt(3.0);
  const PhaseSet eS = PositiveSequence(phaseVolts * c.sourceS.voltagePu);
  // The R source lags S by the load angle, which makes the prefault power flow from S to R.
  const PhaseSet eR =
      PositiveSequence(std::polar(phaseVolts * c.sourceR.voltagePu, -c.loadAngleDeg * kPi / 180));
  const Matrix ySource = Inverse(PhaseMatrix(c.sourceS.z1, c.sourceS.z0));
  const Matrix yRemote = Inverse(PhaseMatrix(c.sourceR.z1, c.sourceR.z0));
  // The line is split at the fault into sections of distance and 1 − distance of the whole line's
  // matrix.
  const Matrix ySF = Inverse(PhaseMatrix(c.line.Z1(), c.line.Z0(), c.distance));
  const Matrix yFR = Inverse(PhaseMatrix(c.line.Z1(), c.line.Z0(), 1 - c.distance));
  addBranch(0, -1, ySource);
  addBranch(6, -1, yRemote);
  addBranch(0, 3, ySF);
  addBranch(3, 6, yFR);
  // Norton equivalent: the EMF behind the source admittance becomes a current Y·E injected at the
  // bus, while Y itself is stamped to earth.
  const PhaseSet jS = Times(ySource, eS), jR = Times(yRemote, eR);
  for (int k = 0; k < 3; ++k) {
    injection[k] += jS[k];
    injection[6 + k] += jR[k];
  }

  const std::string name = FaultTypeName(c.type);
  const bool earthed = name.back() == 'G';
  const double rf = c.faultResistance;
  // Earth faults tie each faulted phase solidly to the star point and put Rf from the star to
  // earth. Faults without earth put Rf/2 from each faulted phase to the star, so Rf = 6 on BC
  // places 3 Ω on B and 3 Ω on C, 6 Ω between them. A zero Rf becomes the solid conductance.
  const double phaseOhm = earthed ? 0.0 : rf / 2;
  for (int k = 0; k < 3; ++k)
    if (name.find("ABC"[k]) != std::string::npos)
      addConductance(3 + k, star, phaseOhm > 0 ? 1 / phaseOhm : kSolid);
  // A floating star point still needs a reference: a negligible leak to earth.
  addConductance(star, -1, earthed ? (rf > 0 ? 1 / rf : kSolid) : 1e-12);

  // Solved on a copy of y, ten unknowns.
  const std::vector<Phasor> v = Gauss(y, injection);
  NodalResult r;
  for (int k = 0; k < 3; ++k) {
    r.busS[k] = v[k];
    r.point[k] = v[3 + k];
    r.busR[k] = v[6 + k];
  }
  // I = Y_section (V_bus − V_F), positive from the bus towards the fault, the same direction as
  // the solution's end currents.
  r.currentS = Times(ySF, Minus(r.busS, r.point));
  r.currentR = Times(yFR, Minus(r.busR, r.point));
  return r;
}

FaultCase Case(FaultType type, double distance, double rf) {
  FaultCase c;
  c.type = type;
  c.distance = distance;
  c.faultResistance = rf;
  return c;
}

class EveryFaultType : public ::testing::TestWithParam<FaultType> {};

TEST_P(EveryFaultType, AgreesWithPhaseDomainNodalSolution) {
  for (double m : {0.15, 0.7}) {
    for (double rf : {0.0, 6.0}) {
      const FaultCase c = Case(GetParam(), m, rf);
      const FaultSolution s = Solve(c);
      const NodalResult r = SolveNodal(c);
      const std::string at = std::string(FaultTypeName(c.type)) + " m=" + std::to_string(m) +
                             " Rf=" + std::to_string(rf) + " phase ";
      for (int k = 0; k < 3; ++k) {
        const std::string p = at + "ABC"[k];
        ExpectNear(s.faultS.voltage[k], r.busS[k], 1e5, p + " V at S");
        ExpectNear(s.faultR.voltage[k], r.busR[k], 1e5, p + " V at R");
        ExpectNear(s.faultPointVoltage[k], r.point[k], 1e5, p + " V at the fault");
        ExpectNear(s.faultS.current[k], r.currentS[k], 1e4, p + " I at S");
        ExpectNear(s.faultR.current[k], r.currentR[k], 1e4, p + " I at R");
      }
    }
  }
}

// Kirchhoff's laws checked on Solve alone, including faults at either bus (m = 0 and m = 1). The
// section matrices are multiplied, never inverted, so a zero-length section is allowed.
TEST_P(EveryFaultType, CurrentsMeetAtTheFaultAndLineDropsJoinTheBuses) {
  for (double m : {0.0, 0.4, 1.0}) {
    const FaultCase c = Case(GetParam(), m, 3.0);
    const FaultSolution s = Solve(c);
    const Matrix toS = PhaseMatrix(c.line.Z1(), c.line.Z0(), m);
    const Matrix toR = PhaseMatrix(c.line.Z1(), c.line.Z0(), 1 - m);
    const PhaseSet dropS = Times(toS, s.faultS.current), dropR = Times(toR, s.faultR.current);
    // Each source impedance lies between its EMF and its bus, so the bus voltage is the EMF less
    // the source drop.
    const PhaseSet sourceDropS = Times(PhaseMatrix(c.sourceS.z1, c.sourceS.z0), s.faultS.current);
    const PhaseSet sourceDropR = Times(PhaseMatrix(c.sourceR.z1, c.sourceR.z0), s.faultR.current);
    for (int k = 0; k < 3; ++k) {
      const std::string at =
          std::string(FaultTypeName(c.type)) + " m=" + std::to_string(m) + " phase " + "ABC"[k];
      ExpectNear(s.faultS.current[k] + s.faultR.current[k], s.faultCurrent[k], 1e4,
                 at + ": I_S + I_R = I_F");
      ExpectNear(s.faultS.voltage[k], s.faultPointVoltage[k] + dropS[k], 1e5,
                 at + ": V_S = V_F + m Z I_S");
      ExpectNear(s.faultR.voltage[k], s.faultPointVoltage[k] + dropR[k], 1e5,
                 at + ": V_R = V_F + (1-m) Z I_R");
      ExpectNear(s.faultS.voltage[k], s.emfS[k] - sourceDropS[k], 1e5, at + ": V_S = E_S - Zs I");
      ExpectNear(s.faultR.voltage[k], s.emfR[k] - sourceDropR[k], 1e5, at + ": V_R = E_R - Zr I");
    }
  }
}

// With no fault resistance, every loop the fault type names, compensated by kL = (Z0 − Z1)/(3 Z1),
// reads m Z1 from S and (1 − m) Z1 from R. For Z0 = 3 Z1, kL = 2/3.
TEST_P(EveryFaultType, ZeroOhmFaultShowsTheLineImpedanceToTheFaultInEveryLoop) {
  for (double m : {0.05, 0.5, 0.93}) {
    const FaultCase c = Case(GetParam(), m, 0.0);
    const FaultSolution s = Solve(c);
    const Phasor z1 = c.line.Z1();
    const Phasor kL = (c.line.Z0() - z1) / (3.0 * z1);
    ExpectNear(s.residualFactor, kL, 1, "kL");
    const std::vector<Loop> loops = FaultLoops(c.type);
    ASSERT_FALSE(loops.empty());
    for (const Loop& loop : loops) {
      const std::string at =
          std::string(FaultTypeName(c.type)) + " loop " + loop.Name() + " m=" + std::to_string(m);
      ExpectNear(LoopImpedance(s.faultS, loop, kL), m * z1, 100, at + " at S");
      ExpectNear(LoopImpedance(s.faultR, loop, kL), (1 - m) * z1, 100, at + " at R");
    }
  }
}

// The suffix of each instance is the fault's name, for example .../AG.
INSTANTIATE_TEST_SUITE_P(FaultNetwork, EveryFaultType, ::testing::ValuesIn(kAllTypes),
                         [](const auto& info) { return std::string(FaultTypeName(info.param)); });

// The fault's own boundary conditions, for each kind of fault with a resistance in it.
TEST(FaultNetwork, FaultPointObeysTheFaultResistanceConvention) {
  const double rf = 7.5;
  struct Row {
    FaultType type;
    int p, q;  // faulted phases (q < 0: one phase)
  };
  const Row rows[] = {{FaultType::AG, 0, -1},   {FaultType::BG, 1, -1},   {FaultType::CG, 2, -1},
                      {FaultType::AB, 0, 1},    {FaultType::BC, 1, 2},    {FaultType::CA, 2, 0},
                      {FaultType::ABG, 0, 1},   {FaultType::BCG, 1, 2},   {FaultType::CAG, 2, 0},
                      {FaultType::ABC, -1, -1}, {FaultType::ABCG, -1, -1}};
  for (const Row& row : rows) {
    const FaultSolution s = Solve(Case(row.type, 0.35, rf));
    const PhaseSet& v = s.faultPointVoltage;
    const PhaseSet& i = s.faultCurrent;
    const std::string name = FaultTypeName(row.type);
    const bool earthed = name.back() == 'G';
    // A fault current must actually flow, more than 1 kA over the three phases, so the conditions
    // below are not met by zeros.
    EXPECT_GT(std::abs(i[0]) + std::abs(i[1]) + std::abs(i[2]), 1000.0) << name;
    if (row.p >= 0 && row.q < 0) {  // V = Rf I in the faulted phase, no current in the others
      ExpectNear(v[row.p], rf * i[row.p], 1e5, name + ": V_F = Rf I_F");
      for (int k = 0; k < 3; ++k)
        if (k != row.p) ExpectNear(i[k], 0.0, 1e4, name + ": healthy phase carries no fault");
    } else if (row.p >= 0) {
      // The phase indices sum to 3, so for CA (2, 0) the healthy phase is 1, B.
      const int healthy = 3 - row.p - row.q;
      ExpectNear(i[healthy], 0.0, 1e4, name + ": healthy phase carries no fault");
      if (earthed) {  // joined phases, Rf from the junction to earth
        ExpectNear(v[row.p], v[row.q], 1e5, name + ": faulted phases joined");
        ExpectNear(v[row.p], rf * (i[row.p] + i[row.q]), 1e5, name + ": V = Rf (Ip + Iq)");
      } else {  // Rf between the phases
        ExpectNear(i[row.p], -i[row.q], 1e4, name + ": Ip = -Iq");
        ExpectNear(v[row.p] - v[row.q], rf * i[row.p], 1e5, name + ": Vp - Vq = Rf Ip");
      }
    } else if (earthed) {  // three phases joined, balanced: the junction is at earth potential
      for (int k = 0; k < 3; ++k) ExpectNear(v[k], 0.0, 1e5, name + ": V_F = 0");
    } else {  // Rf between any two phases
      ExpectNear(i[0] + i[1] + i[2], 0.0, 1e4, name + ": no earth current");
      for (int k = 0; k < 3; ++k) {
        const int q = (k + 1) % 3;
        ExpectNear(v[k] - v[q], rf / 2 * (i[k] - i[q]), 1e5, name + ": Vp - Vq = Rf/2 (Ip - Iq)");
      }
    }
  }
}

TEST(FaultNetwork, PrefaultIsBalancedAndCarriesLoadFromSToR) {
  FaultCase c;
  c.loadAngleDeg = 15;
  const FaultSolution s = Solve(c);
  for (const EndState* end : {&s.prefaultS, &s.prefaultR}) {
    // ToSequence orders zero, positive, negative, as the round-trip test shows, so index 1 carries
    // the load and the others must vanish.
    const PhaseSet v = ToSequence(end->voltage), i = ToSequence(end->current);
    EXPECT_LT(std::abs(i[0]), 1e-9 * std::abs(i[1]));
    EXPECT_LT(std::abs(i[2]), 1e-9 * std::abs(i[1]));
    EXPECT_LT(std::abs(v[0]) + std::abs(v[2]), 1e-9 * std::abs(v[1]));
    EXPECT_LT(std::abs(end->current[0] + end->current[1] + end->current[2]), 1e-9 * std::abs(i[1]));
  }
  // What leaves S enters R, and the line takes its own losses.
  ExpectNear(s.prefaultS.current[0], -s.prefaultR.current[0], 1e3, "one load current");
  // Real power of phase A at each end as Re(V I*). Power leaves at S and enters at R, so the sum
  // is the line's I²R loss.
  const double sendS = std::real(s.prefaultS.voltage[0] * std::conj(s.prefaultS.current[0]));
  const double sendR = std::real(s.prefaultR.voltage[0] * std::conj(s.prefaultR.current[0]));
  const double loss = std::norm(s.prefaultS.current[0]) * c.line.Z1().real();
  EXPECT_GT(sendS, 1e6);
  EXPECT_NEAR(sendS + sendR, loss, 1e-6 * sendS);
  // The load current from the EMFs alone.
  const Phasor total = c.sourceS.z1 + c.line.Z1() + c.sourceR.z1;
  ExpectNear(s.prefaultS.current[0], (s.emfS[0] - s.emfR[0]) / total, 1e3, "load current");
  EXPECT_NEAR(std::arg(s.emfS[0]) - std::arg(s.emfR[0]), 15 * kPi / 180, 1e-12);
}

TEST(FaultNetwork, RecordsWithoutFaultStayInThePrefaultState) {
  for (EventKind kind : {EventKind::LoadOnly, EventKind::Switching}) {
    FaultCase c;
    c.kind = kind;
    const FaultSolution s = Solve(c);
    for (int k = 0; k < 3; ++k) {
      // Exact equality: without a fault the fault state is the prefault state itself.
      EXPECT_EQ(s.faultS.current[k], s.prefaultS.current[k]);
      EXPECT_EQ(s.faultR.voltage[k], s.prefaultR.voltage[k]);
      EXPECT_EQ(s.faultCurrent[k], Phasor(0.0));
    }
  }
}

TEST(FaultNetwork, ResistiveEarthFaultLooksFartherAndMoreResistive) {
  // Remote infeed through Rf: the S end sees m*Z1L plus Rf scaled by I_F / (I + kL 3I0).
  const FaultCase c = Case(FaultType::CG, 0.6, 10.0);
  const FaultSolution s = Solve(c);
  const Loop loop{2, -1};
  const Phasor measured = LoopImpedance(s.faultS, loop, s.residualFactor);
  const Phasor compensated =
      s.faultS.current[2] +
      s.residualFactor * (s.faultS.current[0] + s.faultS.current[1] + s.faultS.current[2]);
  // The remote infeed adds to I_F, but not to the current this end compensates with. The Rf term
  // is therefore scaled up, and the resistance seen exceeds m R1 + Rf, as the next check requires.
  ExpectNear(measured, 0.6 * c.line.Z1() + 10.0 * s.faultCurrent[2] / compensated, 100,
             "Z = m Z1L + Rf I_F / (I + kL 3I0)");
  EXPECT_GT(measured.real(), 0.6 * c.line.Z1().real() + 10.0);
}

TEST(FaultNetwork, SequenceComponentsRoundTrip) {
  const PhaseSet positive = PositiveSequence(Phasor(3, 4));
  const PhaseSet seq = ToSequence(positive);
  // A pure positive-sequence set leaves only index 1.
  ExpectNear(seq[0], 0.0, 5, "zero");
  ExpectNear(seq[1], Phasor(3, 4), 5, "positive");
  ExpectNear(seq[2], 0.0, 5, "negative");
  const PhaseSet mixed = {Phasor(1, 2), Phasor(-3, 0.5), Phasor(0.25, -7)};
  const PhaseSet back = FromSequence(ToSequence(mixed));
  for (int k = 0; k < 3; ++k) ExpectNear(back[k], mixed[k], 10, "round trip");
}

TEST(FaultNetwork, FaultTypesNameTheirPhasesAndLoops) {
  struct Row {
    const char* name;
    std::array<bool, 3> phases;
    bool earthed;
    std::vector<std::string> loops;
  };
  // The loops of two-phase earth faults come phase-to-phase first, then each phase to earth, in
  // the order listed.
  const Row rows[] = {
      {"AG", {true, false, false}, true, {"AG"}},
      {"CG", {false, false, true}, true, {"CG"}},
      {"BC", {false, true, true}, false, {"BC"}},
      {"CA", {true, false, true}, false, {"CA"}},
      {"BCG", {false, true, true}, true, {"BC", "BG", "CG"}},
      {"CAG", {true, false, true}, true, {"CA", "AG", "CG"}},
      {"ABC", {true, true, true}, false, {"AB", "BC", "CA"}},
  };
  for (const Row& row : rows) {
    FaultType type;
    ASSERT_TRUE(ParseFaultType(row.name, type)) << row.name;
    EXPECT_STREQ(FaultTypeName(type), row.name);
    EXPECT_EQ(FaultedPhases(type), row.phases) << row.name;
    EXPECT_EQ(IsEarthFault(type), row.earthed) << row.name;
    std::vector<std::string> loops;
    for (const Loop& loop : FaultLoops(type)) loops.push_back(loop.Name());
    EXPECT_EQ(loops, row.loops) << row.name;
  }
  FaultType type;
  // Parsing ignores case, and rejects unknown letters and empty text.
  EXPECT_TRUE(ParseFaultType("abg", type));
  EXPECT_EQ(type, FaultType::ABG);
  EXPECT_FALSE(ParseFaultType("AX", type));
  EXPECT_FALSE(ParseFaultType("", type));
}

}  // namespace
