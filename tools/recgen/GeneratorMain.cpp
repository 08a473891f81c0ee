// tavlon-gen: writes synthetic COMTRADE records for tests, benchmarks and demos.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "recgen/FaultNetwork.h"
#include "recgen/FaultScenario.h"
#include "recgen/RecordGenerator.h"

namespace {
// Printed for any unrecognised command line, and appended to the error for an unknown fault
// option.
constexpr const char* kUsage =
    "usage: tavlon-gen demo OUT.cfg\n"
    "       tavlon-gen simple OUT.cfg TYPE ANALOG DIGITAL RATE_HZ SECONDS\n"
    "       tavlon-gen fault OUT.cfg [OPTION...]\n"
    "TYPE is ASCII, BINARY, BINARY32 or FLOAT32.\n"
    "\n"
    "fault writes the record of a fault on a two-source line as the recorder at end S sees it,\n"
    "and OUT.expected.json beside it with the answers the network solution gives. Options:\n"
    "  --type T               AG BG CG AB BC CA ABG BCG CAG ABC ABCG (AG)\n"
    "  --distance M           fault position as a fraction of the line from S (0.5)\n"
    "  --rf OHM               fault resistance (0): phase to earth; between the phases for\n"
    "                         AB, BC, CA, ABC; from the joined phases to earth for ABG ... ABCG\n"
    "  --angle DEG            phase A voltage angle at inception: 0, 45, 90 ... (0)\n"
    "  --inception-ms T       inception against the trigger (0: trigger at inception)\n"
    "  --frequency HZ         true frequency (50)\n"
    "  --stated-frequency HZ  line frequency written in the header (the true one)\n"
    "  --rate HZ              sampling rate (4000)\n"
    "  --prefault-ms T        time before the trigger (100)\n"
    "  --duration-ms T        record length (400)\n"
    "  --load-angle DEG       E_S leads E_R by this (12)\n"
    "  --kv KV                nominal line-to-line voltage (110)\n"
    "  --line R1,X1,R0,X0,LEN line impedances in ohm/km and length in km (0.03,0.3,0.1,1,100)\n"
    "  --source-s PU,R1,X1,R0,X0  source S: EMF in pu, impedances in ohm (1,0.4,6,0.3,4)\n"
    "  --source-r PU,R1,X1,R0,X0  source R (0.98,1.5,12,2,14)\n"
    "  --relay-ms T           inception to trip at S (20); --remote-relay-ms T at R (20)\n"
    "  --breaker-ms T         trip to contact parting; poles clear at the next zero (40)\n"
    "  --per-pole             CB_A, CB_B, CB_C instead of one CB channel\n"
    "  --no-dc                no decaying DC offset in the fault currents\n"
    "  --noise PCT            Gaussian noise, % of the nominal peak (0)\n"
    "  --seed N               noise seed (1)\n"
    "  --data TYPE            ASCII, BINARY, BINARY32 or FLOAT32 (ASCII)\n"
    "  --revision Y           1991, 1999 or 2013 (1999)\n"
    "  --names STYLE          plain (VA, IA, IN), iec (U_L1, I_L1, I_N), compact (UL1, IL1, IN)\n"
    "  --other-end OUT2.cfg   also the record at end R, with OUT2.expected.json\n"
    "  --clock-offset-ms T    added to the R record's date and time (0)\n"
    "  --no-fault             the load state only\n"
    "  --switching            the load state with a one-cycle switching transient\n";

// Splits on commas and requires each item to parse completely as a finite number and the item
// count to equal count. For example, "1,2,3" fails for a count of 5. An empty text yields no items
// and succeeds only for a count of 0. A trailing comma adds no item, because getline stops at the
// end.
bool ParseNumbers(const std::string& text, std::vector<double>& out, size_t count) {
  out.clear();
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const double v = std::strtod(item.c_str(), &end);
    // An empty item ("1,,2"), trailing characters ("3x"), or an infinite or NaN value rejects the
    // whole text.
    if (item.empty() || *end != '\0' || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  return out.size() == count;
}

// Exactly one item is required, so "1,2" is rejected even though both parts are numbers.
bool ParseNumber(const std::string& text, double& value) {
  std::vector<double> v;
  if (!ParseNumbers(text, v, 1)) return false;
  value = v[0];
  return true;
}

// Matches case-sensitively and leaves type untouched when it returns false.
bool ParseDataType(const std::string& t, tavlon::gen::DataType& type) {
  using tavlon::gen::DataType;
  if (t == "ASCII")
    type = DataType::Ascii;
  else if (t == "BINARY")
    type = DataType::Binary;
  else if (t == "BINARY32")
    type = DataType::Binary32;
  else if (t == "FLOAT32")
    type = DataType::Float32;
  else
    return false;
  return true;
}

// Exit code 2 marks bad arguments, while 1 is kept for a failed write.
int Fail(const std::string& message) {
  std::cerr << "tavlon-gen: " << message << '\n';
  return 2;
}

// argv[2] is the output CFG path, and options start at argv[3]. They are applied in order onto
// FaultCase's defaults, so a repeated option keeps its last value.
int WriteFault(int argc, char** argv) {
  using namespace tavlon::gen;
  FaultCase c;
  const std::string out = argv[2];
  std::string otherEnd;
  for (int i = 3; i < argc; ++i) {
    const std::string opt = argv[i];
    // Flags first; every other option takes one value.
    if (opt == "--no-dc") {
      c.dcOffset = false;
      continue;
    }
    if (opt == "--no-fault") {
      c.kind = EventKind::LoadOnly;
      continue;
    }
    if (opt == "--switching") {
      c.kind = EventKind::Switching;
      continue;
    }
    if (opt == "--per-pole") {
      c.perPoleBreakerChannels = true;
      continue;
    }
    // A value-taking option at the end of the line, with nothing after it, fails here before argv
    // is read past its end.
    if (i + 1 >= argc) return Fail(opt + " needs a value");
    const std::string value = argv[++i];
    // Options that set one number, with the smallest value each accepts.
    const struct {
      const char* name;
      double* field;
      double least;
    } numeric[] = {{"--distance", &c.distance, 0},
                   {"--rf", &c.faultResistance, 0},
                   {"--angle", &c.inceptionAngleDeg, -1e9},
                   {"--inception-ms", &c.inceptionMs, -1e9},
                   {"--frequency", &c.frequency, 1},
                   {"--stated-frequency", &c.statedFrequency, 1},
                   {"--rate", &c.sampleRate, 1},
                   {"--prefault-ms", &c.prefaultMs, -1e9},
                   {"--duration-ms", &c.durationMs, 1e-3},
                   {"--load-angle", &c.loadAngleDeg, -180},
                   {"--kv", &c.nominalKv, 1e-3},
                   {"--relay-ms", &c.relayMs, 0},
                   {"--remote-relay-ms", &c.remoteRelayMs, 0},
                   {"--breaker-ms", &c.breakerMs, 0},
                   {"--noise", &c.noisePercent, 0},
                   {"--clock-offset-ms", &c.clockOffsetMs, -1e9}};
    // Looks the option up in the table, checking only the lower bound. For example, "--rate 0"
    // fails because rates need at least 1, while -1e9 leaves signed times and angles practically
    // unbounded.
    double number = 0;
    std::vector<double> numbers;
    // The value is parsed once, before the option is identified; the non-numeric options below
    // simply ignore isNumber.
    const bool isNumber = ParseNumber(value, number);
    bool ok = true, known = false;
    for (const auto& n : numeric) {
      if (opt != n.name) continue;
      known = true;
      ok = isNumber && number >= n.least;
      if (ok) *n.field = number;
    }
    // A numeric option is finished here, so it never reaches the unknown-option branch.
    if (known) {
      if (!ok) return Fail("bad value for " + opt + ": " + value);
      continue;
    }
    if (opt == "--type") {
      ok = ParseFaultType(value, c.type);
    } else if (opt == "--seed") {
      ok = isNumber && number >= 0;
      c.seed = static_cast<uint64_t>(number);
    } else if (opt == "--revision") {
      // The value must equal one of the three years, so "1999.0" is accepted as 1999.
      ok = isNumber && (number == 1991 || number == 1999 || number == 2013);
      c.revision = static_cast<int>(number);
    } else if (opt == "--data") {
      ok = ParseDataType(value, c.dataType);
    } else if (opt == "--names") {
      ok = value == "plain" || value == "iec" || value == "compact";
      // An unknown style falls back to Plain here, but ok is false, so the command still fails.
      c.names = value == "iec"       ? NameStyle::Iec
                : value == "compact" ? NameStyle::Compact
                                     : NameStyle::Plain;
    } else if (opt == "--line") {
      // Needs exactly five numbers; only the length is required to be positive.
      ok = ParseNumbers(value, numbers, 5) && numbers[4] > 0;
      if (ok) c.line = {{numbers[0], numbers[1]}, {numbers[2], numbers[3]}, numbers[4]};
    } else if (opt == "--source-s" || opt == "--source-r") {
      ok = ParseNumbers(value, numbers, 5);
      // The reference selects which source the shared parse fills.
      SourceData& s = opt == "--source-s" ? c.sourceS : c.sourceR;
      if (ok) s = {numbers[0], {numbers[1], numbers[2]}, {numbers[3], numbers[4]}};
    } else if (opt == "--other-end") {
      otherEnd = value;
    } else {
      return Fail("unknown option " + opt + "\n" + kUsage);
    }
    if (!ok) return Fail("bad value for " + opt + ": " + value);
  }
  // The S record is written first. The R record is written only if S succeeded and --other-end was
  // given, and the first error is printed and gives exit code 1.
  std::string err = WriteFaultRecord(c, out, LineEnd::S);
  if (err.empty() && !otherEnd.empty()) err = WriteFaultRecord(c, otherEnd, LineEnd::R);
  if (!err.empty()) std::cerr << err << '\n';
  return err.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavlon::gen;
  if (argc >= 3 && std::string(argv[1]) == "demo" && argc == 3) {
    std::string err = WriteRecord(DemoRecordPlan(), argv[2]);
    if (!err.empty()) std::cerr << err << '\n';
    return err.empty() ? 0 : 1;
  }
  if (argc >= 3 && std::string(argv[1]) == "fault") return WriteFault(argc, argv);
  // Requires exactly six arguments after "simple". Unlike --data, an unrecognised TYPE falls back
  // to ASCII, and atoi/atof turn non-numeric counts, rates and lengths into 0.
  if (argc == 8 && std::string(argv[1]) == "simple") {
    const std::string t = argv[3];
    DataType type = t == "BINARY"     ? DataType::Binary
                    : t == "BINARY32" ? DataType::Binary32
                    : t == "FLOAT32"  ? DataType::Float32
                                      : DataType::Ascii;
    RecordPlan plan = SimplePlan(type, std::atoi(argv[4]), std::atoi(argv[5]), std::atof(argv[6]),
                                 std::atof(argv[7]));
    std::string err = WriteRecord(plan, argv[2]);
    if (!err.empty()) std::cerr << err << '\n';
    return err.empty() ? 0 : 1;
  }
  // Anything else, including "demo" with extra arguments, prints the usage and returns 2.
  std::cerr << kUsage;
  return 2;
}
