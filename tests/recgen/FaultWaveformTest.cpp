// The fault records' waveforms: continuity and decay at inception, pole openings at current
// zeros, the solved phasors in the samples, and the files with their expected answers.
#include "recgen/FaultNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/TempDir.h"
#include "support/FileNames.h"

using namespace tavlon::gen;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Defaults to inception at a voltage angle of 0 with the decaying offset on.
FaultCase Case(FaultType type, double angleDeg = 0, bool dc = true) {
  FaultCase c;
  c.type = type;
  c.inceptionAngleDeg = angleDeg;
  c.dcOffset = dc;
  return c;
}

const char* EndName(LineEnd end) {
  return end == LineEnd::S ? "S" : "R";
}

// Each phase current 1e-7 ms before inception and at inception must agree within 0.01 A, for both
// ends, several angles and several fault types.
TEST(FaultWaveforms, CurrentIsContinuousAtInception) {
  for (FaultType type : {FaultType::AG, FaultType::BC, FaultType::CAG, FaultType::ABC})
    for (double angle : {0.0, 45.0, 90.0})
      for (LineEnd end : {LineEnd::S, LineEnd::R}) {
        FaultCase c = Case(type, angle);
        c.inceptionMs = 2.3;
        const EndWaveforms w(c, end);
        for (int k = 0; k < 3; ++k) {
          const double before = w.Current(k, c.inceptionMs - 1e-7);
          const double after = w.Current(k, c.inceptionMs);
          EXPECT_NEAR(before, after, 0.01) << FaultTypeName(type) << " angle " << angle << " end "
                                           << EndName(end) << " phase " << k;
        }
      }
  // Without the offset the faulted phase steps, which the offset exists to prevent.
  const EndWaveforms stepped(Case(FaultType::AG, 0, false), LineEnd::S);
  // Phase A at S with no offset jumps by more than 1 kA at inception.
  EXPECT_GT(std::fabs(stepped.Current(0, -1e-7) - stepped.Current(0, 0)), 1000.0);
}

TEST(FaultWaveforms, OffsetDecaysWithTheFaultLoopTimeConstant) {
  FaultCase c = Case(FaultType::AG, 0);
  c.faultResistance = 2.0;
  const EndWaveforms w(c, LineEnd::S);
  // The phase-earth loop from source S to the fault, with Rf in it.
  const double m = c.distance;
  const Phasor loop =
      (2.0 * (c.sourceS.z1 + m * c.line.Z1()) + c.sourceS.z0 + m * c.line.Z0()) / 3.0 +
      c.faultResistance;
  // τ = X / (ωR), in ms since times are in ms. For X = 10 Ω and R = 1 Ω at 50 Hz that is 10 /
  // 314.16 s ≈ 31.8 ms.
  const double tau = loop.imag() / (2 * kPi * c.frequency * loop.real()) * 1000.0;
  EXPECT_NEAR(w.TimeConstantMs(), tau, 1e-9);

  const Phasor steady = w.Fault().current[0];
  // The offset is the current less the steady fault wave, so it must fall to 1/e of its start
  // after one τ and to e^−1.5 after 1.5 τ.
  auto offset = [&](double t) { return w.Current(0, t) - w.Instant(steady, t); };
  const double initial = offset(0.0);
  EXPECT_NEAR(initial, w.InitialOffset(0), 1e-9);
  EXPECT_NEAR(offset(tau), initial * std::exp(-1.0), 1e-6 * std::fabs(initial));
  EXPECT_NEAR(offset(1.5 * tau), initial * std::exp(-1.5), 1e-6 * std::fabs(initial));
  // Healthy phases share the same decay.
  const double healthy0 = w.Current(1, 0.0) - w.Instant(w.Fault().current[1], 0.0);
  const double healthyTau = w.Current(1, tau) - w.Instant(w.Fault().current[1], tau);
  EXPECT_NEAR(healthyTau, healthy0 * std::exp(-1.0), 1e-6 * std::fabs(initial));
}

