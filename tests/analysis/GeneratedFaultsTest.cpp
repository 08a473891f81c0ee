// The analysis of records from the two-source network generator against the answers of its
// network solution: every fault type at 10, 50 and 90 % of the line, inception angles 0, 45
// and 90 degrees, fault resistance 0 and 10 ohm, at 50 and 60 Hz, sampled at 1 and 4 kHz,
// with and without DC offset and with and without 1 % noise; then records without a fault,
// the far end's record, other naming styles and per-pole breaker channels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/SampledPlan.h"
#include "recgen/FaultNetwork.h"

using namespace tavlon;
using namespace tavlon::analysis;

namespace {

// Three phases with earth show no residual: the analysis reports them as ABC.
std::string Reported(const std::string& type) {
  return type == "ABCG" ? "ABC" : type;
}

// The worst errors of a group of cases, for the test's record.
struct Worst {
  double inception = 0, clearing = 0, breaker = 0, current = 0, frequency = 0;
  void Keep(double& slot, double error) { slot = std::max(slot, std::abs(error)); }
};

// frequency, sample rate, DC offset, noise
using GridCase = std::tuple<double, double, bool, bool>;

class GeneratedFaults : public testing::TestWithParam<GridCase> {};

}  // namespace

TEST_P(GeneratedFaults, MatchTheNetworkSolution) {
  const auto [frequency, rate, offset, noisy] = GetParam();
  const gen::FaultType types[] = {gen::FaultType::AG,  gen::FaultType::BG,  gen::FaultType::CG,
                                  gen::FaultType::AB,  gen::FaultType::BC,  gen::FaultType::CA,
                                  gen::FaultType::ABG, gen::FaultType::BCG, gen::FaultType::CAG,
                                  gen::FaultType::ABC, gen::FaultType::ABCG};
  Worst worst;
  uint64_t seed = 11;
  for (gen::FaultType type : types)
    for (double distance : {0.1, 0.5, 0.9})
      for (double angle : {0.0, 45.0, 90.0})
        for (double rf : {0.0, 10.0}) {
          gen::FaultCase c;
          c.type = type;
          c.distance = distance;
          c.inceptionAngleDeg = angle;
          c.faultResistance = rf;
          c.frequency = frequency;
          c.sampleRate = rate;
          c.dcOffset = offset;
          c.noisePercent = noisy ? 1.0 : 0.0;
          c.seed = ++seed;
          const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
          const std::string what = want.type + " at " + std::to_string(distance) + ", " +
                                   std::to_string(angle) + " deg, " + std::to_string(rf) +
                                   " ohm, seed " + std::to_string(c.seed);
          const AnalysisResult got = Analyze(Sampled(gen::FaultRecordPlan(c, gen::LineEnd::S)));
          EXPECT_NEAR(got.measuredHz, frequency, 0.01) << what;
          worst.Keep(worst.frequency, got.measuredHz - frequency);
          ASSERT_EQ(got.events.size(), 1u) << what;
          const FaultEvent& e = got.events[0];
          EXPECT_EQ(FaultTypeName(e.type), Reported(want.type)) << what;
          EXPECT_NEAR(e.inceptionMs, want.inceptionMs, 1.0) << what;
          EXPECT_NEAR(e.clearingMs, want.clearingMs, 2.0) << what;
          EXPECT_NEAR(e.tripMs, want.tripMs, 1000 / rate) << what;
          worst.Keep(worst.inception, e.inceptionMs - want.inceptionMs);
          worst.Keep(worst.clearing, e.clearingMs - want.clearingMs);
          for (int p = 0; p < 3; ++p) {
            EXPECT_NEAR(e.breakerMs[p], want.breakerMs[p], 1.0) << what << " pole " << p;
            worst.Keep(worst.breaker, e.breakerMs[p] - want.breakerMs[p]);
            if (!want.faultedPhases[p]) continue;
            const double current = want.faultCurrentRms[p];
            EXPECT_NEAR(e.faultCurrent[p], current, 0.02 * current) << what << " phase " << p;
            worst.Keep(worst.current, e.faultCurrent[p] / current - 1);
          }
          if (want.earthed && want.type != "ABCG") {
            const double residual = want.faultCurrentRms[3];
            EXPECT_NEAR(e.faultCurrent[3], residual, 0.02 * residual) << what << " N";
            worst.Keep(worst.current, e.faultCurrent[3] / residual - 1);
          }
          for (int p = 0; p < 3; ++p) {
            const double load = want.prefaultCurrentRms[p];
            EXPECT_NEAR(e.prefaultCurrent[p], load, 0.01 * load + (noisy ? 5 : 0)) << what;
            const double volts = want.minVoltageRms[p] / 1000;  // the record is in kV
            EXPECT_NEAR(e.minVoltage[p], volts, (noisy ? 0.04 : 0.005) * volts) << what;
          }
        }
  RecordProperty("worst_inception_ms", std::to_string(worst.inception));
  RecordProperty("worst_clearing_ms", std::to_string(worst.clearing));
  RecordProperty("worst_breaker_ms", std::to_string(worst.breaker));
  RecordProperty("worst_current_share", std::to_string(worst.current));
  RecordProperty("worst_frequency_hz", std::to_string(worst.frequency));
}

