// tavlon-cli summary and its engine: generated fault records with known answers beside broken,
// empty, foreign and looping entries, one row each, in CSV and JSON lines that parse back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "common/CliFixture.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "session/Summary.h"

using namespace tavlon;
using tavlon::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Fixture for the summary command: each test calls Run with the arguments that would follow the
// command name and checks the status, stdout and stderr that come back.
class Summary : public tavlon::test::CliFixture {
 protected:
  // Routes the arguments through CliFixture::Run into cli::RunSummary. Across these tests, status
  // 0 means every record read, 1 means at least one row carries an error or warning, and 2 means
  // the arguments were refused.
  static Result Run(std::vector<std::string> args) {
    return CliFixture::Run([](int argc, char** argv, std::ostream& out,
                              std::ostream& err) { return cli::RunSummary(argc, argv, out, err); },
                           std::move(args));
  }
};

// RFC 4180 read back: quoted fields may hold commas, doubled quotes and line breaks.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Rows end only at CRLF, so a trailing line without CRLF is never returned; it is reported as a
  // failure instead. For example, "a,\"b,c\"\r\n" gives one row {"a", "b,c"}.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // The flag any is set by an opened quote or a plain character. This lets the final check tell
  // leftover text from input that ended cleanly.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one quote character, so "x""y" reads as x"y.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        // Once a quote closes, any following characters before the comma are appended to the same
        // field unquoted.
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      ++i;
    } else {
      // A lone LF outside quotes fails the test but is still kept in the field, so parsing can go
      // on and show the rest.
      EXPECT_NE(c, '\n') << "a bare line feed outside quotes";
      field += c;
      any = true;
    }
  }
  EXPECT_FALSE(quoted) << "an unclosed quote";
  // Text after the last CRLF means the writer left the final row unterminated.
  if (any && (!field.empty() || !row.empty())) ADD_FAILURE() << "the last line has no CRLF";
  return rows;
}

// Rows keyed by "file#event".
using Table = std::map<std::string, std::map<std::string, std::string>>;
// Treats the first CSV row as the header and maps every later row by column name under the key
// file#event. A row with no event gets a key ending in "#", such as dir/load.cfg#. Duplicate keys
// fail the test, and the later row replaces the earlier one.
Table Keyed(const std::vector<std::vector<std::string>>& csv) {
  Table t;
  if (csv.empty()) return t;
  const std::vector<std::string>& head = csv.front();
  for (size_t r = 1; r < csv.size(); ++r) {
    EXPECT_EQ(csv[r].size(), head.size()) << "row " << r;
    std::map<std::string, std::string> row;
    // A short row fills only the columns it has. The size check above has already reported it.
    for (size_t k = 0; k < head.size() && k < csv[r].size(); ++k) row[head[k]] = csv[r][k];
    const std::string key = row["file"] + "#" + row["event"];
    EXPECT_EQ(t.count(key), 0u) << key << " twice";
    t[key] = row;
  }
  return t;
}

// Returns NaN for a missing or empty cell, so EXPECT_NEAR fails instead of quietly comparing
// against 0. Text that is not a number makes std::stod throw.
double Number(const std::map<std::string, std::string>& row, const std::string& column) {
  const auto it = row.find(column);
  if (it == row.end() || it->second.empty()) return NAN;
  return std::stod(it->second);
}

// One generated fault: file name, fault type, the distance, inception angle in degrees and
// inception time in ms given to the generator, plus the sample data type and channel name style.
struct FaultRecord {
  const char* name;
  gen::FaultType type;
  double distance, angle, inceptionMs;
  gen::DataType data;
  gen::NameStyle names;
};

// Four cases covering four data types and all three name styles. One case has a negative inception
// time of -3 ms.
const FaultRecord kFaults[] = {
    {"ag.cfg", gen::FaultType::AG, 0.5, 0, 0, gen::DataType::Binary, gen::NameStyle::Plain},
    {"bc.cfg", gen::FaultType::BC, 0.2, 90, 12.5, gen::DataType::Ascii, gen::NameStyle::Iec},
    {"cag.cfg", gen::FaultType::CAG, 0.8, 45, -3, gen::DataType::Float32, gen::NameStyle::Compact},
    {"abc.cfg", gen::FaultType::ABC, 0.5, 30, 20, gen::DataType::Binary32, gen::NameStyle::Plain},
};

