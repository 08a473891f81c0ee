// Loop impedances as derived curves against the two-source network generator: one and a half
// cycles after inception each loop's R and X equal the network solution's apparent impedance,
// and the faulted loop of a bolted fault is the line's impedance up to the fault.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "analysis/Derived.h"
#include "analysis/GeneratedLine.h"
#include "analysis/LineData.h"
#include "recgen/FaultNetwork.h"

using namespace tavlon;
using namespace tavlon::analysis;

namespace {

// The channels of one end's record sampled at its own times, as the engine reads them.
struct Sampled {
  std::vector<double> times;
  std::vector<std::vector<double>> values;
  std::vector<std::string> names, units;

  Sampled(const gen::RecordPlan& plan, double currentSign = 1.0) : times(gen::SampleTimes(plan)) {
    for (const gen::AnalogChannel& a : plan.analog) {
      names.push_back(a.name);
      units.push_back(a.unit);
      const bool current = a.unit.find('A') != std::string::npos;
      std::vector<double>& v = values.emplace_back();
      for (double t : times) v.push_back(a.signal(t) * (current ? currentSign : 1.0));
    }
  }
  // Channels by number from 1.
  std::vector<DerivedSource> Sources(const std::vector<int>& channels) const {
    std::vector<DerivedSource> s;
    for (int c : channels) {
      const size_t k = static_cast<size_t>(c - 1);
      s.push_back({names[k], units[k], times, values[k], {}});
    }
    return s;
  }
  size_t IndexAt(double tMs) const {
    size_t i = 0;
    while (i + 1 < times.size() && times[i] < tMs) ++i;
    return i;
  }
};

DerivedCurve Loop(const Sampled& s, const std::string& text, const DerivedOptions& options) {
  std::string error;
  const DerivedRequest request = ParseDerived(text, error);
  EXPECT_EQ(error, "") << text;
  const DerivedCurve c =
      ComputeDerived(request, s.Sources(DerivedChannels(request)), 50.0, error, options);
  EXPECT_EQ(error, "") << text;
  return c;
}

using tavlon::test::LineOf;

}  // namespace

TEST(DerivedLoops, EveryLoopFollowsTheNetworkSolution) {
  struct Case {
    gen::FaultType type;
    double distance, resistance;
  };
  for (const Case k : {Case{gen::FaultType::AG, 0.5, 5.0}, Case{gen::FaultType::BC, 0.3, 0.0},
                       Case{gen::FaultType::CAG, 0.8, 2.0}}) {
    gen::FaultCase c;
    c.type = k.type;
    c.distance = k.distance;
    c.faultResistance = k.resistance;
    c.dcOffset = false;
    const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
    const Sampled s(gen::FaultRecordPlan(c, gen::LineEnd::S));
    DerivedOptions options;
    options.residualFactor = LineOf(c).ResidualFactor();
    const double periodMs = 20.0;
    const size_t during = s.IndexAt(c.inceptionMs + 1.5 * periodMs);
    const size_t before = s.IndexAt(c.inceptionMs - 2 * periodMs);
    for (int loop = 0; loop < 6; ++loop) {
      const std::string name = kDerivedLoops[loop];
      const DerivedCurve r = Loop(s, "r:1,2,3,4,5,6:" + name, options);
      const DerivedCurve x = Loop(s, "x:1,2,3,4,5,6:" + name, options);
      const DerivedCurve z = Loop(s, "z:1,2,3,4,5,6,7:" + name, options);
      EXPECT_EQ(z.name, "Z(" + name + ")");
      EXPECT_EQ(r.unit, "\u03a9");
      const gen::Loop l{loop < 3 ? loop : loop - 3, loop < 3 ? -1 : (loop - 2) % 3};
      ASSERT_EQ(l.Name(), name);
      for (const auto& [at, state] : {std::pair{during, &want.solution.faultS},
                                      std::pair{before, &want.solution.prefaultS}}) {
        const std::complex<double> expected =
            gen::LoopImpedance(*state, l, want.solution.residualFactor);
        const std::string what = std::string(gen::FaultTypeName(k.type)) + " loop " + name +
                                 " at " + std::to_string(s.times[at]) + " ms";
        ASSERT_TRUE(r.valid[at] && x.valid[at] && z.valid[at]) << what;
        EXPECT_NEAR(r.values[at], expected.real(), 0.002 * std::abs(expected)) << what;
        EXPECT_NEAR(x.values[at], expected.imag(), 0.002 * std::abs(expected)) << what;
        EXPECT_NEAR(z.values[at], std::abs(expected), 0.002 * std::abs(expected)) << what;
      }
    }
  }
}