TEST(FaultWaveforms, OffsetIsLargestForFaultsAtVoltageZero) {
  // The fault current lags its driving voltage by nearly 90 degrees: starting at a voltage zero
  // it must start near a peak, so nearly all of that peak is offset; at a voltage peak little.
  const double peak = std::sqrt(2.0) * std::abs(Solve(Case(FaultType::AG)).faultS.current[0]);
  const EndWaveforms atZero(Case(FaultType::AG, 0), LineEnd::S);
  const EndWaveforms atPeak(Case(FaultType::AG, 90), LineEnd::S);
  EXPECT_GT(std::fabs(atZero.InitialOffset(0)), 0.8 * peak);
  EXPECT_LT(std::fabs(atPeak.InitialOffset(0)), 0.35 * peak);
  // With the offset off, every phase follows its steady wave exactly.
  const EndWaveforms none(Case(FaultType::AG, 0, false), LineEnd::S);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(none.Current(k, 5.0), none.Instant(none.Fault().current[k], 5.0));
}

TEST(FaultWaveforms, PhaseAVoltageAtSStandsAtTheInceptionAngle) {
  for (double angle : {0.0, 45.0, 90.0, 137.0})
    for (double inception : {0.0, 3.7}) {
      FaultCase c = Case(FaultType::BC, angle);
      c.inceptionMs = inception;
      const EndWaveforms w(c, LineEnd::S);
      const double peak = std::sqrt(2.0) * std::abs(w.Prefault().voltage[0]);
      const double rad = angle * kPi / 180;
      // Just before inception (the prefault wave) and its slope.
      const double h = 1e-4;
      const double v = w.Voltage(0, inception - h);
      const double slope = (w.Voltage(0, inception - h) - w.Voltage(0, inception - 2 * h)) / h;
      // Radians per ms: at 50 Hz, 0.314.
      const double omega = 2 * kPi * c.frequency / 1000;
      EXPECT_NEAR(v, peak * std::sin(rad - omega * h), 1e-6 * peak) << angle << " " << inception;
      EXPECT_NEAR(slope, peak * omega * std::cos(rad), 1e-3 * peak * omega)
          << angle << " " << inception;
    }
}

TEST(FaultWaveforms, PolesInterruptAtTheFirstCurrentZeroAfterPartingContacts) {
  for (FaultType type : {FaultType::AG, FaultType::BC, FaultType::ABG, FaultType::ABC})
    for (LineEnd end : {LineEnd::S, LineEnd::R})
      for (bool dc : {true, false}) {
        FaultCase c = Case(type, 0, dc);
        c.frequency = 60;
        c.remoteRelayMs = 27.5;
        const EndWaveforms w(c, end);
        const std::string at = std::string(FaultTypeName(type)) + " at " + EndName(end) +
                               (dc ? " with" : " without") + " offset";
        // The R end trips on its own relay time, 27.5 ms here. Each breaker parts its contacts
        // breakerMs after the trip.
        const double trip = c.inceptionMs + (end == LineEnd::S ? c.relayMs : c.remoteRelayMs);
        const double parting = trip + c.breakerMs;
        EXPECT_DOUBLE_EQ(w.TripMs(), trip) << at;
        EXPECT_FALSE(w.Trip(trip - 0.01)) << at;
        EXPECT_TRUE(w.Trip(trip)) << at;
        double last = 0;
        for (int k = 0; k < 3; ++k) {
          const double open = w.PoleOpenMs(k);
          EXPECT_GE(open, parting) << at;
          // At 60 Hz each pole must clear within one period, 16.67 ms, of parting.
          EXPECT_LT(open, parting + 1000.0 / c.frequency) << at;
          // One sign from parting to the zero, then nothing.
          const double sign = w.Current(k, parting) > 0 ? 1 : -1;
          for (double t = parting; t < open - 1e-3; t += 0.005)
            ASSERT_GT(sign * w.Current(k, t), 0.0) << at << " phase " << k << " t " << t;
          EXPECT_NEAR(w.Current(k, open - 1e-7), 0.0, 0.01) << at << " phase " << k;
          EXPECT_EQ(w.Current(k, open), 0.0) << at;
          EXPECT_EQ(w.Current(k, open + 37.0), 0.0) << at;
          EXPECT_FALSE(w.PoleOpen(k, open - 1e-6)) << at;
          EXPECT_TRUE(w.PoleOpen(k, open)) << at;
          last = std::max(last, open);
        }
        // The breaker counts as open only when its last pole has.
        EXPECT_DOUBLE_EQ(w.ClearingMs(), last) << at;
        EXPECT_FALSE(w.BreakerOpen(last - 1e-6)) << at;
        EXPECT_TRUE(w.BreakerOpen(last)) << at;
      }
}

