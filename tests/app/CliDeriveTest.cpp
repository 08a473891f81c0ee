// tavlon-cli --derive end to end: derived columns of csv, derived channels of measure and the
// strips a record window gains, on a generated three-phase record with known phasors.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/CliCommands.h"
#include "app/CliDerive.h"
#include "app/CliRecord.h"
#include "common/CliFixture.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recgen/RecordGenerator.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

constexpr double kPi = std::numbers::pi;

// 100 V peak voltages with a 10 % third harmonic on UA, 10 A peak currents lagging by 30
// degrees, and one digital channel: channels 1-3 UA UB UC, 4-6 IA IB IC, 7 the digital one.
// 2 kHz from -100 ms for `seconds`.
std::string WriteThreePhase(const TempDir& dir, double seconds) {
  gen::RecordPlan plan;
  plan.type = gen::DataType::Float32;
  plan.segments = {{2000, static_cast<int64_t>(std::llround(2000 * seconds))}};
  plan.firstSampleMs = -100;
  const double w = 2 * kPi * 50 / 1000;
  const char* phases[] = {"A", "B", "C"};
  for (int p = 0; p < 3; ++p) {
    const double shift = -2 * kPi * p / 3;
    plan.analog.push_back({std::string("U") + phases[p], phases[p], "V", [=](double t) {
                             return 100 * std::sin(w * t + shift) +
                                    (p == 0 ? 10 * std::sin(3 * w * t) : 0.0);
                           }});
  }
  for (int p = 0; p < 3; ++p) {
    const double shift = -2 * kPi * p / 3 - kPi / 6;
    plan.analog.push_back({std::string("I") + phases[p], phases[p], "A",
                           [=](double t) { return 10 * std::sin(w * t + shift); }});
  }
  plan.digital.push_back({"Trip", [](double t) { return t > 0; }});
  const std::string path = dir.File("three.cfg");
  EXPECT_EQ(gen::WriteRecord(plan, path), "");
  return path;
}

class CliDerive : public tavlon::test::CliFixture {};

std::vector<std::string> Fields(std::string row) {
  if (!row.empty() && row.back() == '\r') row.pop_back();
  std::vector<std::string> f(1);
  for (char c : row) {
    if (c == ',')
      f.emplace_back();
    else
      f.back() += c;
  }
  return f;
}

}  // namespace

TEST_F(CliDerive, CsvAppendsTheDerivedColumns) {
  TempDir dir;
  const std::string record = WriteThreePhase(dir, 0.2);
  const Result r = Run(
      cli::RunCsv, {record, "--derive", "rms:4", "--derive", "h:1:3", "--derive", "p:1,4",
                    "--derive", "q3:1,2,3,4,5,6", "--derive", "seq2:4,5,6", "--derive", "freq:2"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string row;
  std::getline(lines, row);
  // Names with commas are quoted.
  EXPECT_NE(row.find(",Trip,RMS(IA),H3(UA),\"P(UA,IA)\",\"Q3(UA,UB,UC,IA,IB,IC)\","
                     "\"I2(IA,IB,IC)\",f(UB)\r"),
            std::string::npos)
      << row;
  // The closed forms: 10 A peak is 7.071 A RMS; the third harmonic 10 V peak; each phase
  // 500 VA at 30 degrees lagging, so P = 433.0 W and the three phases give 750 var.
  const double expected[] = {10 / std::sqrt(2.0),
                             10 / std::sqrt(2.0),
                             500 * std::cos(kPi / 6),
                             3 * 500 * std::sin(kPi / 6),
                             0,
                             50};
  const double tolerance[] = {1e-4, 1e-4, 1e-2, 1e-2, 1e-4, 1e-3};
  int rows = 0, empty = 0;
  while (std::getline(lines, row)) {
    const std::vector<std::string> f = Fields(row);
    ASSERT_EQ(f.size(), 14u) << row;
    const double t = std::stod(f[0]);
    // The first cycle, -100 ms to -80.5 ms, has no whole window.
    if (t < -80.5 - 1e-9) {
      for (size_t k = 8; k < 14; ++k) EXPECT_EQ(f[k], "") << t << " column " << k;
      ++empty;
      continue;
    }
    for (size_t k = 0; k < 6; ++k) {
      ASSERT_NE(f[8 + k], "") << t << " column " << 8 + k;
      EXPECT_NEAR(std::stod(f[8 + k]), expected[k], tolerance[k]) << t << " column " << 8 + k;
    }
    ++rows;
  }
  EXPECT_EQ(empty, 39);
  EXPECT_EQ(rows, 400 - 39);
}

TEST_F(CliDerive, BadTextsAreUsageErrors) {
  TempDir dir;
  const std::string record = WriteThreePhase(dir, 0.1);
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"volts:1", "--derive \"volts:1\": unknown kind \"volts\""},
      {"p:1", "--derive \"p:1\": p takes 2 channels, not 1"},
      {"h:1:60", "--derive \"h:1:60\": the harmonic order must be a whole number from 0 to 50"},
      {"rms:7", "--derive \"rms:7\": channel 7 (Trip) is digital"},
      {"seq1:1,2,99", "--derive \"seq1:1,2,99\": the record has no channel 99"},
      {"angle:1:7", "--derive \"angle:1:7\": channel 7 (Trip) is digital"},
      {"h:1:25", "--derive \"h:1:25\": harmonic 25 lies above half the sampling rate"},
  };
  for (const auto& c : cases) {
    const Result r = Run(cli::RunCsv, {record, "--derive", c.text});
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << c.text;
    const Result m =
        Run(cli::RunMeasure, {record, "--type", "value", "--channel", "1", "--derive", c.text});
    EXPECT_EQ(m.status, 2) << c.text;
    EXPECT_EQ(m.err.rfind(c.message, 0), 0u) << m.err;
  }
  EXPECT_EQ(Run(cli::RunCsv, {record, "--derive"}).status, 2);
}

