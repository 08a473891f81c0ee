// Fault events of closed-form feeder records against the values the closed form gives: every
// type at two rates and two frequencies, then the cases that trip detectors up: an evolving
// fault, a reclosure onto the fault, a one-cycle switching transient, load alone with noise,
// an off-nominal frequency, mixed sampling rates, constant offsets in the channels, half-cycle
// phasors, and roles given as text.
#include "analysis/Events.h"

#include <gtest/gtest.h>

#include "Synthetic.h"
#include "analysis/Analysis.h"

using namespace tavlon::analysis;
using namespace tavlon::analysis::test;

namespace {

Scenario FaultScenario(const Feeder& f, const std::string& type, double rf, double frequency,
                       double inceptionMs, double tauMs = 30) {
  Scenario sc;
  sc.frequency = frequency;
  sc.tauMs = tauMs;
  sc.pieces = {PrefaultState(f), FaultState(f, type, rf, inceptionMs)};
  sc.tripMs = inceptionMs + 20;
  sc.partingMs = sc.tripMs + 40;
  sc.afterVoltage = f.Source();
  sc.afterGiven = true;
  sc.Finish();
  return sc;
}

// The first sample at or after a time.
double SampleAfter(const RecordInput& r, double t) {
  for (double s : r.timesMs)
    if (s >= t - 1e-9) return s;
  return r.timesMs.back();
}

std::string Joined(const std::vector<std::string>& notes) {
  std::string s;
  for (const std::string& n : notes) s += n + " | ";
  return s;
}

}  // namespace

TEST(Events, EveryTypeMatchesTheClosedForm) {
  const char* types[] = {"AG", "BG", "CG", "AB", "BC", "CA", "ABG", "BCG", "CAG", "ABC"};
  const Feeder f;
  for (const char* type : types)
    for (double frequency : {50.0, 60.0})
      for (double rate : {1000.0, 4000.0})
        for (double rf : {0.0, 5.0}) {
          const Scenario sc = FaultScenario(f, type, rf, frequency, 2.5);
          Sampling s;
          s.rateHz = rate;
          const RecordInput r = Sample(sc, s);
          const AnalysisResult res = Analyze(r);
          const std::string what = std::string(type) + " " + std::to_string(frequency) + " Hz " +
                                   std::to_string(rate) + "/s rf " + std::to_string(rf);
          ASSERT_EQ(res.events.size(), 1u) << what << Joined(res.notes);
          const FaultEvent& e = res.events[0];
          const double step = 1000 / rate;
          EXPECT_STREQ(FaultTypeName(e.type), type) << what;
          EXPECT_NEAR(e.inceptionMs, SampleAfter(r, 2.5), step + 1e-9) << what;
          EXPECT_NEAR(e.clearingMs, sc.LastOpenMs(), 0.5) << what;
          EXPECT_NEAR(e.tripMs, SampleAfter(r, sc.tripMs), 1e-9) << what;
          const Piece& fault = sc.pieces[1];
          Complex sum = 0;
          for (int p = 0; p < 3; ++p) {
            EXPECT_NEAR(e.poleOpenMs[p], sc.OpenMs(p), 0.5) << what << " pole " << p;
            EXPECT_NEAR(e.breakerMs[p], sc.OpenMs(p) - e.tripMs, 0.5) << what;
            const double current = std::abs(fault.current[p]);
            EXPECT_NEAR(e.faultCurrent[p], current, 0.02 * current) << what << " phase " << p;
            EXPECT_NEAR(e.prefaultCurrent[p], f.loadA, 0.01 * f.loadA) << what;
            const double volts = std::abs(fault.voltage[p]);
            EXPECT_NEAR(e.minVoltage[p], volts, 0.01 * volts) << what << " phase " << p;
            // The peak of the samples the closed form gives between inception and clearing.
            double peak = 0;
            for (double t : r.timesMs)
              if (t >= e.inceptionMs && t <= e.clearingMs)
                peak = std::max(peak, std::abs(sc.Current(p, t)));
            EXPECT_NEAR(e.peakCurrent[p], peak, 1e-6 * peak) << what;
            sum += fault.current[p];
          }
          if (IsEarthed(e.type)) {
            EXPECT_NEAR(e.faultCurrent[3], std::abs(sum), 0.02 * std::abs(sum)) << what;
          }
          EXPECT_TRUE(std::isfinite(e.breakerChangeMs)) << what;
          EXPECT_TRUE(e.breakerOpened) << what;
          EXPECT_NEAR(e.breakerChangeMs, SampleAfter(r, sc.LastOpenMs()), 1e-9) << what;
        }
}