// With no current, nothing drops across the source impedance, so each bus stands at its EMF.
TEST(FaultWaveforms, ClearedEndCarriesNoCurrentAndItsBusStandsAtTheSourceEmf) {
  for (LineEnd end : {LineEnd::S, LineEnd::R}) {
    const EndWaveforms w(Case(FaultType::CAG), end);
    const PhaseSet& emf = end == LineEnd::S ? w.Solution().emfS : w.Solution().emfR;
    for (double t = w.ClearingMs() + 0.1; t < w.ClearingMs() + 40; t += 1.3) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(w.Current(k, t), 0.0);
        EXPECT_NEAR(w.Voltage(k, t), w.Instant(emf[k], t), 1e-6);
      }
      EXPECT_EQ(w.ResidualCurrent(t), 0.0);
    }
    // Before, during and after the fault, the residual is the plain sum of the three phase
    // currents.
    for (double t : {-20.0, 3.0, 15.5})
      EXPECT_DOUBLE_EQ(w.ResidualCurrent(t), w.Current(0, t) + w.Current(1, t) + w.Current(2, t));
  }
}

// The fundamental of one cycle as an RMS phasor, by the DFT; samples at whole steps per cycle.
Phasor OneCycle(const std::function<double(double)>& signal, double startMs, double frequency) {
  const int n = 400;
  const double period = 1000.0 / frequency;
  Phasor sum = 0;
  for (int i = 0; i < n; ++i) {
    const double t = startMs + period * i / n;
    sum += signal(t) * std::polar(1.0, -2 * kPi * frequency * t / 1000);
  }
  return sum * (std::sqrt(2.0) / n);
}

TEST(FaultWaveforms, SamplesCarryThePhasorsTheAnswersGive) {
  FaultCase c = Case(FaultType::ABG, 45, false);
  c.faultResistance = 4;
  c.frequency = 60;
  for (LineEnd end : {LineEnd::S, LineEnd::R}) {
    const EndWaveforms w(c, end);
    const EndWaveforms atS(c, LineEnd::S);
    const nlohmann::json answers = ToJson(Expected(c, end));
    // The reference is S's phase-A voltage over a prefault cycle starting at −50 ms, the angle all
    // the answers are measured against.
    const Phasor reference = OneCycle([&](double t) { return atS.Voltage(0, t); }, -50, 60);
    for (int k = 0; k < 3; ++k) {
      const std::string phase(1, "ABC"[k]);
      const std::string side = EndName(end);
      for (const char* quantity : {"V", "I"}) {
        const bool voltage = quantity[0] == 'V';
        auto signal = [&](double t) { return voltage ? w.Voltage(k, t) : w.Current(k, t); };
        // Without the offset the fault wave is steady from inception, so one cycle from 1 ms later
        // holds only it.
        const Phasor during = OneCycle(signal, c.inceptionMs + 1.0, 60);
        const Phasor before = OneCycle(signal, -40.0, 60);
        const nlohmann::json& f = answers["phasors"][side]["fault"][quantity][phase];
        const nlohmann::json& p = answers["phasors"][side]["prefault"][quantity][phase];
        const std::string at = side + " " + quantity + phase;
        EXPECT_NEAR(std::abs(during), f["rms"].get<double>(), 1e-6 * std::abs(during)) << at;
        EXPECT_NEAR(std::abs(before), p["rms"].get<double>(), 1e-6 * std::abs(before)) << at;
        // The angle to the reference is wrapped by std::remainder into [−180°, 180°] so that it
        // matches the answers' range.
        auto angle = [&](Phasor p) {
          return std::remainder(std::arg(p / reference) * 180 / kPi, 360.0);
        };
        EXPECT_NEAR(angle(during), f["angle_deg"].get<double>(), 1e-6) << at;
        EXPECT_NEAR(angle(before), p["angle_deg"].get<double>(), 1e-6) << at;
      }
    }
    // Minimum voltages and fault currents are the steady RMS of this end.
    const EndState& fault = end == LineEnd::S ? w.Solution().faultS : w.Solution().faultR;
    // For ABG the B voltage is a faulted one, and the answers give it as the steady RMS at this
    // end.
    EXPECT_DOUBLE_EQ(answers["min_voltage_rms"]["B"].get<double>(), std::abs(fault.voltage[1]));
    EXPECT_DOUBLE_EQ(answers["fault_current_rms"]["N"].get<double>(),
                     std::abs(fault.current[0] + fault.current[1] + fault.current[2]));
  }
}