TEST_F(CliDerive, ARecordShorterThanOneCycleGivesEmptyColumns) {
  TempDir dir;
  const std::string record = WriteThreePhase(dir, 0.015);
  const Result r = Run(cli::RunCsv, {record, "--derive", "rms:1", "--derive", "freq:1"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string row;
  std::getline(lines, row);
  int rows = 0;
  while (std::getline(lines, row)) {
    const std::vector<std::string> f = Fields(row);
    ASSERT_EQ(f.size(), 10u) << row;
    EXPECT_EQ(f[8], "");
    EXPECT_EQ(f[9], "");
    ++rows;
  }
  EXPECT_EQ(rows, 30);
}

TEST_F(CliDerive, MeasureCountsTheDerivedCurvesAfterTheCalculatedOnes) {
  TempDir dir;
  const std::string record = WriteThreePhase(dir, 0.2);
  // Channel 8 is the calculated 2·IA, channel 9 the RMS of it, channel 10 the power factor.
  const Result rms =
      Run(cli::RunMeasure, {record, "--type", "value", "--channel", "9", "--left", "10", "--calc",
                            "5,4,0,2,0,0", "--derive", "rms:8", "--derive", "pf:1,4"});
  ASSERT_EQ(rms.status, 0) << rms.err;
  EXPECT_NEAR(std::stod(rms.out), 2 * 10 / std::sqrt(2.0), 1e-4);
  const Result pf =
      Run(cli::RunMeasure, {record, "--type", "value", "--channel", "10", "--left", "10", "--calc",
                            "5,4,0,2,0,0", "--derive", "rms:8", "--derive", "pf:1,4"});
  ASSERT_EQ(pf.status, 0) << pf.err;
  EXPECT_NEAR(std::stod(pf.out), std::cos(kPi / 6), 1e-5);
}

TEST_F(CliDerive, EachDerivedCurveGetsAStripAtTheEnd) {
  TempDir dir;
  const std::string record = WriteThreePhase(dir, 0.2);
  std::string message;
  const std::unique_ptr<TMDIChild> window = cli::ReadWindow(record, message);
  ASSERT_TRUE(window) << message;
  const int rows = window->RowCount();
  std::vector<const TZirCurve*> made;
  cli::TDeriveOptions derive;
  derive.Texts = {"s3:1,2,3,4,5,6", "unb:1,2,3"};
  ASSERT_TRUE(cli::CheckDerived(derive, message)) << message;
  ASSERT_TRUE(cli::AddDerivedCurves(*window, derive, made, message)) << message;
  ASSERT_EQ(made.size(), 2u);
  ASSERT_EQ(window->RowCount(), rows + 2);
  const auto& strips = window->ZirGraphs();
  EXPECT_EQ(strips[static_cast<size_t>(rows)]->ZirCurve(0), made[0]);
  EXPECT_EQ(strips[static_cast<size_t>(rows + 1)]->ZirCurve(0), made[1]);
  EXPECT_EQ(made[0]->Name(), "S3(UA,UB,UC,IA,IB,IC)");
  EXPECT_EQ(made[0]->Units(), "kVA");  // 1.5 kVA
  EXPECT_EQ(made[1]->Name(), "V2/V1(UA,UB,UC)");
  EXPECT_EQ(made[1]->Units(), "%");
  // The identifiers follow the record's, so that a later text can name them.
  EXPECT_EQ(made[0]->JelID(), 8);
  EXPECT_EQ(made[1]->JelID(), 9);
  // The scale of the strip holds the values.
  double v = 0;
  ASSERT_TRUE(made[0]->ValidY(made[0]->PointCount() - 1, v));
  EXPECT_NEAR(v, 1.5, 1e-4);
  EXPECT_LE(made[0]->MinValue(), v);
  EXPECT_GE(made[0]->MaxValue(), v);
}

// The loop impedance of an earth fault over time, with the line data's kL: bolted, one and a
// half cycles after inception the loop measures the line up to the fault. Its R is the
// network's, its unit ohms; without --line the earth loop is refused before the record is read,
// and a phase loop needs none.
TEST_F(CliDerive, LoopImpedanceWithTheLineData) {
  TempDir dir;
  gen::FaultCase c;
  c.type = gen::FaultType::BG;
  c.distance = 0.4;
  c.faultResistance = 0.01;
  c.durationMs = 300;
  c.dcOffset = false;  // a full-cycle transform passes some of a decaying offset
  c.dataType = gen::DataType::Float32;
  const std::string record = dir.File("bg.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, record, gen::LineEnd::S), "");
  std::ostringstream line;
  line.precision(17);
  line << c.line.z1PerKm.real() << ',' << c.line.z1PerKm.imag() << ',' << c.line.z0PerKm.real()
       << ',' << c.line.z0PerKm.imag() << ',' << c.line.lengthKm;
  const Result r = Run(cli::RunCsv, {record, "--derive", "z:1,2,3,4,5,6,7:BG", "--derive",
                                     "r:1,2,3,4,5,6:BG", "--line", line.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string row;
  std::getline(lines, row);
  EXPECT_NE(row.find(",CB,Z(BG),R(BG)\r"), std::string::npos) << row;
  const std::complex<double> want = c.distance * c.line.Z1();
  const double at = c.inceptionMs + 30.0;  // the sample at or just after it
  bool seen = false;
  while (!seen && std::getline(lines, row)) {
    const std::vector<std::string> f = Fields(row);
    if (std::stod(f[0]) < at - 1e-9) continue;
    seen = true;
    ASSERT_EQ(f.size(), 12u) << row;
    EXPECT_NEAR(std::stod(f[10]), std::abs(want), 0.01 * std::abs(want)) << row;
    EXPECT_NEAR(std::stod(f[11]), want.real(), 0.01 * std::abs(want)) << row;
  }
  EXPECT_TRUE(seen);

  // The refusal names the loop and what it needs; nothing is printed.
  const Result refused = Run(cli::RunCsv, {record, "--derive", "z:1,2,3,4,5,6:AG"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind("--derive \"z:1,2,3,4,5,6:AG\": the earth loop AG needs the line "
                              "data for its factor kL: --line \"R1,X1,R0,X0,LENGTH\"",
                              0),
            0u)
      << refused.err;
  const Result badLine =
      Run(cli::RunMeasure, {record, "--type", "value", "--channel", "1", "--derive",
                            "x:1,2,3,4,5,6:AG", "--line", "0.03,0.3,0.1"});
  EXPECT_EQ(badLine.status, 2);
  EXPECT_EQ(badLine.err.rfind("--line \"0.03,0.3,0.1\": ", 0), 0u) << badLine.err;
  // A phase loop (channel 10, after the 7 analog and 2 digital channels), and the currents the
  // other way round flip its reactance's sign.
  const Result ahead = Run(cli::RunMeasure, {record, "--type", "value", "--channel", "10", "--left",
                                             "30", "--derive", "x:1,2,3,4,5,6:AB"});
  const Result back =
      Run(cli::RunMeasure, {record, "--type", "value", "--channel", "10", "--left", "30",
                            "--derive", "x:1,2,3,4,5,6:AB", "--reverse-current"});
  ASSERT_EQ(ahead.status, 0) << ahead.err;
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_NEAR(std::stod(back.out), -std::stod(ahead.out), 1e-9 * std::fabs(std::stod(ahead.out)));
  EXPECT_NE(std::stod(ahead.out), 0.0);
}