// Copies a FaultRecord into a FaultCase. Every other field keeps the FaultCase default.
gen::FaultCase CaseOf(const FaultRecord& f) {
  gen::FaultCase c;
  c.type = f.type;
  c.distance = f.distance;
  c.inceptionAngleDeg = f.angle;
  c.inceptionMs = f.inceptionMs;
  c.dataType = f.data;
  c.names = f.names;
  return c;
}

// The record alone: the answers the generator writes beside it would be a foreign file here.
void WriteRecord(const gen::FaultCase& c, const std::string& cfg) {
  // WriteFaultRecord returns an empty string on success. If this assertion fails, only this helper
  // returns; the calling test goes on.
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  // The expected answers are recomputed with gen::Expected, so deleting the file loses nothing.
  fs::remove(gen::ExpectedJsonPath(cfg));
}

// A record the reader refuses, one it reads only in part, and entries that are no record.
void AddTroubles(const std::string& dir) {
  // Two text lines that are no configuration; the reader refuses this file.
  std::ofstream(dir + "/broken.cfg") << "this,is\nnot a,configuration\n";
  // Zero bytes. The row's error must mention that the file is empty.
  std::ofstream(dir + "/empty.cfg");
  // A file that is not a record still gets an error row.
  std::ofstream(dir + "/notes.txt") << "a note, not a record\n";
  // Two thousand million samples claimed, two present: read in part, no hang, no huge memory.
  std::ofstream(dir + "/huge.cfg") << "Huge,Dev,1999\n1,1A,0D\n1,IA,A,,A,1,0,0,-32767,32767,1,1,P\n"
                                      "50\n1\n4000,2000000000\n01/01/2024,00:00:00.000000\n"
                                      "01/01/2024,00:00:00.000000\nASCII\n1\n";
  // The data file holds only two samples, against the count claimed in huge.cfg. The row is not
  // failed, and its warning quotes the claimed count.
  std::ofstream(dir + "/huge.dat") << "1,0,5\n2,250,6\n";
  // A link from the folder to itself. A walk that followed it would never end; the expected row
  // has no error and a warning about the link back.
  fs::create_directory_symlink(".", dir + "/loop");
  // A link that points to itself cannot resolve. Its row is an error mentioning symbolic links.
  fs::create_symlink("self", dir + "/self");
}

}  // namespace