std::string GridName(const testing::TestParamInfo<GridCase>& info) {
  const auto [f, rate, offset, noisy] = info.param;
  return std::to_string(static_cast<int>(f)) + "Hz_" + std::to_string(static_cast<int>(rate)) +
         "sps_" + (offset ? "offset" : "nooffset") + "_" + (noisy ? "noise" : "clean");
}

INSTANTIATE_TEST_SUITE_P(Grid, GeneratedFaults,
                         testing::Combine(testing::Values(50.0, 60.0),
                                          testing::Values(1000.0, 4000.0), testing::Bool(),
                                          testing::Bool()),
                         GridName);

TEST(GeneratedRecords, NoFaultNoEvent) {
  for (gen::EventKind kind : {gen::EventKind::LoadOnly, gen::EventKind::Switching})
    for (double angle : {0.0, 45.0, 90.0})
      for (double rate : {1000.0, 4000.0}) {
        gen::FaultCase c;
        c.kind = kind;
        c.inceptionAngleDeg = angle;
        c.sampleRate = rate;
        c.noisePercent = 1;
        const AnalysisResult got = Analyze(Sampled(gen::FaultRecordPlan(c, gen::LineEnd::S)));
        EXPECT_TRUE(got.events.empty()) << static_cast<int>(kind) << " " << angle << " " << rate;
        EXPECT_NEAR(got.measuredHz, 50, 0.01);
      }
}

TEST(GeneratedRecords, TheFarEndNamingStylesAndPerPoleBreakers) {
  for (gen::NameStyle names : {gen::NameStyle::Plain, gen::NameStyle::Iec, gen::NameStyle::Compact})
    for (gen::FaultType type : {gen::FaultType::AG, gen::FaultType::BC, gen::FaultType::CAG})
      for (gen::LineEnd end : {gen::LineEnd::S, gen::LineEnd::R}) {
        gen::FaultCase c;
        c.type = type;
        c.distance = 0.3;
        c.names = names;
        c.perPoleBreakerChannels = names == gen::NameStyle::Compact;
        c.noisePercent = 1;
        const gen::ExpectedAnswers want = gen::Expected(c, end);
        const AnalysisResult got = Analyze(Sampled(gen::FaultRecordPlan(c, end)));
        const std::string what = want.type + " style " + std::to_string(static_cast<int>(names)) +
                                 (end == gen::LineEnd::S ? " S" : " R");
        EXPECT_TRUE(got.roles.HasCurrents()) << what;
        EXPECT_TRUE(got.roles[Role::VA] && got.roles[Role::IN] && got.roles[Role::TRIP]) << what;
        ASSERT_EQ(got.events.size(), 1u) << what;
        const FaultEvent& e = got.events[0];
        EXPECT_EQ(FaultTypeName(e.type), want.type) << what;
        EXPECT_NEAR(e.inceptionMs, want.inceptionMs, 1.0) << what;
        EXPECT_NEAR(e.clearingMs, want.clearingMs, 2.0) << what;
        for (int p = 0; p < 3; ++p) EXPECT_NEAR(e.breakerMs[p], want.breakerMs[p], 1.0) << what;
        // The breaker channel (1 = open here) opens after the fault; its polarity comes from
        // the load that flowed before.
        EXPECT_TRUE(e.breakerOpened) << what;
        EXPECT_GT(e.breakerChangeMs, e.inceptionMs) << what;
      }
}

