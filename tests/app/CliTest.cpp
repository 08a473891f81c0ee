// tavlon-cli end to end: the commands' output and exit status on real and generated records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "common/CliFixture.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recgen/FaultScenario.h"
#include "recgen/RecordGenerator.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// The commands read the user's settings: keep them inside a scratch home.
class Cli : public tavlon::test::CliFixture {
 protected:
  // Info calls the form of RunInfo that takes the record path and the --inf choice directly, not
  // an argv. It packs the exit status, standard output and standard error into the fixture's
  // Result.
  Result Info(const std::string& record, bool withInf = false) {
    std::ostringstream out, err;
    int status = cli::RunInfo(record, withInf, out, err);
    return {status, out.str(), err.str()};
  }
  // Measure goes through the fixture's Run, so args are the command-line words after the program
  // name, with the record path first.
  Result Measure(std::vector<std::string> args) { return Run(cli::RunMeasure, std::move(args)); }
};

}  // namespace

// The sample record has 4 analog and 16 digital channels, 20 in all. Index 4 is therefore the
// first digital channel, and its jelId of 5 shows that numbering runs on from 1 across both kinds.
TEST_F(Cli, InfoDescribesTheRecord) {
  const Result r = Info(std::string(TAVLON_TEST_DATA) +
                        "/samples/dparrini__python-comtrade/tests/sample_files/sample_bin.dat");
  // Streaming r.err after the assertion shows the command's message whenever the status is not 0.
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["revision"], 1999);
  EXPECT_EQ(j["dataType"], "BINARY");
  EXPECT_EQ(j["analog"], 4);
  EXPECT_EQ(j["digital"], 16);
  EXPECT_EQ(j["samples"], 5);
  EXPECT_EQ(j["channels"].size(), 20u);
  EXPECT_EQ(j["channels"][0]["kind"], "analog");
  EXPECT_EQ(j["channels"][0]["jelId"], 1);
  EXPECT_EQ(j["channels"][0]["color"], "#0000FF");  // the default analog colour, blue
  EXPECT_EQ(j["channels"][4]["kind"], "digital");
  EXPECT_EQ(j["channels"][4]["jelId"], 5);
  EXPECT_EQ(j["channels"][4]["color"], "#FF0000");
  EXPECT_GE(j["channels"][0]["analMax"].get<double>(), 1.0);
  EXPECT_EQ(j["rates"][0]["endsamp"], 5);
}