TEST(FaultWaveforms, SwitchingRingsForOneCycleOnTopOfTheLoad) {
  FaultCase load = Case(FaultType::AG, 30);
  load.kind = EventKind::LoadOnly;
  FaultCase switching = load;
  switching.kind = EventKind::Switching;
  const EndWaveforms quiet(load, LineEnd::S), ringing(switching, LineEnd::S);
  const double period = 1000.0 / load.frequency;
  double largest = 0;
  for (double t = -30; t < 100; t += 0.05)
    for (int k = 0; k < 3; ++k) {
      const double dv = ringing.Voltage(k, t) - quiet.Voltage(k, t);
      const double di = ringing.Current(k, t) - quiet.Current(k, t);
      // Outside the first period after switching, the two records must be equal to the bit.
      if (t < 0 || t >= period) {
        EXPECT_EQ(dv, 0.0) << t;
        EXPECT_EQ(di, 0.0) << t;
      }
      largest = std::max(largest, std::fabs(dv));
      EXPECT_FALSE(ringing.Trip(t));
      EXPECT_FALSE(ringing.BreakerOpen(t));
      EXPECT_FALSE(quiet.Trip(t));
    }
  // The ring must be visible: more than 10 % of the prefault phase voltage's peak.
  EXPECT_GT(largest, 0.1 * std::sqrt(2.0) * std::abs(quiet.Prefault().voltage[0]));
  // Phase B current stays continuous through the switching instant.
  EXPECT_NEAR(ringing.Current(1, -1e-7), ringing.Current(1, 0), 0.01);
  const ExpectedAnswers e = Expected(switching, LineEnd::S);
  EXPECT_EQ(e.type, "none");
  EXPECT_EQ(e.kind, "switching");
  EXPECT_TRUE(std::isnan(e.tripMs));
}

// Same seed, same samples. A different seed differs at every sample.
TEST(FaultWaveforms, NoiseIsSeededAndScaledToTheNominalPeak) {
  FaultCase c = Case(FaultType::AG);
  c.noisePercent = 2.0;
  c.seed = 7;
  const RecordPlan a = FaultRecordPlan(c, LineEnd::S), b = FaultRecordPlan(c, LineEnd::S);
  c.seed = 8;
  const RecordPlan other = FaultRecordPlan(c, LineEnd::S);
  const EndWaveforms clean(c, LineEnd::S);
  // Noise standard deviation is 2 % of the nominal current's peak, √2 · 0.02 · nominalCurrentA.
  const double sigma = 0.02 * std::sqrt(2.0) * c.nominalCurrentA;
  double sum = 0, sumSquares = 0;
  int n = 0, differing = 0;
  for (double t : SampleTimes(a)) {
    // Analog channel 3 is IA, after the three voltages, so it is compared with phase A's clean
    // current.
    const double value = a.analog[3].signal(t);
    EXPECT_EQ(value, b.analog[3].signal(t));
    differing += value != other.analog[3].signal(t);
    const double noise = value - clean.Current(0, t);
    sum += noise;
    sumSquares += noise * noise;
    ++n;
  }
  EXPECT_EQ(differing, n);
  const double mean = sum / n, deviation = std::sqrt(sumSquares / n - mean * mean);
  EXPECT_NEAR(deviation, sigma, 0.1 * sigma);
  // The mean must lie within five standard errors, σ / √n, of zero.
  EXPECT_LT(std::fabs(mean), 5 * sigma / std::sqrt(n));
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return of CRLF line ends so the fields compare as plain text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, ',')) fields.push_back(f);
  return fields;
}