// Every entry of the folder once: the faults with the network solution's answers, the rest with
// what went wrong; companions and links to a record already read add nothing.
TEST_F(Summary, EachRecordAndEachTroubleIsOneRow) {
  TempDir dir;
  // Expected answers keyed by full .cfg path, computed with the same line-end setting the writer
  // used.
  std::map<std::string, gen::ExpectedAnswers> want;
  for (const FaultRecord& f : kFaults) {
    const std::string cfg = dir.File(f.name);
    WriteRecord(CaseOf(f), cfg);
    want[cfg] = gen::Expected(CaseOf(f), gen::LineEnd::S);
  }
  gen::FaultCase quiet;
  // A load-only record has no fault event: its row key ends in "#", and both type and error stay
  // empty.
  quiet.kind = gen::EventKind::LoadOnly;
  WriteRecord(quiet, dir.File("load.cfg"));
  // A companion file of ag.cfg, so it must not make a row of its own.
  dir.Write("ag.hdr", "header text\n");
  fs::create_symlink("ag.cfg", dir.File("again.cfg"));
  fs::create_directory(dir.File("sub"));
  // This record is only reached with --recursive.
  WriteRecord(CaseOf(kFaults[0]), dir.File("sub/deep.cfg"));
  AddTroubles(dir.path());

  const Result flat = Run({dir.path()});
  // The trouble entries make the status 1 rather than 0.
  EXPECT_EQ(flat.status, 1) << flat.err;
  const Table top = Keyed(ParseCsv(flat.out));
  EXPECT_EQ(top.count(dir.File("sub/deep.cfg") + "#1"), 0u) << "a subfolder without --recursive";
  ASSERT_EQ(top.count(dir.File("ag.cfg") + "#1"), 1u);
  // With no --line given, the summary still types the fault but leaves the distance empty.
  EXPECT_EQ(top.at(dir.File("ag.cfg") + "#1").at("distance_km"), "") << "no line, no location";

  // The generator's line: the faults are located on it.
  const gen::LineData line;
  // The --line value is five comma-separated numbers: z1 real, z1 imaginary, z0 real, z0
  // imaginary, then length in km. std::to_string writes six decimals for each.
  const std::string lineText =
      std::to_string(line.z1PerKm.real()) + "," + std::to_string(line.z1PerKm.imag()) + "," +
      std::to_string(line.z0PerKm.real()) + "," + std::to_string(line.z0PerKm.imag()) + "," +
      std::to_string(line.lengthKm);
  const Result r = Run({dir.path(), "--recursive", "--line", lineText});
  EXPECT_EQ(r.status, 1) << r.err;
  const Table rows = Keyed(ParseCsv(r.out));
  for (const auto& [cfg, answers] : want) {
    SCOPED_TRACE(cfg);
    ASSERT_EQ(rows.count(cfg + "#1"), 1u) << r.out;
    const auto& row = rows.at(cfg + "#1");
    EXPECT_EQ(row.at("type"), answers.type);
    EXPECT_EQ(row.at("error"), "");
    // Tolerances: inception within 1 ms, and duration (clearing minus inception) within 2 ms.
    // Frequency must be within 0.01 Hz of 50.
    EXPECT_NEAR(Number(row, "inception_ms"), answers.inceptionMs, 1.0);
    EXPECT_NEAR(Number(row, "duration_ms"), answers.clearingMs - answers.inceptionMs, 2.0);
    EXPECT_NEAR(Number(row, "measured_hz"), 50.0, 0.01);
    // The generator writes seven analog and two digital channels for every case.
    EXPECT_EQ(row.at("analog_channels"), "7");
    EXPECT_EQ(row.at("digital_channels"), "2");
    const char* phases[] = {"a", "b", "c"};
    for (size_t p = 0; p < 3; ++p) {
      // Current and breaker times are checked only on faulted phases. Current is held to 2% of the
      // expected RMS, breaker time to 1 ms.
      if (!answers.faultedPhases[p]) continue;
      EXPECT_NEAR(Number(row, std::string("fault_current_") + phases[p]),
                  answers.faultCurrentRms[p], 0.02 * answers.faultCurrentRms[p]);
      EXPECT_NEAR(Number(row, std::string("breaker_ms_") + phases[p]), answers.breakerMs[p], 1.0);
    }
    // Distance is held to 1% of the line length, so a 100 km line allows 1 km.
    EXPECT_NEAR(Number(row, "distance_km"), answers.distanceKm, 0.01 * line.lengthKm);
  }
  ASSERT_EQ(rows.count(dir.File("sub/deep.cfg") + "#1"), 1u);
  ASSERT_EQ(rows.count(dir.File("load.cfg") + "#"), 1u);
  EXPECT_EQ(rows.at(dir.File("load.cfg") + "#").at("type"), "");
  EXPECT_EQ(rows.at(dir.File("load.cfg") + "#").at("error"), "");

  // A failed trouble carries its message in error. Otherwise error is empty and the message is in
  // warnings. An empty says matches any message, so broken.cfg only has to fail.
  struct Trouble {
    const char* name;
    bool failed;
    const char* says;
  } troubles[] = {
      {"broken.cfg", true, ""},
      {"empty.cfg", true, "empty"},
      {"notes.txt", true, "not a record"},
      {"self", true, "symbolic links"},
      {"loop", false, "link back"},
      {"huge.cfg", false, "2000000000"},
  };
  for (const Trouble& t : troubles) {
    SCOPED_TRACE(t.name);
    const std::string file = dir.File(t.name);
    ASSERT_EQ(rows.count(file + "#"), 1u) << r.out;
    const auto& row = rows.at(file + "#");
    EXPECT_EQ(row.at("error").empty(), !t.failed) << row.at("error");
    const std::string message = t.failed ? row.at("error") : row.at("warnings");
    EXPECT_NE(message.find(t.says), std::string::npos) << message;
  }
  // The companions and the link to ag.cfg are ag.cfg; nothing else made a row.
  EXPECT_EQ(rows.size(), want.size() + 2 + std::size(troubles));
}