// A missing CFG gives status 1 and the reader's two-line message (the text, then the path) on
// standard error. Nothing is written to standard output.
TEST_F(Cli, ReadFailureGivesTheMessage) {
  TempDir dir;
  const Result r = Info(dir.File("missing.cfg"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "CFG file does not exist.\n" + dir.File("missing.cfg") + "\n");
  EXPECT_TRUE(r.out.empty());
}

TEST_F(Cli, MeasureMatchesTheAnalyticValues) {
  // 100 V peak at 50 Hz and a current of 10 A peak lagging by 30 degrees.
  TempDir dir;
  gen::RecordPlan plan;
  plan.type = gen::DataType::Float32;
  plan.segments = {{5000, 2500}};
  // The first sample lies at -200 ms, so the window from 0 to 100 ms falls inside the record.
  plan.firstSampleMs = -200;
  // w is in radians per millisecond because the curves are evaluated with t in ms: 2π·50/1000 ≈
  // 0.314, which is one cycle every 20 ms.
  const double w = 2 * M_PI * 50 / 1000;
  plan.analog.push_back({"U", "A", "V", [w](double t) { return 100 * std::sin(w * t); }});
  plan.analog.push_back({"I", "A", "A", [w](double t) { return 10 * std::sin(w * t - M_PI / 6); }});
  // H holds 50 V peak of the fundamental and 20 V peak of the third harmonic, with no second
  // harmonic, so fft1, fft3 and fft2 should read 50, 20 and 0.
  plan.analog.push_back(
      {"H", "A", "V", [w](double t) { return 50 * std::sin(w * t) + 20 * std::sin(3 * w * t); }});
  const std::string path = dir.File("pq.cfg");
  // WriteRecord returns an empty string on success and the error text otherwise.
  ASSERT_EQ(gen::WriteRecord(plan, path), "");
  // Each measurement puts the markers at 0 and 100 ms, which is five whole cycles at 50 Hz. The
  // status is expected to be 0 even when the printed result is the failure text " - ".
  auto measure = [&](const std::string& type, const std::string& ch,
                     const std::string& second = "") {
    std::vector<std::string> args = {path,     "--type", type,      "--channel", ch,
                                     "--left", "0",      "--right", "100"};
    if (!second.empty()) args.insert(args.end(), {"--second", second});
    const Result r = Measure(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  auto number = [](const std::string& s) { return std::stod(s); };
  // An RMS of 100 V peak is 100/√2 ≈ 70.71.
  EXPECT_NEAR(number(measure("rms", "1")), 100 / std::sqrt(2.0), 1e-3);
  // Apparent power is Urms·Irms = 70.71·7.071 = 500. Active power is 500·cos 30° ≈ 433.0, and
  // impedance is 100/10 = 10.
  EXPECT_NEAR(number(measure("s", "1", "2")), 500, 0.05);
  EXPECT_NEAR(number(measure("p", "1", "2")), 500 * std::cos(M_PI / 6), 0.05);
  EXPECT_NEAR(number(measure("z", "1", "2")), 10, 1e-3);
  EXPECT_NEAR(number(measure("fft1", "3")), 50, 1e-3);
  EXPECT_NEAR(number(measure("fft3", "3")), 20, 1e-3);
  EXPECT_NEAR(number(measure("fft2", "3")), 0, 1e-3);
  // The value at the left marker is 100·sin(0) = 0.
  EXPECT_NEAR(number(measure("value", "1")), 0, 1e-4);
  // A two-curve type without its current curve, and a marker before the record, fail.
  EXPECT_EQ(measure("p", "1"), " - \n");
  // A left marker at -500 ms lies before the first sample at -200 ms. Only the printed text is
  // checked, not the status.
  const Result early = Measure({path, "--type", "value", "--channel", "1", "--left", "-500"});
  EXPECT_EQ(early.out, " - \n");
}

// Each call gets one piece wrong: channel 99 lies beyond the demo's channels, avg is an unknown
// type, x is not a number, the channel is left out, and the left marker uses a decimal comma.
// Every one is a usage error with status 2.
TEST_F(Cli, MeasureRefusesBadArguments) {
  const std::string demo = TAVLON_DEMO;
  EXPECT_EQ(Measure({demo, "--type", "rms", "--channel", "99"}).status, 2);
  EXPECT_EQ(Measure({demo, "--type", "avg", "--channel", "1"}).status, 2);
  EXPECT_EQ(Measure({demo, "--type", "rms", "--channel", "x"}).status, 2);
  EXPECT_EQ(Measure({demo, "--type", "rms"}).status, 2);
  EXPECT_EQ(Measure({demo, "--type", "rms", "--channel", "1", "--left", "1,5"}).status, 2);
}

TEST_F(Cli, AnInfThatCannotBeReadIsAWarningNotAFailure) {
  TempDir dir;
  const std::string cfg = dir.File("rec.cfg");
  // WriteRecord writes the CFG and its data. The side file with the same stem is written
  // separately just below.
  ASSERT_EQ(gen::WriteRecord(gen::SimplePlan(gen::DataType::Ascii, 2, 1, 1000, 0.1), cfg), "");
  // Larger than any INF file: refused by the INF store.
  dir.Write("rec.inf", "[Big]\n" + std::string(17 * 1024 * 1024, 'x') + "\n");
  // The side file is 17 MiB plus a header line, so reading it fails. Info still succeeds, and the
  // failure is listed once among the warnings.
  const Result r = Info(cfg);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["warnings"].size(), 1u);
  EXPECT_NE(j["warnings"][0].get<std::string>().find("The file is too large."), std::string::npos);
  // The encoding is still reported as UTF-8 even though the side file was not read.
  EXPECT_EQ(j["encoding"], "UTF-8");
}

TEST_F(Cli, InfoShowsTheAttributesAndWindowStateOfTheSideFile) {
  TempDir dir;
  const std::string cfg = dir.File("rec.cfg");
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Binary, 2, 1, 1000, 0.1);
  plan.station = "North";
  ASSERT_EQ(gen::WriteRecord(plan, cfg), "");
  // With no side file, --inf gives the defaults: not formatted, zoom index 3, and null view start
  // and markers.
  const auto plain = nlohmann::json::parse(Info(cfg, true).out);
  EXPECT_EQ(plain["inf"],
            nlohmann::json::parse(R"({"formatted": false, "zoomIndex": 3, "viewStart": null,
                                      "leftMarker": null, "rightMarker": null})"));
  // The trigger time is built from the plan's own date and time fields, so the side file carries
  // the same trigger as the record.
  char trigger[64];
  std::snprintf(trigger, sizeof trigger, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", plan.day, plan.month,
                plan.year, plan.hour, plan.minute, plan.second, plan.microsecond);
  // The [KX Sample] keys are expected in the inf object: HorzSizeIx 6 as zoomIndex, ShowPos as
  // viewStart and LMarker as leftMarker. The [KX ZCh1] section with ChID=2 is expected on
  // channels[1].
  dir.Write("rec.inf", std::string("[KX Sample]\nStation=North\nFmtFileByte=12\nFileTip=0\n"
                                   "HorzSizeIx=6\nShowPos=-12.5\nLMarker=3.25\n"
                                   "RMarker=-10000000000\nTriggerTime=") +
                           trigger +
                           "\n[KX ZCh1]\nTyp=1\nChID=2\nMin=-4\nMax=8\nVertSizeIx=200\n"
                           "Color=255\nNotVisible=1\n");
  const Result r = Info(cfg, true);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  // An RMarker of -10000000000 comes out as null rather than as a number.
  EXPECT_EQ(j["inf"], nlohmann::json::parse(R"({"formatted": true, "zoomIndex": 6,
                                                "viewStart": -12.5, "leftMarker": 3.25,
                                                "rightMarker": null})"));
  const auto& ch = j["channels"][1];
  EXPECT_EQ(ch["min"], -4.0);
  EXPECT_EQ(ch["max"], 8.0);
  EXPECT_EQ(ch["zoom"], 200);
  // Color=255 in the side file is expected to come out as "#FF0000".
  EXPECT_EQ(ch["color"], "#FF0000");
  EXPECT_EQ(ch["hidden"], true);
  EXPECT_EQ(j["channels"][0]["color"], "#0000FF");  // no section: the default
  // Without --inf the object is not there.
  EXPECT_FALSE(nlohmann::json::parse(Info(cfg).out).contains("inf"));
}

TEST_F(Cli, CalculatedCurvesFollowTheRecordsChannels) {
  const std::string demo = TAVLON_DEMO;
  // argv points into the strings of args, which the lambda holds by value, so the pointers stay
  // valid for the whole call.
  auto run = [](std::vector<std::string> args, std::string& out, std::string& err) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream o, e;
    const int status = cli::RunCsv(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
  };
  std::string out, err;
  // 2·UA, and 1000·IA / IB.
  ASSERT_EQ(run({demo, "--calc", "5,1,0,2,0,0", "--calc", "4,4,5,1,1,1000"}, out, err), 0) << err;
  std::istringstream lines(out);
  std::string header, row;
  std::getline(lines, header);
  // The header ends with the record's last channel, AR blocked, followed by calc1 and calc2 in the
  // order the --calc options were given. The trailing \r shows that lines end in CR LF.
  EXPECT_NE(header.find(",AR blocked,calc1,calc2\r"), std::string::npos) << header;
  int rows = 0;
  while (std::getline(lines, row)) {
    // Each row is split on commas after its trailing \r is dropped. f starts with one empty field,
    // so an empty last column still counts as a field.
    std::vector<std::string> f(1);
    for (char ch : row.substr(0, row.size() - 1)) {
      if (ch == ',')
        f.emplace_back();
      else
        f.back() += ch;
    }
    // The 18 fields are one leading column, the 15 record channels in columns 1 to 15, and the two
    // calculated curves in columns 16 and 17.
    ASSERT_EQ(f.size(), 18u) << row;
    EXPECT_DOUBLE_EQ(std::stod(f[16]), 2 * std::stod(f[1]));
    // The second curve divides by channel 5, so a zero sample in column 5 must leave its field
    // empty rather than print a number.
    if (std::stod(f[5]) != 0) {
      EXPECT_NEAR(std::stod(f[17]), 1000 * std::stod(f[4]) / std::stod(f[5]), 1e-6);
    } else {
      EXPECT_EQ(f[17], "");  // divided by a zero sample: not valid
    }
    ++rows;
  }
  // The demo record is expected to give 1000 data rows.
  EXPECT_EQ(rows, 1000);
  // An unknown operation, a source that is no channel.
  EXPECT_EQ(run({demo, "--calc", "9,1,0,2,0,0"}, out, err), 2);
  // The message quotes the option's whole value. The next two calls check a source channel of 99
  // and a --calc with no value, both status 2.
  EXPECT_EQ(err, "--calc \"9,1,0,2,0,0\": unknown operation or source\n");
  EXPECT_EQ(run({demo, "--calc", "5,99,0,2,0,0"}, out, err), 2);
  EXPECT_EQ(run({demo, "--calc"}, out, err), 2);

  // measure: the calculated curve is channel 16, after the 15 of the record.
  const Result twice = Measure({demo, "--type", "rms", "--channel", "16", "--left", "0", "--right",
                                "20", "--calc", "5,1,0,2,0,0"});
  // The calculated curve doubles channel 1, so its RMS over 0 to 20 ms must be twice that of
  // channel 1, to within 1e-9.
  const Result once =
      Measure({demo, "--type", "rms", "--channel", "1", "--left", "0", "--right", "20"});
  ASSERT_EQ(twice.status, 0) << twice.err;
  EXPECT_NEAR(std::stod(twice.out), 2 * std::stod(once.out), 1e-9);
}

TEST_F(Cli, PhasorsAndSequenceComponents) {
  // A phase-to-ground fault: balanced voltages, current in L1 only (every sequence a third).
  gen::RecordPlan plan;
  plan.segments = {{1000, 200}};
  plan.firstSampleMs = -100;
  // w is 2π/20 radians per millisecond, a 20 ms period. Each voltage phase is shifted by phi = 0,
  // -120° and -240°.
  const double w = 2 * std::acos(-1.0) / 20;  // 50 Hz
  for (int p = 0; p < 3; ++p) {
    const double phi = -p * 2 * std::acos(-1.0) / 3;
    plan.analog.push_back({"U" + std::to_string(p + 1), "", "kV",
                           [=](double t) { return 100 * std::sin(w * t + phi); }});
  }
  // IL1 is 300 A peak at 0.5 rad, and IL2 and IL3 are zero. Each sequence component is then IL1/3,
  // which is 100 at the same 0.5 rad ≈ 28.65°.
  plan.analog.push_back({"IL1", "", "A", [=](double t) { return 300 * std::sin(w * t + 0.5); }});
  plan.analog.push_back({"IL2", "", "A", [](double) { return 0.0; }});
  plan.analog.push_back({"IL3", "", "A", [](double) { return 0.0; }});
  TempDir dir;
  const std::string path = dir.File("f.cfg");
  ASSERT_EQ(gen::WriteRecord(plan, path), "");
  auto run = [](std::vector<std::string> args, std::string& out, std::string& err) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream o, e;
    const int status = cli::RunPhasor(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
  };
  std::string out, err;
  // The window from 0 to 20 ms is exactly one cycle.
  ASSERT_EQ(run({path, "--left", "0", "--right", "20"}, out, err), 0) << err;
  // The record's 16-bit codes leave about a thousandth.
  auto angle = [](double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); };
  auto j = nlohmann::json::parse(out);
  // There is one phasor for each analog channel: three voltages and three currents.
  ASSERT_EQ(j["phasors"].size(), 6u);
  EXPECT_EQ(j["phasors"][0]["name"], "U1");
  EXPECT_NEAR(j["phasors"][0]["magnitude"].get<double>(), 100, 0.01);
  // U2 lags by 120°, which is reported as 240°.
  EXPECT_LT(angle(j["phasors"][1]["angle"].get<double>(), 240), 0.01);
  // Without --phases, the sequence components come from the voltages. A balanced set has only a
  // positive component of 100 at 0°.
  EXPECT_NEAR(j["sequence"]["positive"]["magnitude"].get<double>(), 100, 0.01);
  EXPECT_LT(angle(j["sequence"]["positive"]["angle"].get<double>(), 0), 0.01);
  EXPECT_NEAR(j["sequence"]["negative"]["magnitude"].get<double>(), 0, 0.01);
  EXPECT_NEAR(j["sequence"]["zero"]["magnitude"].get<double>(), 0, 0.01);

  // The phase names match without regard to case, as "il1" shows. This run also gives no --right.
  ASSERT_EQ(run({path, "--left", "0", "--phases", "il1,IL2,IL3"}, out, err), 0) << err;
  j = nlohmann::json::parse(out);
  for (const char* s : {"zero", "positive", "negative"}) {
    EXPECT_NEAR(j["sequence"][s]["magnitude"].get<double>(), 100, 0.01) << s;
    EXPECT_LT(angle(j["sequence"][s]["angle"].get<double>(), 0.5 * 180 / std::acos(-1.0)), 0.01)
        << s;
  }
  // Leaving out --left is status 2. So are giving only two phases and naming an unknown channel,
  // and the last of these explains itself on standard error.
  EXPECT_EQ(run({path, "--right", "20"}, out, err), 2);
  EXPECT_EQ(run({path, "--left", "0", "--phases", "IL1,IL2"}, out, err), 2);
  EXPECT_EQ(run({path, "--left", "0", "--phases", "IL1,IL2,X"}, out, err), 2);
  EXPECT_EQ(err, "no analog channel named X\n");
}