TEST(Events, AnEvolvingFaultIsTwoEvents) {
  // AG from 2 ms, B joins to earth at 31 ms, cleared after a trip at 50 ms.
  const Feeder f;
  Scenario sc;
  sc.pieces = {PrefaultState(f), FaultState(f, "AG", 0, 2), FaultState(f, "ABG", 0, 31)};
  sc.tripMs = 50;
  sc.partingMs = 90;
  sc.Finish();
  Sampling s;
  const AnalysisResult res = Analyze(Sample(sc, s));
  ASSERT_EQ(res.events.size(), 2u) << Joined(res.notes);
  EXPECT_EQ(res.events[0].type, FaultType::AG);
  EXPECT_EQ(res.events[1].type, FaultType::ABG);
  EXPECT_NEAR(res.events[0].inceptionMs, 2, 0.3);
  EXPECT_NEAR(res.events[1].inceptionMs, 31, 1.0);
  EXPECT_NEAR(res.events[0].clearingMs, res.events[1].inceptionMs, 1e-9);
  EXPECT_NEAR(res.events[1].clearingMs, sc.LastOpenMs(), 0.5);
  EXPECT_NE(Joined(res.notes).find("evolved into ABG"), std::string::npos) << Joined(res.notes);
  // Each stage's current is its own state's.
  EXPECT_NEAR(res.events[1].faultCurrent[1], std::abs(sc.pieces[2].current[1]),
              0.02 * std::abs(sc.pieces[2].current[1]));
}

TEST(Events, AReclosureOntoTheFaultIsASecondEvent) {
  const Feeder f;
  const Scenario first = FaultScenario(f, "BG", 0, 50, 0);
  // The line dead from the first clearing, closed again at 400 ms onto the fault that is
  // still there, and tripped again.
  Scenario second;
  Piece dead;
  dead.voltage = f.Source();
  second.pieces = {dead, FaultState(f, "BG", 0, 400)};
  second.tripMs = 415;
  second.partingMs = 445;
  second.afterVoltage = f.Source();
  second.afterGiven = true;
  second.Finish();
  const Sequel both{first, second, 200};
  Sampling s;
  s.toMs = 600;
  s.noise = 0.01;
  const AnalysisResult res = Analyze(Sample(both, 50, s));
  ASSERT_EQ(res.events.size(), 2u) << Joined(res.notes);
  EXPECT_EQ(res.events[0].type, FaultType::BG);
  EXPECT_EQ(res.events[1].type, FaultType::BG);
  EXPECT_NEAR(res.events[0].inceptionMs, 0, 1);
  EXPECT_NEAR(res.events[0].clearingMs, first.LastOpenMs(), 2);
  EXPECT_NEAR(res.events[1].inceptionMs, 400, 1);
  EXPECT_NEAR(res.events[1].clearingMs, second.LastOpenMs(), 2);
  EXPECT_NEAR(res.events[1].tripMs, 415, 0.3);
  // Nothing flowed before the reclosure.
  EXPECT_LT(res.events[1].prefaultCurrent[1], 10);
  EXPECT_NEAR(res.events[1].faultCurrent[1], std::abs(second.pieces[1].current[1]),
              0.02 * std::abs(second.pieces[1].current[1]));
}

TEST(Events, AOneCycleSwitchingTransientIsNoFault) {
  // Four times the load for one cycle, then the load again, with 1 % noise.
  const Feeder f;
  for (double start : {0.0, 3.0, 7.5}) {
    Scenario sc;
    Piece burst = PrefaultState(f);
    burst.startMs = start;
    for (Complex& i : burst.current) i *= 4.0;
    Piece back = PrefaultState(f);
    back.startMs = start + 20;
    sc.pieces = {PrefaultState(f), burst, back};
    sc.Finish();
    Sampling s;
    s.noise = 0.01;
    const AnalysisResult res = Analyze(Sample(sc, s));
    EXPECT_TRUE(res.events.empty()) << start;
    EXPECT_NE(Joined(res.notes).find("switching transient"), std::string::npos)
        << Joined(res.notes);
  }
}

TEST(Events, AWeakFaultOfTwoCyclesIsStillAFault) {
  // 200 ohm to earth: twice the load; the breaker clears it two cycles after inception.
  const Feeder f;
  Scenario sc;
  sc.pieces = {PrefaultState(f), FaultState(f, "AG", 200, 0)};
  sc.tripMs = 10;
  sc.partingMs = 30;
  sc.Finish();
  const double ratio = std::abs(sc.pieces[1].current[0]) / f.loadA;
  ASSERT_GT(ratio, 1.8);
  ASSERT_LT(ratio, 2.2);
  Sampling s;
  s.noise = 0.01;
  const AnalysisResult res = Analyze(Sample(sc, s));
  ASSERT_EQ(res.events.size(), 1u) << Joined(res.notes);
  EXPECT_EQ(res.events[0].type, FaultType::AG);
  EXPECT_NEAR(res.events[0].clearingMs, sc.LastOpenMs(), 1);
}

TEST(Events, LoadAloneWithNoiseIsNoEvent) {
  const Feeder f;
  Scenario sc;
  sc.pieces = {PrefaultState(f)};
  sc.Finish();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    Sampling s;
    s.noise = 0.01;
    s.seed = seed;
    s.toMs = 2000;
    const AnalysisResult res = Analyze(Sample(sc, s));
    EXPECT_TRUE(res.events.empty()) << seed;
    EXPECT_TRUE(res.notes.empty()) << Joined(res.notes);
    EXPECT_NEAR(res.measuredHz, 50, 0.01);
  }
}