// One cycle and a half after inception the faulted loop of a bolted fault measures the line
// up to the fault within 1 %: the earth loops through the line data's kL. (The generator's
// decaying offset is left out: a full-cycle transform passes some of it, several % at this
// time with the largest offset, as in any relay without a mimic filter.)
TEST(DerivedLoops, BoltedFaultMeasuresTheLineToTheFault) {
  struct Case {
    gen::FaultType type;
    const char* loop;
    double distance;
  };
  for (const Case k : {Case{gen::FaultType::AG, "AG", 0.1}, Case{gen::FaultType::BG, "BG", 0.5},
                       Case{gen::FaultType::CG, "CG", 0.9}, Case{gen::FaultType::AB, "AB", 0.5},
                       Case{gen::FaultType::BC, "BC", 0.9}, Case{gen::FaultType::ABC, "CA", 0.1}}) {
    gen::FaultCase c;
    c.type = k.type;
    c.distance = k.distance;
    c.faultResistance = 0.01;
    c.dcOffset = false;
    const Sampled s(gen::FaultRecordPlan(c, gen::LineEnd::S));
    DerivedOptions options;
    options.residualFactor = LineOf(c).ResidualFactor();
    const std::complex<double> line = k.distance * c.line.Z1();
    const size_t at = s.IndexAt(c.inceptionMs + 1.5 * 20.0);
    const DerivedCurve r = Loop(s, std::string("r:1,2,3,4,5,6:") + k.loop, options);
    const DerivedCurve x = Loop(s, std::string("x:1,2,3,4,5,6:") + k.loop, options);
    const std::string what = std::string(k.loop) + " at " + std::to_string(k.distance);
    ASSERT_TRUE(r.valid[at] && x.valid[at]) << what;
    EXPECT_NEAR(r.values[at], line.real(), 0.01 * std::abs(line)) << what;
    EXPECT_NEAR(x.values[at], line.imag(), 0.01 * std::abs(line)) << what;
  }
}

// Currents recorded the other way round give the same loop with the flag set, and the loop
// turned by half a turn without it; the residual current measured or summed is the same.
TEST(DerivedLoops, ReversedCurrentsAndTheResidualChannel) {
  gen::FaultCase c;
  c.type = gen::FaultType::BG;
  c.dcOffset = false;
  const Sampled ahead(gen::FaultRecordPlan(c, gen::LineEnd::S));
  const Sampled reversed(gen::FaultRecordPlan(c, gen::LineEnd::S), -1.0);
  DerivedOptions options;
  options.residualFactor = LineOf(c).ResidualFactor();
  DerivedOptions flagged = options;
  flagged.reverseCurrent = true;
  const size_t at = ahead.IndexAt(c.inceptionMs + 1.5 * 20.0);
  const double want = Loop(ahead, "x:1,2,3,4,5,6:BG", options).values[at];
  ASSERT_GT(want, 0);
  EXPECT_NEAR(Loop(reversed, "x:1,2,3,4,5,6:BG", flagged).values[at], want, 1e-9 * want);
  EXPECT_NEAR(Loop(reversed, "x:1,2,3,4,5,6:BG", options).values[at], -want, 1e-9 * want);
  EXPECT_NEAR(Loop(ahead, "x:1,2,3,4,5,6,7:BG", options).values[at], want, 1e-6 * want);
  // Power follows the same direction.
  const double p = Loop(ahead, "p3:1,2,3,4,5,6", options).values[at];
  EXPECT_NEAR(Loop(reversed, "p3:1,2,3,4,5,6", flagged).values[at], p, 1e-9 * std::abs(p));
}

TEST(DerivedLoops, WhatALoopCannotBeComputedFrom) {
  gen::FaultCase c;
  c.durationMs = 100;
  const Sampled s(gen::FaultRecordPlan(c, gen::LineEnd::S));
  std::string error;
  // An earth loop without line data; a phase loop needs none.
  ComputeDerived(ParseDerived("z:1,2,3,4,5,6:AG", error), s.Sources({1, 2, 3, 4, 5, 6}), 50, error);
  EXPECT_NE(error.find("needs the line data"), std::string::npos) << error;
  ComputeDerived(ParseDerived("z:1,2,3,4,5,6:BC", error), s.Sources({1, 2, 3, 4, 5, 6}), 50, error);
  EXPECT_EQ(error, "");
  // Currents where the voltages belong.
  ComputeDerived(ParseDerived("z:4,5,6,1,2,3:BC", error), s.Sources({4, 5, 6, 1, 2, 3}), 50, error);
  EXPECT_NE(error.find("stands where the loop takes a phase voltage"), std::string::npos) << error;
  // A loop whose current has gone (the breaker open at the end) gives no value there.
  gen::FaultCase cleared;
  cleared.durationMs = 300;
  const Sampled open(gen::FaultRecordPlan(cleared, gen::LineEnd::S));
  DerivedOptions options;
  options.residualFactor = LineOf(cleared).ResidualFactor();
  const DerivedCurve z = Loop(open, "z:1,2,3,4,5,6:AG", options);
  EXPECT_FALSE(z.valid.back());
}