TEST_F(Cli, TemplateAndUnitsFilesApplyAsTheWindowCommandsDo) {
  TempDir dir;
  const std::string demo = TAVLON_DEMO;
  // A generic lambda, so the same helper runs any command of the argv form.
  auto run = [](auto fn, std::vector<std::string> args, std::string& out, std::string& err) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream o, e;
    const int status = fn(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
  };
  using Command = int (*)(int, char**, std::ostream&, std::ostream&);
  // Assigning to a pointer of the argv signature picks that overload of RunInfo out of its two
  // forms.
  const Command info = cli::RunInfo;
  std::string out, err;

  // Units: kV to V.
  const std::string dim = dir.Write("u.dim", "[Unit]\nOldUnit1=kV\nNewUnit1=V\nMulti1=1000\n");
  // The units file turns kV into V with a factor of 1000, and three curves of the demo are
  // changed.
  ASSERT_EQ(run(info, {demo, "--units", dim}, out, err), 0) << err;
  const auto units = nlohmann::json::parse(out);
  EXPECT_EQ(units["window"]["unitsChanged"], 3);
  EXPECT_EQ(units["window"]["strips"][0]["curves"][0]["unit"], "V");
  EXPECT_EQ(units["channels"][0]["unit"], "kV");  // the record's own header is unchanged
  std::string plain;
  // A plain CSV export serves as the baseline against which the --units export is compared.
  ASSERT_EQ(run(cli::RunCsv, {demo}, plain, err), 0);
  ASSERT_EQ(run(cli::RunCsv, {demo, "--units", dim}, out, err), 0) << err;
  // row returns the fields of line n, where 0 is the header, with the trailing \r dropped before
  // splitting.
  auto row = [](const std::string& csv, int n) {
    std::istringstream lines(csv);
    std::string line;
    for (int i = 0; i <= n; ++i) std::getline(lines, line);
    std::vector<std::string> f(1);
    for (char ch : line.substr(0, line.size() - 1)) {
      if (ch == ',')
        f.emplace_back();
      else
        f.back() += ch;
    }
    return f;
  };
  // The header stays the same. Row 10's column 1 is scaled by 1000, and column 15 is left
  // unchanged.
  EXPECT_EQ(row(out, 0), row(plain, 0));
  EXPECT_NEAR(std::stod(row(out, 10)[1]), 1000 * std::stod(row(plain, 10)[1]), 1e-6);
  EXPECT_EQ(row(out, 10)[15], row(plain, 10)[15]);

  // A template written by a window with AR blocked on top and zoom 6.
  {
    std::string message;
    // ReadWindow returns null and puts the reason in message.
    std::unique_ptr<TMDIChild> w = cli::ReadWindow(demo, message);
    ASSERT_TRUE(w) << message;
    // The curve at index 14 is moved to position 0. The checks below show that this curve is AR
    // blocked.
    w->ZirCurves().Move(14, 0);
    w->SetCurves(true);
    ASSERT_TRUE(w->SetXFelbIx(6));
    // SetXFelbIx reports whether index 6 was accepted, and SaveTemplate returns an empty string on
    // success.
    ASSERT_EQ(w->SaveTemplate(dir.File("t.inf")), "");
  }
  ASSERT_EQ(run(info, {demo, "--template", dir.File("t.inf")}, out, err), 0) << err;
  const auto templated = nlohmann::json::parse(out);
  // Both info's window object and the first data column of the CSV follow the template's zoom and
  // curve order.
  EXPECT_EQ(templated["window"]["zoomIndex"], 6);
  EXPECT_EQ(templated["window"]["strips"][0]["curves"][0]["name"], "AR blocked");
  ASSERT_EQ(run(cli::RunCsv, {demo, "--template", dir.File("t.inf")}, out, err), 0) << err;
  EXPECT_EQ(row(out, 0)[1], "AR blocked");

  // convert keeps the template's order in what it saves.
  const std::string saved = dir.File("saved.cfg");
  // convert with the template writes a new record, and its side file is then read back with --inf.
  ASSERT_EQ(run(cli::RunConvert, {demo, saved, "--template", dir.File("t.inf")}, out, err), 0)
      << err;
  ASSERT_EQ(run(info, {saved, "--inf"}, out, err), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["inf"]["zoomIndex"], 6);

  // Refusals: on standard error, exit 1.
  const std::string bad = dir.Write("bad.inf",
                                    "[KX Sample]\nFmtFileByte=12\nFileTip=0\n"
                                    "OrigChCount=3\n");
  // The template states 3 original channels against the demo's 15, so it is refused with status 1.
  EXPECT_EQ(run(cli::RunCsv, {demo, "--template", bad}, out, err), 1);
  EXPECT_EQ(err, "This template can not be applied because the number of channels is different!\n");
  // A missing template, and a missing units file for convert, both fail with status 1 as well.
  EXPECT_EQ(run(info, {demo, "--template", dir.File("none.inf")}, out, err), 1);
  EXPECT_EQ(err, "The file " + dir.File("none.inf") + " does not exist.\n");
  EXPECT_EQ(
      run(cli::RunConvert, {demo, dir.File("x.cfg"), "--units", dir.File("none.dim")}, out, err),
      1);
}

