// tavlon-cli locate end to end: records of both line ends written by the network generator,
// read back through the reader, located, and the distances checked against the fault
// position the network was solved for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "common/CliFixture.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recgen/RecordGenerator.h"
#include "session/LineSetup.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// The commands read the user's settings: keep them inside a scratch home.
class CliLocate : public tavlon::test::CliFixture {
 protected:
  // Binds the locate command so that each case passes only its arguments; the vector is moved
  // through to the fixture's runner.
  static Result Run(std::vector<std::string> args) {
    return CliFixture::Run(cli::RunLocate, std::move(args));
  }
};

// "R1,X1,R0,X0,LEN" of the generator's line, with the impedances and length scaled.
std::string LineText(const gen::FaultCase& c, double perOhm, double perLength) {
  // Writes the line as the five comma-separated numbers that --line takes.
  std::ostringstream s;
  // Seventeen significant digits let a double read back to the same value, so the parsed line
  // matches the line the network was solved with. The located distances are then checked to within
  // 1 % of the length or less.
  s.precision(17);
  // perOhm scales all four impedances and perLength the length. For miles, 1.609344 turns ohm per
  // km into ohm per mile and 1/1.609344 turns km into miles. For --total, perOhm = L with
  // perLength = 1 gives the whole line's ohms and keeps the length in km.
  s << c.line.z1PerKm.real() * perOhm << ',' << c.line.z1PerKm.imag() * perOhm << ','
    << c.line.z0PerKm.real() * perOhm << ',' << c.line.z0PerKm.imag() * perOhm << ','
    << c.line.lengthKm * perLength;
  return s.str();
}

// The four numbers R1,X1,R0,X0 of one source's impedances, at the same round-trip precision as the
// line.
std::string SourceText(const gen::SourceData& s) {
  std::ostringstream t;
  t.precision(17);
  t << s.z1.real() << ',' << s.z1.imag() << ',' << s.z0.real() << ',' << s.z0.imag();
  return t.str();
}

// The plan with every current the other way round, as a recorder whose transformers point
// into the bus writes it.
gen::RecordPlan CurrentsTurned(gen::RecordPlan plan) {
  // Only channels whose unit is "A" are negated. The init-capture holds its own copy of the old
  // signal, so the new lambda never calls itself through the member it replaces.
  for (gen::AnalogChannel& a : plan.analog)
    if (a.unit == "A") a.signal = [f = a.signal](double t) { return -f(t); };
  return plan;
}

// One located fault. It holds the fault as the generator builds it and the options the locate call
// adds.
struct LocateCase {
  const char* name;
  gen::FaultType type;
  // distance is the fault's position as a fraction of the line (it goes into FaultCase::distance),
  // rf the fault resistance and clockOffsetMs the clock offset given to the generator.
  double distance, rf, clockOffsetMs;
  gen::DataType data;
  // otherEnd adds the R end's record through --other-end; sources passes both source impedances
  // through --local-source and --remote-source.
  bool otherEnd, sources;
  const char* lineForm;  // "", "--miles" or "--total"
};

}  // namespace