TEST(FaultRecordFiles, HeaderNamesChannelsByStyleAndStatesTheFrequency) {
  struct Row {
    NameStyle style;
    std::vector<std::string> names, phases;
  };
  const Row rows[] = {
      {NameStyle::Plain,
       {"VA", "VB", "VC", "IA", "IB", "IC", "IN"},
       {"A", "B", "C", "A", "B", "C", "N"}},
      {NameStyle::Iec,
       {"U_L1", "U_L2", "U_L3", "I_L1", "I_L2", "I_L3", "I_N"},
       {"L1", "L2", "L3", "L1", "L2", "L3", "N"}},
      {NameStyle::Compact,
       {"UL1", "UL2", "UL3", "IL1", "IL2", "IL3", "IN"},
       {"", "", "", "", "", "", ""}},
  };
  tavlon::test::TempDir dir;
  for (const Row& row : rows) {
    FaultCase c;
    c.names = row.style;
    c.frequency = 60;
    c.statedFrequency = 50;
    // A sample rate of 1000 at 60 Hz gives 16.67 samples per cycle, not a whole number.
    c.sampleRate = 1000;  // 16.67 samples per cycle
    c.perPoleBreakerChannels = row.style == NameStyle::Iec;
    const std::string cfg = dir.File("rec.cfg");
    ASSERT_EQ(WriteFaultRecord(c, cfg, LineEnd::S), "");
    const std::vector<std::string> lines = Lines(cfg);
    // One TRIP channel plus either one breaker channel or three per-pole ones.
    const size_t digital = c.perPoleBreakerChannels ? 4 : 2;
    ASSERT_GT(lines.size(), 2 + 7 + digital + 3);
    EXPECT_EQ(lines[1], std::to_string(7 + digital) + ",7A," + std::to_string(digital) + "D");
    for (size_t j = 0; j < 7; ++j) {
      const std::vector<std::string> f = Fields(lines[2 + j]);
      ASSERT_GE(f.size(), 5u);
      EXPECT_EQ(f[1], row.names[j]);
      EXPECT_EQ(f[2], row.phases[j]);
      EXPECT_EQ(f[4], j < 3 ? "kV" : "A");
    }
    EXPECT_EQ(Fields(lines[9])[1], "TRIP");
    EXPECT_EQ(Fields(lines[10])[1], c.perPoleBreakerChannels ? "CB_A" : "CB");
    // The frequency line follows the digital channels and carries the stated 50, while the answers
    // keep the true 60 beside it.
    EXPECT_EQ(lines[9 + digital], "50");
    // The sample-rate line: 1000 followed by 400.
    EXPECT_EQ(lines[11 + digital], "1000,400");
    const nlohmann::json answers =
        nlohmann::json::parse(std::ifstream(dir.File("rec.expected.json")));
    EXPECT_EQ(answers["frequency"], 60.0);
    EXPECT_EQ(answers["stated_frequency"], 50.0);
  }
}