// Texts with commas, quotes and line breaks survive both formats, and both carry the same
// columns and values.
TEST_F(Summary, CsvAndJsonLinesParseBack) {
  TempDir dir;
  // A file name with a comma and quotes exercises quoting of the file column.
  const std::string odd = dir.File("fault, \"odd\".cfg");
  WriteRecord(CaseOf(kFaults[0]), odd);
  // A legacy record keeps a station name with commas and quotes, which a CFG cannot.
  const std::string station = "North, \"Old\" 110kV";
  {
    std::string message;
    // ReadWindow returns an empty result and fills message when the record cannot be read. The
    // value given to SetAllomasNev must come back in the station column.
    const auto window = cli::ReadWindow(odd, message);
    ASSERT_TRUE(window) << message;
    window->SetAllomasNev(station);
    // The window belongs to this block, so it is gone before the summary reads the folder.
    ASSERT_TRUE(window->SaveAs(dir.File("legacy.zav"), TSaveOptions()).Saved);
  }
  // An unreadable record, so both runs end with status 1.
  dir.Write("bad.cfg", "x\n");
  // A continuation file is part of its ZAV record: no row of its own, its trouble a warning.
  dir.Write("legacy.Z01", "not a continuation\n");

  const Result csv = Run({dir.path(), "--priority"});
  // Identical arguments plus --out. Output goes to the file and stdout stays empty. A .jsonl name
  // gives JSON lines, while the .txt name in BadArgumentsAreStatusTwo is refused.
  const Result jsonl = Run({dir.path(), "--priority", "--out", dir.File("out.jsonl")});
  ASSERT_EQ(csv.status, 1);
  ASSERT_EQ(jsonl.status, 1);
  EXPECT_EQ(jsonl.out, "");
  const std::vector<std::vector<std::string>> parsed = ParseCsv(csv.out);
  ASSERT_FALSE(parsed.empty());
  // SummaryColumns(true) is the column list when --priority is given.
  EXPECT_EQ(parsed.front(), SummaryColumns(true));
  const Table rows = Keyed(parsed);
  ASSERT_EQ(rows.count(odd + "#1"), 1u) << csv.out;
  ASSERT_EQ(rows.count(dir.File("legacy.zav") + "#1"), 1u) << csv.out;
  EXPECT_EQ(rows.at(dir.File("legacy.zav") + "#1").at("station"), station);
  EXPECT_EQ(rows.at(dir.File("legacy.zav") + "#1").at("data_type"), "ZAV");
  EXPECT_NE(rows.at(dir.File("legacy.zav") + "#1").at("warnings").find("legacy.Z01"),
            std::string::npos);
  // The broken continuation file makes no row. It shows up only as a warning on legacy.zav.
  EXPECT_EQ(rows.count(dir.File("legacy.Z01") + "#"), 0u);
  EXPECT_EQ(rows.at(odd + "#1").at("type"), "AG");

  std::ifstream in(dir.File("out.jsonl"));
  std::string line;
  size_t count = 0;
  while (std::getline(in, line)) {
    // ordered_json keeps keys in file order, so they can be compared with the CSV header in
    // sequence.
    const auto j = nlohmann::ordered_json::parse(line);
    std::vector<std::string> keys;
    for (const auto& item : j.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, SummaryColumns(true));
    const std::string key =
        j["file"].get<std::string>() + "#" + (j["event"].is_null() ? "" : j["event"].dump());
    ASSERT_EQ(rows.count(key), 1u) << key;
    const auto& row = rows.at(key);
    EXPECT_EQ(j["station"].is_null() ? "" : j["station"].get<std::string>(), row.at("station"));
    EXPECT_EQ(j["error"].is_null() ? "" : j["error"].get<std::string>(), row.at("error"));
    // An empty CSV cell must be null in JSON. Otherwise both values must agree to within a few
    // ULP, so the CSV text has to carry full precision.
    for (const char* column : {"inception_ms", "fault_current_a", "priority", "samples"}) {
      if (row.at(column).empty())
        EXPECT_TRUE(j[column].is_null()) << column;
      else
        EXPECT_DOUBLE_EQ(j[column].get<double>(), std::stod(row.at(column))) << column;
    }
    ++count;
  }
  // Each JSON line matched a CSV row, and the counts agree.
  EXPECT_EQ(count, rows.size());

  // The writer's quoting itself: a text with every character that needs it.
  SummaryRow tricky;
  // The comma, the CRLF and the quotes each force quoting. The embedded CRLF must not end the row
  // early.
  tricky.file = "a,b";
  tricky.error = "line one\r\nline \"two\"";
  std::ostringstream out;
  // Without the priority column, file is the first column and error the last. The output is a
  // header plus one row.
  WriteSummaryCsv(out, {tricky}, false);
  const auto back = ParseCsv(out.str());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1][0], tricky.file);
  EXPECT_EQ(back[1].back(), tricky.error);
}