TEST_F(CliLocate, FindsTheFaultOfTheNetworkSolution) {
  using gen::FaultType;
  // The six cases cover single- and double-ended locating, all four data types and every line
  // form. They also cover clocks 3 ms apart, which only the double-ended path must align.
  const LocateCase cases[] = {
      {"AG alone", FaultType::AG, 0.3, 0.01, 0, gen::DataType::Ascii, false, false, ""},
      {"BC alone, miles", FaultType::BC, 0.8, 0.01, 0, gen::DataType::Binary, false, false,
       "--miles"},
      {"CG 20 ohm, sources", FaultType::CG, 0.6, 20, 0, gen::DataType::Float32, false, true, ""},
      {"ABG both ends synchronised", FaultType::ABG, 0.5, 10, 0, gen::DataType::Binary32, true,
       false, "--total"},
      {"BCG both ends, clocks 3 ms apart", FaultType::BCG, 0.15, 10, 3, gen::DataType::Binary, true,
       true, ""},
      {"ABC both ends, clocks 3 ms apart", FaultType::ABC, 0.85, 20, 3, gen::DataType::Ascii, true,
       false, ""},
  };
  for (const LocateCase& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    gen::FaultCase c;
    c.type = k.type;
    c.distance = k.distance;
    c.faultResistance = k.rf;
    c.clockOffsetMs = k.clockOffsetMs;
    c.dataType = k.data;
    // Both ends are written in every case, even when only otherEnd cases pass the R file.
    const std::string here = dir.File("s.cfg"), there = dir.File("r.cfg");
    ASSERT_EQ(gen::WriteFaultRecord(c, here, gen::LineEnd::S), "");
    ASSERT_EQ(gen::WriteFaultRecord(c, there, gen::LineEnd::R), "");
    // The answers are those seen from the S end, the end whose record is located.
    const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
    const double L = c.line.lengthKm;

    const std::string form = k.lineForm;
    std::vector<std::string> args = {here, "--line"};
    // The line text is built to match its form flag, so every form describes the same physical
    // line.
    if (form == "--miles")
      args.push_back(LineText(c, 1.609344, 1 / 1.609344));
    else if (form == "--total")
      args.push_back(LineText(c, L, 1));
    else
      args.push_back(LineText(c, 1, 1));
    if (!form.empty()) args.push_back(form);
    if (k.otherEnd) args.insert(args.end(), {"--other-end", there});
    if (k.sources)
      args.insert(args.end(), {"--local-source", SourceText(c.sourceS), "--remote-source",
                               SourceText(c.sourceR)});
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The reported length is in km whatever form the line was given in: with --miles it has to
    // come back from miles to L.
    EXPECT_NEAR(j["length_km"].get<double>(), L, 1e-6);
    ASSERT_EQ(j["events"].size(), 1u) << r.out;
    const auto& e = j["events"][0];
    // A three-phase fault the network labels ABCG is reported as ABC.
    EXPECT_EQ(e["type"], want.type == "ABCG" ? "ABC" : want.type);
    // The allowance is 0.5 % of L with both ends, 3 % for one end with more than 1 ohm of fault
    // resistance and 1 % otherwise. For L = 100 km that is 0.5, 3 or 1 km.
    const double tolerance = k.otherEnd ? 0.005 * L : k.rf > 1 ? 0.03 * L : 0.01 * L;
    EXPECT_NEAR(e["distance_km"].get<double>(), want.distanceKm, tolerance) << r.out;
    EXPECT_NEAR(e["fraction"].get<double>(), want.distanceFraction, tolerance / L);
    // Every method has a key even when it gives no number; the double-ended one is null without
    // --other-end.
    for (const char* method : {"reactance", "takagi", "modified_takagi", "double_ended"})
      EXPECT_TRUE(e["methods"].contains(method)) << method;
    // Each single-ended method on its own is held to 1 % only for near-bolted faults, where fault
    // resistance barely moves the reactance.
    if (k.rf < 1) {
      for (const char* method : {"reactance", "takagi", "modified_takagi"})
        EXPECT_NEAR(e["methods"][method].get<double>(), want.distanceKm, 0.01 * L) << method;
    }
    // correction_angle is true exactly in the cases that were given source impedances.
    EXPECT_EQ(e["correction_angle"], k.sources);
    if (k.sources) {
      EXPECT_NEAR(e["methods"]["modified_takagi"].get<double>(), want.distanceKm, 0.01 * L);
    }
    if (k.otherEnd) {
      EXPECT_EQ(e["selected"], "double_ended");
      EXPECT_NEAR(e["methods"]["double_ended"].get<double>(), want.distanceKm, 0.005 * L);
      // Clocks that disagree are aligned on the inception; otherwise the time stamps are used.
      // Either way the found offset lies within one sample period, 1000 / sampleRate ms, of the
      // generator's.
      EXPECT_EQ(e["alignment"], k.clockOffsetMs > 0 ? "inception" : "time stamps");
      EXPECT_NEAR(e["alignment_offset_ms"].get<double>(), k.clockOffsetMs, 1000 / c.sampleRate);
    } else {
      EXPECT_EQ(e["selected"], "median");
      EXPECT_TRUE(e["methods"]["double_ended"].is_null());
      EXPECT_TRUE(e["alignment"].is_null());
      EXPECT_TRUE(e["alignment_offset_ms"].is_null());
    }
    // The window lies in the fault, before the first pole opens.
    ASSERT_EQ(e["window_ms"].size(), 2u);
    // The window starts after inception and ends by the earliest pole opening of the three phases.
    const double from = e["window_ms"][0].get<double>(), to = e["window_ms"][1].get<double>();
    EXPECT_GT(from, want.inceptionMs);
    EXPECT_LT(from, to);
    EXPECT_LE(to, std::min({want.poleOpenMs[0], want.poleOpenMs[1], want.poleOpenMs[2]}));
    // The loop impedance, against the network's.
    const std::string loop = e["loop"];
    bool found = false;
    // Finds the network's impedance for the loop the locator chose, by its name. A loop the
    // network does not list fails the case through found.
    for (const auto& [l, z] : want.loopImpedances)
      if (l.Name() == loop) {
        found = true;
        EXPECT_NEAR(e["loop_impedance"]["r"].get<double>(), z.real(), 0.005 * std::abs(z));
        EXPECT_NEAR(e["loop_impedance"]["x"].get<double>(), z.imag(), 0.005 * std::abs(z));
      }
    EXPECT_TRUE(found) << loop;
  }
}