// The quick measurement a window makes on opening: the true frequency, stated or not, whether
// the record has a prefault or starts at its trigger, 50 or 60 Hz, with noise.
TEST(GeneratedRecords, TheQuickFrequencyIsTheSignals) {
  for (double hz : {50.0, 60.0})
    for (double stated : {0.0, 50.0, 60.0})
      for (double prefault : {0.0, 100.0, 3000.0}) {
        gen::FaultCase c;
        c.frequency = hz;
        c.statedFrequency = stated;
        c.prefaultMs = prefault;
        c.durationMs = prefault + 300;
        c.noisePercent = 1;
        c.seed = 7;
        const std::string what = std::to_string(hz) + " stated " + std::to_string(stated) +
                                 " prefault " + std::to_string(prefault);
        // A record that starts at its trigger is measured across its fault, whose transients
        // move the zero crossings a little.
        EXPECT_NEAR(MeasureFrequency(Sampled(gen::FaultRecordPlan(c, gen::LineEnd::S))), hz,
                    prefault > 0 ? 0.01 : 0.03)
            << what;
      }
  gen::FaultCase flat;
  flat.kind = gen::EventKind::LoadOnly;
  gen::RecordPlan plan = gen::FaultRecordPlan(flat, gen::LineEnd::S);
  for (auto& a : plan.analog) a.signal = [](double) { return 0.0; };
  EXPECT_TRUE(std::isnan(MeasureFrequency(Sampled(plan))));
}

// The JSON's phasors one cycle after inception are the network's steady fault state at this
// end (no DC offset, so one cycle in is steady): magnitudes in the channels' units (kV, A) and
// angles against VA; and the breaker channel's change is there.
TEST(GeneratedRecords, PhasorsOneCycleAfterInceptionAreTheFaultState) {
  for (gen::FaultType type :
       {gen::FaultType::AG, gen::FaultType::BC, gen::FaultType::CAG, gen::FaultType::ABC})
    for (double rf : {0.0, 10.0}) {
      gen::FaultCase c;
      c.type = type;
      c.distance = 0.4;
      c.faultResistance = rf;
      c.dcOffset = false;
      c.sampleRate = 4000;
      const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
      const nlohmann::json got = ToJson(Analyze(Sampled(gen::FaultRecordPlan(c, gen::LineEnd::S))));
      const std::string what = want.type + " rf " + std::to_string(rf);
      ASSERT_EQ(got["events"].size(), 1u) << what;
      const nlohmann::json& e = got["events"][0];
      const nlohmann::json& p = e["phasors"];
      ASSERT_EQ(p["reference"], "VA") << what;
      const gen::EndState& s = want.solution.faultS;
      const double zero = std::arg(s.voltage[0]);
      auto check = [&](const char* role, gen::Phasor x, double scale) {
        SCOPED_TRACE(what + " " + role);
        ASSERT_TRUE(p.contains(role));
        EXPECT_NEAR(p[role]["magnitude"].get<double>(), std::abs(x) * scale,
                    0.01 * std::abs(x) * scale + 1e-3);
        if (std::abs(x) * scale < 1) return;  // a dead phase has no angle worth comparing
        const double degrees = std::remainder((std::arg(x) - zero) * 180 / M_PI, 360.0);
        EXPECT_NEAR(std::remainder(p[role]["angle_deg"].get<double>() - degrees, 360.0), 0, 1.0);
      };
      const char* voltages[] = {"VA", "VB", "VC"};
      const char* currents[] = {"IA", "IB", "IC"};
      for (int k = 0; k < 3; ++k) {
        check(voltages[k], s.voltage[static_cast<size_t>(k)], 1e-3);  // kV
        check(currents[k], s.current[static_cast<size_t>(k)], 1.0);   // A
      }
      const gen::PhaseSet seq = gen::ToSequence(s.current);
      EXPECT_NEAR(p["current_sequence"]["negative"]["magnitude"].get<double>(), std::abs(seq[2]),
                  0.01 * std::abs(seq[1]) + 1e-3)
          << what;
      ASSERT_TRUE(e["breaker_change_ms"].is_number()) << what;
      EXPECT_GT(e["breaker_change_ms"].get<double>(), e["inception_ms"].get<double>()) << what;
      EXPECT_EQ(e["breaker_opened"], true) << what;
    }
}