TEST(Events, ADeadLineWithNoiseIsNoEvent) {
  // Voltage on the bus, no current at all: only noise on the current channels.
  const Feeder f;
  Scenario sc;
  Piece idle;
  idle.voltage = f.Bus();
  sc.pieces = {idle};
  sc.Finish();
  for (unsigned seed = 1; seed <= 3; ++seed) {
    Sampling s;
    s.noise = 0.01;
    s.seed = seed;
    s.toMs = 10000;
    const AnalysisResult res = Analyze(Sample(sc, s));
    EXPECT_TRUE(res.events.empty()) << seed;
    EXPECT_TRUE(res.notes.empty()) << Joined(res.notes);
  }
}

TEST(Events, OffNominalFrequencies) {
  // 47 Hz in a record that states 50: the phasors run at the measured frequency. 50.6 Hz: two
  // percent is not passed, the phasors stay at 50 Hz and the events are still right.
  const Feeder f;
  for (double actual : {47.0, 50.6, 52.0}) {
    const Scenario sc = FaultScenario(f, "CA", 0, actual, 1);
    Sampling s;
    s.statedFrequency = 50;
    s.noise = 0.01;
    const AnalysisResult res = Analyze(Sample(sc, s));
    EXPECT_NEAR(res.measuredHz, actual, 0.01);
    EXPECT_NEAR(res.usedHz, std::abs(actual - 50) > 1 ? actual : 50, 0.01);
    ASSERT_EQ(res.events.size(), 1u) << actual << Joined(res.notes);
    const FaultEvent& e = res.events[0];
    EXPECT_EQ(e.type, FaultType::CA) << actual;
    EXPECT_NEAR(e.inceptionMs, 1, 1) << actual;
    EXPECT_NEAR(e.clearingMs, sc.LastOpenMs(), 1) << actual;
    for (int p : {0, 2})
      EXPECT_NEAR(e.faultCurrent[p], std::abs(sc.pieces[1].current[p]),
                  0.02 * std::abs(sc.pieces[1].current[p]))
          << actual;
  }
}

TEST(Events, MixedRatesAndConstantOffsets) {
  const Feeder f;
  const Scenario sc = FaultScenario(f, "BCG", 0, 50, 4);
  struct Case {
    std::vector<std::pair<double, double>> segments;
    double offsetV, offsetA;
    bool halfCycle;
  };
  const Case cases[] = {
      {{{10000, 80}, {1000, 320}}, 0, 0, false},  // a fast stretch, then a slow one
      {{{1000, 100}, {4000, 300}}, 0, 0, false},
      {{}, 20, 500, false},  // offsets in every channel
      {{}, 0, 0, true},
  };
  for (const Case& c : cases) {
    Sampling s;
    s.segments = c.segments;
    s.offsetV = c.offsetV;
    s.offsetA = c.offsetA;
    AnalysisOptions options;
    options.halfCycle = c.halfCycle;
    const AnalysisResult res = Analyze(Sample(sc, s), options);
    ASSERT_EQ(res.events.size(), 1u) << Joined(res.notes);
    const FaultEvent& e = res.events[0];
    EXPECT_EQ(e.type, FaultType::BCG);
    EXPECT_NEAR(e.inceptionMs, 4, 1);
    EXPECT_NEAR(e.clearingMs, sc.LastOpenMs(), 1);
    for (int p : {1, 2})
      EXPECT_NEAR(e.faultCurrent[p], std::abs(sc.pieces[1].current[p]),
                  0.02 * std::abs(sc.pieces[1].current[p]));
    if (!c.segments.empty()) {
      EXPECT_NE(Joined(res.notes).find("not evenly spaced"), std::string::npos);
    }
    if (c.halfCycle) {
      EXPECT_EQ(res.phasors->window() * 2, res.phasors->perCycle());
    }
  }
}

TEST(Events, RolesGivenAsTextAndTheStatedFrequencyForced) {
  const Feeder f;
  const Scenario sc = FaultScenario(f, "AB", 0, 51.5, 0);
  Sampling s;
  s.statedFrequency = 50;
  RecordInput r = Sample(sc, s);
  // Names that tell nothing: only the role text can place them.
  for (AnalogInput& a : r.analog) {
    a.name = "Channel";
    a.unit = "";
    a.phase = "";
  }
  EXPECT_TRUE(Analyze(r).events.empty());
  AnalysisOptions options;
  options.roles = "VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7,TRIP=D1,CB=D2:closed";
  options.nominalFrequency = true;
  const AnalysisResult res = Analyze(r, options);
  EXPECT_DOUBLE_EQ(res.usedHz, 50);
  EXPECT_NEAR(res.measuredHz, 51.5, 0.01);
  ASSERT_EQ(res.events.size(), 1u) << Joined(res.notes);
  EXPECT_EQ(res.events[0].type, FaultType::AB);
  EXPECT_NEAR(res.events[0].tripMs, 20, 0.3);
  // A wrong text is said and the detection stands in.
  options.roles = "IA=4,IB=4";
  const AnalysisResult wrong = Analyze(r, options);
  EXPECT_NE(Joined(wrong.notes).find("role text is not used"), std::string::npos);
}