// Status 2 is a usage error, status 1 a record that cannot be read. An empty `says` matches any
// message, so the check that err is not empty is what holds for those two rows.
TEST_F(CliLocate, RefusesWhatItCannotUse) {
  TempDir dir;
  gen::FaultCase c;
  const std::string cfg = dir.File("s.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  const std::string line = LineText(c, 1, 1);
  struct Bad {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Bad bad[] = {
      {{cfg}, 2, "--line R1,X1,R0,X0,LENGTH"},
      {{cfg, "--line", "0.03,0.3,0.1"}, 2, "expected 5 numbers"},
      {{cfg, "--line", "0.03,0.3,0.1,1,zero"}, 2, "LENGTH is not a number"},
      {{cfg, "--line", "0.03,0.3,0.1,1,0"}, 2, "LENGTH must be positive"},
      {{cfg, "--line", line, "--local-source", "1,2"}, 2, "--local-source \"1,2\""},
      {{cfg, "--line", line, "--speed", "9"}, 2, "bad option: --speed"},
      {{cfg, "--line", line, "--roles", "VA=99"}, 2, "--roles \"VA=99\""},
      {{cfg, "--line"}, 2, "missing value after --line"},
      {{dir.File("missing.cfg"), "--line", line}, 1, ""},
      {{cfg, "--line", line, "--other-end", dir.File("missing.cfg")}, 1, ""},
  };
  for (const Bad& b : bad) {
    std::string what;
    // The arguments joined with spaces, so a failing row names itself.
    for (const std::string& a : b.args) what += a + " ";
    const Result r = Run(b.args);
    EXPECT_EQ(r.status, b.status) << what;
    EXPECT_NE(r.err.find(b.says), std::string::npos) << what << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << what;
    EXPECT_TRUE(r.out.empty()) << what;
  }
}

// A record without currents, and one whose currents point the other way, are located as far
// as they can be: a note and no number, or the number once the direction is given.
TEST_F(CliLocate, RecordsItCannotOrCanOnlyWithHelpLocate) {
  TempDir dir;
  gen::FaultCase c;
  c.type = gen::FaultType::CA;
  c.distance = 0.4;
  c.faultResistance = 0.01;
  const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
  const std::string line = LineText(c, 1, 1);

  gen::RecordPlan voltages = gen::FaultRecordPlan(c, gen::LineEnd::S);
  // Keeps only the first three analog channels of the fault's plan and drops the rest.
  voltages.analog.resize(3);
  const std::string onlyVoltages = dir.File("voltages.cfg");
  ASSERT_EQ(gen::WriteRecord(voltages, onlyVoltages), "");
  Result r = Run({onlyVoltages, "--line", line});
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["events"].empty());
  bool said = false;
  // Any note that mentions "current" counts as the explanation for the missing event.
  for (const auto& note : j["notes"])
    said |= note.get<std::string>().find("current") != std::string::npos;
  EXPECT_TRUE(said) << r.out;

  const gen::RecordPlan reversed = CurrentsTurned(gen::FaultRecordPlan(c, gen::LineEnd::S));
  const std::string turned = dir.File("turned.cfg");
  ASSERT_EQ(gen::WriteRecord(reversed, turned), "");
  r = Run({turned, "--line", line});
  ASSERT_EQ(r.status, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["events"].size(), 1u);
  // The turned currents still give one event, but with no distance.
  EXPECT_TRUE(j["events"][0]["distance_km"].is_null()) << r.out;
  // --reverse-current undoes the turn, and the distance meets the 1 % allowance again.
  r = Run({turned, "--line", line, "--reverse-current"});
  ASSERT_EQ(r.status, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["events"].size(), 1u);
  EXPECT_NEAR(j["events"][0]["distance_km"].get<double>(), want.distanceKm, 0.01 * c.line.lengthKm);
}

// What a record keeps from its window (the line with its sources, a reversed current direction,
// the channel roles) counts where the command line does not give it, in every command that
// analyses the record.
TEST_F(CliLocate, TakesWhatTheRecordKeeps) {
  TempDir dir;
  gen::FaultCase c;
  c.type = gen::FaultType::CA;
  c.distance = 0.7;
  c.faultResistance = 0.01;
  const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
  const double L = c.line.lengthKm;
  const gen::RecordPlan turned = CurrentsTurned(gen::FaultRecordPlan(c, gen::LineEnd::S));
  const std::string cfg = dir.File("turned.cfg");
  ASSERT_EQ(gen::WriteRecord(turned, cfg), "");

  // The line is parsed into the same LineSetup form the window keeps, then stored as its text.
  LineSetup setup;
  ASSERT_EQ(analysis::ParseLine(LineText(c, 1, 1), setup.line), "");
  {
    std::string message;
    const std::unique_ptr<TMDIChild> window = cli::ReadWindow(cfg, message);
    ASSERT_TRUE(window) << message;
    window->SetLineJson(LineSetupText(setup));
    window->SetReverseCurrent(true);
    // Phases A and B swapped by the roles: the C-A fault reads as B-C.
    window->SetRoles("VA=2,VB=1,VC=3,IA=5,IB=4,IC=6");
    ASSERT_TRUE(window->Save({}).Saved);
  }

  // Only the record is given, so the line, the current direction and the roles all come from what
  // was saved with it.
  Result r = Run({cfg});
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["events"].size(), 1u) << r.out;
  EXPECT_EQ(j["events"][0]["type"], "BC");
  EXPECT_NEAR(j["events"][0]["distance_km"].get<double>(), want.distanceKm, 0.01 * L) << r.out;

  // Roles given on the command line win over the kept ones.
  r = Run({cfg, "--roles", "VA=1,VB=2,VC=3,IA=4,IB=5,IC=6"});
  ASSERT_EQ(r.status, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["events"].size(), 1u) << r.out;
  EXPECT_EQ(j["events"][0]["type"], "CA");

  // analyze applies the same kept roles.
  r = CliFixture::Run(cli::RunAnalyze, {cfg});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["events"][0]["type"], "BC") << r.out;

  r = CliFixture::Run([](int argc, char** argv, std::ostream& out,
                         std::ostream& err) { return cli::RunSummary(argc, argv, out, err); },
                      {cfg, "--out", dir.File("rows.jsonl")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the first JSON line that summary wrote is read and checked.
  std::ifstream rows(dir.File("rows.jsonl"));
  std::string row;
  ASSERT_TRUE(std::getline(rows, row));
  const auto summary = nlohmann::json::parse(row);
  EXPECT_EQ(summary["type"], "BC") << row;
  EXPECT_NEAR(summary["distance_km"].get<double>(), want.distanceKm, 0.01 * L) << row;

  // The earth loop of a derived curve finds its factor kL in the kept line.
  r = CliFixture::Run(cli::RunCsv, {cfg, "--derive", "z:1,2,3,4,5,6:AG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.out.empty());
}