// Commands that only read write nothing: not even the settings folder and file.
TEST_F(Cli, ReadingCommandsWriteNoSettings) {
  // After a read-only command, the fixture's scratch home must still have no settings folder.
  const Result r = Info(TAVLON_DEMO);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(home_.path() + "/Documents/Tavlon"));
}

// A template or units file that is a link loop, a folder or missing is a message and status 1,
// never an uncaught exception.
TEST_F(Cli, TemplateAndUnitsNamesThatCannotBeReadGiveAMessage) {
  TempDir dir;
  // A link that points to itself forms a loop that cannot be resolved.
  std::filesystem::create_symlink(dir.File("loop.inf"), dir.File("loop.inf"));
  std::filesystem::create_directory(dir.File("folder.dim"));
  const struct {
    const char* option;
    std::string file;
    const char* says;
  } cases[] = {{"--template", dir.File("loop.inf"), "cannot be read"},
               {"--units", dir.File("loop.inf"), "cannot be read"},
               {"--units", dir.File("folder.dim"), "is not a regular file"},
               {"--template", dir.File("missing.inf"), "does not exist"}};
  // Each case goes through the argv form of RunInfo. Only a key phrase of the message is checked.
  for (const auto& c : cases) {
    std::vector<std::string> args = {TAVLON_DEMO, c.option, c.file};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunInfo(static_cast<int>(argv.size()), argv.data(), out, err), 1) << c.file;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
}

