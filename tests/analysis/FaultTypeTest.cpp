// Fault types from superimposed currents of textbook sequence-network faults: every type, with
// and without fault resistance, with the zero sequence split between the line ends unlike the
// positive one, and with zero-sequence impedances from tiny to large.
#include "analysis/FaultType.h"

#include <gtest/gtest.h>

#include "Synthetic.h"

using namespace tavlon::analysis;
using namespace tavlon::analysis::test;

namespace {

// The change a fault makes to the relay's phase currents, with the zero sequence scaled by
// `zeroShare` against the positive and negative ones (another source's earthing beyond).
std::array<std::complex<double>, 3> Change(const Feeder& f, const std::string& type, double rf,
                                           Complex zeroShare) {
  const Piece fault = FaultState(f, type, rf, 0);
  const Three load = f.Load();
  Three d;
  for (int p = 0; p < 3; ++p) d[p] = fault.current[p] - load[p];
  const Complex s0 = (d[0] + d[1] + d[2]) / 3.0;
  std::array<std::complex<double>, 3> out;
  for (int p = 0; p < 3; ++p) out[p] = d[p] + (zeroShare - 1.0) * s0;
  return out;
}

}  // namespace

TEST(FaultType, EveryTypeWhateverTheResistanceAndTheZeroSequence) {
  const char* types[] = {"AG", "BG", "CG", "AB", "BC", "CA", "ABG", "BCG", "CAG", "ABC"};
  const FaultType expected[] = {FaultType::AG,  FaultType::BG, FaultType::CG,  FaultType::AB,
                                FaultType::BC,  FaultType::CA, FaultType::ABG, FaultType::BCG,
                                FaultType::CAG, FaultType::ABC};
  const Complex shares[] = {1.0, std::polar(0.4, 0.3), std::polar(1.8, -0.2)};
  // Zero-sequence source and line impedance from nearly nothing (a solidly earthed strong
  // source) to three times the positive one.
  const double zeroScale[] = {0.05, 1.0, 3.0};
  for (int t = 0; t < 10; ++t)
    for (double rf : {0.0, 10.0, 50.0})
      for (Complex share : shares)
        for (double scale : zeroScale) {
          Feeder f;
          f.zs0 = f.zs1 * scale;
          f.zl0 = f.zl1 * scale;
          const auto d = Change(f, types[t], rf, share);
          const Complex residual = d[0] + d[1] + d[2];
          EXPECT_EQ(ClassifyFault(d, residual, 1.0), expected[t])
              << types[t] << " rf " << rf << " share " << share << " z0 x" << scale;
        }
}

TEST(FaultType, ThreePhasesWithEarthAreThreePhase) {
  // A balanced fault drives no residual whether or not it touches earth.
  Feeder f;
  const auto d = Change(f, "ABC", 0, 1.0);
  EXPECT_EQ(ClassifyFault(d, d[0] + d[1] + d[2], 1.0), FaultType::ABC);
  EXPECT_EQ(ClassifyFault(d, 0.05 * d[0], 1.0), FaultType::ABC);
}

TEST(FaultType, ChangesBelowTheFloorAreNoFault) {
  Feeder f;
  const auto d = Change(f, "AG", 0, 1.0);
  const double largest = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  EXPECT_EQ(ClassifyFault(d, d[0] + d[1] + d[2], 2 * largest), FaultType::None);
  EXPECT_EQ(ClassifyFault({0, 0, 0}, 0, 0), FaultType::None);
  EXPECT_EQ(ClassifyFault(d, d[0] + d[1] + d[2], 0.5 * largest), FaultType::AG);
}

TEST(FaultType, NamesPhasesAndEarth) {
  struct Case {
    FaultType type;
    const char* name;
    std::array<bool, 3> phases;
    bool earthed;
  };
  const Case cases[] = {
      {FaultType::AG, "AG", {true, false, false}, true},
      {FaultType::CA, "CA", {true, false, true}, false},
      {FaultType::BCG, "BCG", {false, true, true}, true},
      {FaultType::ABC, "ABC", {true, true, true}, false},
      {FaultType::None, "", {false, false, false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(FaultTypeName(c.type), c.name);
    EXPECT_EQ(FaultPhases(c.type), c.phases) << c.name;
    EXPECT_EQ(IsEarthed(c.type), c.earthed) << c.name;
  }
}