// The threads change nothing of what comes out.
TEST_F(Summary, OneOrTwoWorkersGiveTheSameOutput) {
  TempDir dir;
  for (int k = 0; k < 6; ++k) {
    // k modulo 4 cycles the four faults. The repeats still differ because each gets its own seed.
    gen::FaultCase c = CaseOf(kFaults[static_cast<size_t>(k) % std::size(kFaults)]);
    // Seeded noise makes every sample different yet the same for both runs, since both read these
    // same files.
    c.noisePercent = 0.5;
    c.seed = static_cast<uint64_t>(k + 1);
    WriteRecord(c, dir.File("r" + std::to_string(k) + ".cfg"));
  }
  AddTroubles(dir.path());
  TempDir outputs;
  for (const char* format : {"csv", "jsonl"}) {
    SCOPED_TRACE(format);
    const std::string one = outputs.File(std::string("one.") + format);
    const std::string two = outputs.File(std::string("two.") + format);
    EXPECT_EQ(Run({dir.path(), "--jobs", "1", "--priority", "--out", one}).status, 1);
    EXPECT_EQ(Run({dir.path(), "--jobs", "2", "--priority", "--out", two}).status, 1);
    std::ifstream a(one), b(two);
    const std::string textA((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string textB((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    // The size check keeps two empty outputs from passing as equal.
    EXPECT_GT(textA.size(), 1000u);
    // The bytes must match exactly: row order must not depend on which worker finishes first.
    EXPECT_EQ(textA, textB);
  }
}

// Records that all read: status 0; a name twice, or as its data file, is one record.
TEST_F(Summary, ReadableRecordsGiveStatusZeroAndNoDuplicates) {
  TempDir dir;
  const std::string cfg = dir.File("ag.cfg");
  WriteRecord(CaseOf(kFaults[0]), cfg);
  // The .cfg named twice, its .dat, and the folder holding it all count as one record. That gives
  // a header plus one row, and status 0.
  const Result r = Run({cfg, dir.File("ag.dat"), cfg, dir.path(), "--jobs", "2"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const auto rows = ParseCsv(r.out);
  ASSERT_EQ(rows.size(), 2u) << r.out;
  EXPECT_EQ(Keyed(rows).count(cfg + "#1"), 1u);
}

TEST_F(Summary, BadArgumentsAreStatusTwo) {
  TempDir dir;
  const std::string cfg = dir.File("ag.cfg");
  // The answers file is kept here; only the .cfg path is summarised.
  ASSERT_EQ(gen::WriteFaultRecord(CaseOf(kFaults[0]), cfg, gen::LineEnd::S), "");
  // In order: no input, a .txt output, zero jobs, non-numeric jobs, an unknown role, a line with
  // four numbers, a negative length, and a zero z1 reactance. Then an unknown flag, and --out with
  // no value.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {cfg, "--out", dir.File("x.txt")},
      {cfg, "--jobs", "0"},
      {cfg, "--jobs", "many"},
      {cfg, "--roles", "XX=1"},
      {cfg, "--line", "0.03,0.3,0.1,1"},
      {cfg, "--line", "0.03,0.3,0.1,1,-5"},
      {cfg, "--line", "0.03,0,0.1,1,100"},
      {cfg, "--bogus"},
      {cfg, "--out"},
  };
  for (const auto& args : bad) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
  }
  // A refused --out creates no file.
  EXPECT_FALSE(fs::exists(dir.File("x.txt")));
  // Roles that parse but do not fit the record: that record's row says so.
  const Result r = Run({cfg, "--roles", "VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=99"});
  EXPECT_EQ(r.status, 1);
  const Table rows = Keyed(ParseCsv(r.out));
  ASSERT_EQ(rows.count(cfg + "#"), 1u) << r.out;
  EXPECT_FALSE(rows.at(cfg + "#").at("error").empty());
}

// The rule of the priority column, on rows as the engine makes them.
TEST_F(Summary, PriorityRanksSevereSlowAndLargeFirstAndFailuresLast) {
  // Builds a row as the engine would. A typed row gets event 1, the given current as its first
  // fault value, and the same breaker time on all three phases.
  auto row = [](const char* file, const char* type, double current, double breaker) {
    SummaryRow r;
    r.file = file;
    r.opened = true;
    if (type) {
      r.event = 1;
      r.type = type;
      r.fault = {current, current / 2, current / 3, current};
      r.breakerMs = {breaker, breaker, breaker};
    }
    return r;
  };
  std::vector<SummaryRow> rows = {
      row("ag-large", "AG", 9000, 40), row("failed", nullptr, 0, 0),
      row("quiet", nullptr, 0, 0),     row("bc", "BC", 1000, 40),
      row("abg", "ABG", 500, 40),      row("ag-slow", "AG", 100, 75),
      row("abc", "ABC", 800, 40),      row("ag-small", "AG", 300, 40),
  };
  // A failed row ranks below the quiet one.
  rows[1].error = "cannot read";
  // RankRows sets each row's priority, with 1 the most urgent.
  RankRows(rows);
  std::map<std::string, int> rank;
  for (const SummaryRow& r : rows) rank[r.file] = r.priority;
  // Three-phase comes first, then ABG, then BC. Among the AG rows, the 75 ms breaker outranks the
  // 9000 A current, and larger current outranks smaller. The quiet row follows, and the failure
  // comes last.
  const std::vector<std::string> expected = {"abc",      "abg",      "bc",    "ag-slow",
                                             "ag-large", "ag-small", "quiet", "failed"};
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(rank[expected[k]], static_cast<int>(k + 1)) << expected[k];
}

// The engine as the window calls it: progress up to the total, and a cancel that stops it.
TEST_F(Summary, EngineReportsProgressAndStopsWhenCancelled) {
  TempDir dir;
  for (int k = 0; k < 3; ++k)
    WriteRecord(CaseOf(kFaults[0]), dir.File("r" + std::to_string(k) + ".cfg"));
  SummaryOptions options;
  options.jobs = 2;
  SummaryProgress last;
  size_t calls = 0;
  const std::vector<SummaryRow> rows =
      SummaryRows({dir.path()}, options, [&](const SummaryProgress& p) {
        EXPECT_LE(p.done, p.total);
        EXPECT_GE(p.done, last.done);
        last = p;
        ++calls;
      });
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(last.total, 3u);
  EXPECT_EQ(last.done, 3u);
  EXPECT_GE(calls, 1u);

  // With cancel already set before the run starts, no rows come back.
  std::atomic<bool> cancel{true};
  EXPECT_TRUE(SummaryRows({dir.path()}, options, {}, &cancel).empty());
}