namespace {

// One generated fault record. Its fields are copied into a FaultCase, and name labels the trace of
// a failing case.
struct AnalyzeCase {
  const char* name;
  gen::FaultType type;
  double distance, rf, angle, frequency, rate;
  gen::DataType data;
  gen::NameStyle names;
};

}  // namespace

// The analysis of records written to files, read back through the reader: what it finds must
// be what the network solution of the generator says, whatever the file looks like.
TEST_F(Cli, AnalyzeFindsTheFaultOfTheNetworkSolution) {
  using gen::FaultType;
  // The four cases cover different fault types, distances, fault resistances, inception angles,
  // frequencies, sample rates, data types and channel-name styles.
  const AnalyzeCase cases[] = {
      {"AG mid 50Hz 4k", FaultType::AG, 0.5, 0, 0, 50, 4000, gen::DataType::Binary,
       gen::NameStyle::Plain},
      {"BC near 60Hz 1k", FaultType::BC, 0.1, 0, 90, 60, 1000, gen::DataType::Ascii,
       gen::NameStyle::Iec},
      {"CAG far 10ohm", FaultType::CAG, 0.9, 10, 45, 50, 4000, gen::DataType::Float32,
       gen::NameStyle::Compact},
      {"ABC mid 60Hz", FaultType::ABC, 0.5, 0, 0, 60, 4000, gen::DataType::Binary32,
       gen::NameStyle::Plain},
  };
  for (const AnalyzeCase& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    gen::FaultCase c;
    c.type = k.type;
    c.distance = k.distance;
    c.faultResistance = k.rf;
    c.inceptionAngleDeg = k.angle;
    c.frequency = k.frequency;
    c.sampleRate = k.rate;
    c.dataType = k.data;
    c.names = k.names;
    const std::string cfg = dir.File("fault.cfg");
    // The record and the expected answers come from the same case and the same line end, so the
    // analysis is checked against the generator's network solution.
    ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
    const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);

    std::vector<std::string> args = {cfg};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunAnalyze(static_cast<int>(argv.size()), argv.data(), out, err), 0)
        << err.str();
    const auto j = nlohmann::json::parse(out.str());
    // The tolerances are 0.01 Hz for frequency, 1 ms for inception, trip and breaker times, and 2
    // ms for clearing.
    EXPECT_NEAR(j["frequency"]["measured"].get<double>(), k.frequency, 0.01);
    ASSERT_EQ(j["events"].size(), 1u) << out.str();
    const auto& e = j["events"][0];
    EXPECT_EQ(e["type"], want.type);
    EXPECT_EQ(e["earthed"], want.earthed);
    EXPECT_NEAR(e["inception_ms"].get<double>(), want.inceptionMs, 1.0);
    EXPECT_NEAR(e["clearing_ms"].get<double>(), want.clearingMs, 2.0);
    EXPECT_NEAR(e["trip_ms"].get<double>(), want.tripMs, 1.0);
    const char* phases[] = {"A", "B", "C"};
    for (int p = 0; p < 3; ++p) {
      // Currents and breaker times are checked only for faulted phases, with the current within 2
      // % of the expected value.
      if (!want.faultedPhases[static_cast<size_t>(p)]) continue;
      const double current = e["fault_current_rms"][phases[p]].get<double>();
      EXPECT_NEAR(current, want.faultCurrentRms[static_cast<size_t>(p)],
                  0.02 * want.faultCurrentRms[static_cast<size_t>(p)])
          << phases[p];
      EXPECT_NEAR(e["breaker_ms"][phases[p]].get<double>(), want.breakerMs[static_cast<size_t>(p)],
                  1.0)
          << phases[p];
    }
  }
}