TEST(FaultRecordFiles, SamplesAndAnswersMatchTheNetwork) {
  tavlon::test::TempDir dir;
  FaultCase c;
  c.type = FaultType::CA;
  c.distance = 0.8;
  c.faultResistance = 3;
  c.inceptionMs = 4;
  c.clockOffsetMs = 3.5;
  c.line.lengthKm = 80;
  for (LineEnd end : {LineEnd::S, LineEnd::R}) {
    const std::string cfg = dir.File(std::string("rec") + EndName(end) + ".cfg");
    ASSERT_EQ(WriteFaultRecord(c, cfg, end), "");
    const std::vector<std::string> lines = Lines(cfg);
    // First sample and trigger times, the far end's clock ahead by the offset.
    EXPECT_EQ(lines[14],
              end == LineEnd::S ? "15/03/2026,10:20:30.150000" : "15/03/2026,10:20:30.153500");
    EXPECT_EQ(lines[15],
              end == LineEnd::S ? "15/03/2026,10:20:30.250000" : "15/03/2026,10:20:30.253500");

    // Every sample of every analog channel is the waveform, to the channel's resolution.
    std::vector<double> factor;
    // Field 5 of each analog row scales its integer samples to engineering units.
    for (int j = 0; j < 7; ++j) factor.push_back(std::stod(Fields(lines[2 + j])[5]));
    const EndWaveforms w(c, end);
    const std::vector<std::string> rows = Lines(tavlon::ChangeFileExt(cfg, ".dat"));
    ASSERT_EQ(rows.size(), 1600u);
    for (size_t i = 0; i < rows.size(); i += 7) {
      const std::vector<std::string> f = Fields(rows[i]);
      ASSERT_EQ(f.size(), 11u);
      // Field 1 counts microseconds from the first sample, which lies 100 ms before time zero.
      const double t = -100.0 + std::stod(f[1]) / 1000.0;
      for (int k = 0; k < 3; ++k) {
        // Voltages are written in kV, so the waveform is divided by 1000. Each check allows one
        // count of the channel's scale.
        EXPECT_NEAR(std::stod(f[2 + k]) * factor[k], w.Voltage(k, t) / 1000, factor[k]) << t;
        EXPECT_NEAR(std::stod(f[5 + k]) * factor[3 + k], w.Current(k, t), factor[3 + k]) << t;
      }
      EXPECT_NEAR(std::stod(f[8]) * factor[6], w.ResidualCurrent(t), factor[6]) << t;
      EXPECT_EQ(f[9], w.Trip(t) ? "1" : "0") << t;
      EXPECT_EQ(f[10], w.BreakerOpen(t) ? "1" : "0") << t;
    }

    const nlohmann::json a = nlohmann::json::parse(
        std::ifstream(dir.File(std::string("rec") + EndName(end) + ".expected.json")));
    // The fault at 0.8 from S is 64 km from S and 16 km from R on the 80 km line.
    const double fromHere = end == LineEnd::S ? 0.8 : 0.2;
    EXPECT_EQ(a["type"], "CA");
    EXPECT_EQ(a["faulted_phases"], nlohmann::json({"A", "C"}));
    EXPECT_EQ(a["earthed"], false);
    EXPECT_DOUBLE_EQ(a["distance_km"].get<double>(), fromHere * 80);
    EXPECT_DOUBLE_EQ(a["inception_ms"].get<double>(), 4.0);
    EXPECT_DOUBLE_EQ(a["trip_ms"].get<double>(), 24.0);
    EXPECT_DOUBLE_EQ(a["clearing_ms"].get<double>(), w.ClearingMs());
    // Each pole's breaker time is its opening time less the 24 ms trip.
    EXPECT_DOUBLE_EQ(a["breaker_ms"]["C"].get<double>(), w.PoleOpenMs(2) - 24.0);
    EXPECT_DOUBLE_EQ(a["clock_offset_ms"].get<double>(), end == LineEnd::S ? 0.0 : 3.5);
    EXPECT_EQ(a["loop"], "CA");
    const EndState& fault = end == LineEnd::S ? w.Solution().faultS : w.Solution().faultR;
    // The CA loop sees (VC − VA) / (IC − IA).
    const Phasor z = (fault.voltage[2] - fault.voltage[0]) / (fault.current[2] - fault.current[0]);
    EXPECT_NEAR(a["apparent_impedance"]["R"].get<double>(), z.real(), 1e-9);
    EXPECT_NEAR(a["apparent_impedance"]["X"].get<double>(), z.imag(), 1e-9);
    EXPECT_DOUBLE_EQ(a["line"]["X0"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(a["line"]["LENGTH"].get<double>(), 80.0);
  }
}

TEST(FaultRecordFiles, RejectsAFaultOffTheLine) {
  tavlon::test::TempDir dir;
  FaultCase c;
  // A fraction beyond 1 puts the fault off the line. The writer must return an error and leave no
  // configuration file.
  c.distance = 1.2;
  EXPECT_NE(WriteFaultRecord(c, dir.File("bad.cfg"), LineEnd::S), "");
  EXPECT_FALSE(std::ifstream(dir.File("bad.cfg")).good());
}

}  // namespace