// Load alone, or a switching transient of one cycle, is no fault.
TEST_F(Cli, AnalyzeFindsNoEventWithoutAFault) {
  for (gen::EventKind kind : {gen::EventKind::LoadOnly, gen::EventKind::Switching}) {
    TempDir dir;
    gen::FaultCase c;
    c.kind = kind;
    // 1 % noise checks that noise alone is not taken for an event.
    c.noisePercent = 1;
    const std::string cfg = dir.File("quiet.cfg");
    ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
    std::vector<std::string> args = {cfg};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    // argc is 1: the record path alone.
    ASSERT_EQ(cli::RunAnalyze(1, argv.data(), out, err), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_TRUE(j["events"].empty()) << out.str();
  }
}

// Roles on the command line: used as given, and a wrong text is the caller's mistake (2).
TEST_F(Cli, AnalyzeTakesRolesAndRefusesWrongOnes) {
  TempDir dir;
  gen::FaultCase c;
  c.names = gen::NameStyle::Compact;
  const std::string cfg = dir.File("f.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  auto run = [&cfg](std::vector<std::string> extra, std::string& out, std::string& err) {
    std::vector<std::string> args = {cfg};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream o, e;
    const int status = cli::RunAnalyze(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
  };
  std::string out, err;
  // Roles map to analog channel numbers, or to digital channels prefixed with D. The output
  // reports each role by channel name, IL1 for channel 4.
  ASSERT_EQ(run({"--roles", "VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7,TRIP=D1,CB=D2"}, out, err), 0)
      << err;
  const auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["roles"]["IA"], "IL1");
  ASSERT_EQ(j["events"].size(), 1u);
  EXPECT_EQ(j["events"][0]["type"], "AG");
  // A channel that does not exist gives status 2 and a message that names --roles. So does an
  // unknown role name such as XX.
  EXPECT_EQ(run({"--roles", "VA=99"}, out, err), 2);
  EXPECT_NE(err.find("--roles"), std::string::npos);
  EXPECT_EQ(run({"--roles", "XX=1"}, out, err), 2);
}

// A record that states 50 Hz and holds 60 Hz: the window measures one cycle of 60 Hz and says
// so once; with the setting off it keeps the stated frequency.
TEST_F(Cli, MeasurementsUseTheSignalsFrequencyWhenTheRecordStatesAnother) {
  TempDir dir;
  gen::FaultCase c;
  c.kind = gen::EventKind::LoadOnly;
  c.frequency = 60;
  c.statedFrequency = 50;
  c.sampleRate = 6000;  // a whole number of samples a cycle at 60 Hz, none at 50 Hz
  const std::string cfg = dir.File("sixty.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  std::string message;
  std::unique_ptr<TMDIChild> w = cli::ReadWindow(cfg, message);
  ASSERT_TRUE(w) << message;
  // The frequency used follows the signal, and the last warning states both the stated and the
  // measured frequency.
  EXPECT_NEAR(w->UsedFrequency(), 60.0, 0.01);
  ASSERT_FALSE(w->Warnings().empty());
  EXPECT_NE(w->Warnings().back().find("states 50 Hz but its signals are at 60.00 Hz"),
            std::string::npos)
      << w->Warnings().back();
  // One-cycle RMS of VA at the markers: the network's prefault voltage, whatever the phase.
  const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
  // The marker is placed at 12.3 ms, and one period should then be 1000/60 ≈ 16.667 ms.
  w->MarkerIdoBeallit(true, 12.3);
  TMeresKornyezet k = w->MeresKornyezet();
  EXPECT_NEAR(k.EgyPeriodus, 1000.0 / 60, 1e-3);
  double rms = 0;
  // RMSSzamol returns false when it cannot measure. Its result times 1000 must be within 0.2 % of
  // the network's prefault voltage.
  ASSERT_TRUE(w->ZirCurves().Items(0).RMSSzamol(k, rms));
  EXPECT_NEAR(rms * 1000, want.prefaultVoltageRms[0], 0.002 * want.prefaultVoltageRms[0]);
  // So does tavlon-cli measure, which reads the record's channels without a window; also with
  // a derived curve, which makes one.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--derive", "rms:1"}}) {
    // The same check runs through measure, once plain and once with --derive rms:1.
    std::vector<std::string> args = {cfg, "--type", "rms", "--channel", "1", "--left", "12.3"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Result m = Measure(args);
    ASSERT_EQ(m.status, 0) << m.err;
    EXPECT_NEAR(std::stod(m.out) * 1000, want.prefaultVoltageRms[0],
                0.002 * want.prefaultVoltageRms[0]);
  }

  // The same record with the setting off measures at the stated 50 Hz.
  TRecordWindowSettings off = w->Settings();
  // With MeasuredFrequency off, the window goes back to the record's stated 50 Hz.
  off.MeasuredFrequency = false;
  w->SetSettings(off);
  EXPECT_DOUBLE_EQ(w->UsedFrequency(), 50.0);
}
