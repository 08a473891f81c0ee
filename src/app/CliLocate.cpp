// tavlon-cli locate: where on the line each fault event of a record lies, from that record
// and, when given, the record of the line's other end, as one JSON object.
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/Analysis.h"
#include "analysis/LineData.h"
#include "analysis/Location.h"
#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "session/LineSetup.h"
#include "session/RecordAnalysis.h"

namespace tavlon::cli {

namespace {

// A role text that does not fit its record is the user's mistake, not the record's.
bool RolesFit(const std::string& option, const std::string& roles,
              const analysis::RecordInput& input, std::ostream& err) {
  // An empty text gives no roles to check, so the record's own roles apply.
  if (roles.empty()) return true;
  analysis::Roles parsed;
  std::string problem = analysis::ParseRoles(roles, parsed);
  // The roles are checked against the record only when they parsed.
  if (problem.empty()) problem = analysis::CheckRoles(parsed, input);
  if (problem.empty()) return true;
  err << option << " \"" << roles << "\": " << problem << '\n';
  return false;
}

}  // namespace

// argv[0] is the record. Status 2 for option, line or role errors, 1 when a record cannot be read,
// 0 after the JSON has been printed.
int RunLocate(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 1) return 2;
  const std::string record = argv[0];
  std::string lineText, otherRecord, roles, otherRoles, lineName;
  bool miles = false, total = false, secondary = false;
  bool reverse = false, otherReverse = false;
  analysis::LocationOptions options;
  std::string problem;
  // A bad source text leaves its reason in `problem`, which is printed after ReadOptions reports
  // the failure.
  auto source = [&](const std::string& opt, const std::string& value,
                    std::optional<analysis::SourceImpedance>& slot) {
    analysis::SourceImpedance s;
    const std::string why = analysis::ParseSource(value, s);
    if (!why.empty()) {
      problem = opt + " \"" + value + "\": " + why;
      return false;
    }
    slot = s;
    return true;
  };
  // Returns false for an unknown option or a bad source; the flags listed for ReadOptions arrive
  // here with no meaningful value.
  auto take = [&](const std::string& opt, const std::string& value) {
    if (opt == "--line")
      lineText = value;
    else if (opt == "--line-name")
      lineName = value;
    else if (opt == "--miles")
      miles = true;
    else if (opt == "--total")
      total = true;
    else if (opt == "--secondary-ohms")
      secondary = true;
    else if (opt == "--other-end")
      otherRecord = value;
    else if (opt == "--roles")
      roles = value;
    else if (opt == "--other-roles")
      otherRoles = value;
    else if (opt == "--reverse-current")
      reverse = true;
    else if (opt == "--other-reverse-current")
      otherReverse = true;
    else if (opt == "--local-source")
      return source(opt, value, options.localSource);
    else if (opt == "--remote-source")
      return source(opt, value, options.remoteSource);
    else
      return false;
    return true;
  };
  if (!ReadOptions(argc, argv, 1,
                   {"--miles", "--total", "--secondary-ohms", "--reverse-current",
                    "--other-reverse-current"},
                   take, err)) {
    if (!problem.empty()) err << problem << '\n';
    return 2;
  }
  analysis::LineData line;
  // The name, unit and total and secondary flags are placed in `line` before ParseLine fills it
  // from the text.
  if (!lineText.empty()) {
    line.name = lineName;
    line.unit = miles ? analysis::LengthUnit::Mile : analysis::LengthUnit::Km;
    line.total = total;
    line.secondary = secondary;
    problem = analysis::ParseLine(lineText, line);
    if (!problem.empty()) {
      err << "--line \"" << lineText << "\": " << problem << '\n';
      return 2;
    }
  }
  // A single source is only a warning; the run continues without the correction angle.
  if (options.remoteSource.has_value() != options.localSource.has_value())
    err << "the correction angle needs both --local-source and --remote-source: not used\n";

  TLoadedRecord document, otherDocument;
  std::string message;
  if (!ReadDocument(record, document, message)) {
    err << message << '\n';
    return 1;
  }
  // Without --line, the line the record keeps (set in its window), with its sources unless
  // they are given here.
  if (lineText.empty()) {
    std::string why;
    // An empty `why` means the record keeps no line; a non-empty one explains why the kept line
    // was rejected.
    const std::optional<LineSetup> kept = KeptLineSetup(document.LineJson, &why);
    if (!kept) {
      if (!why.empty()) err << record << ": the line kept with the record: " << why << '\n';
      err << "locate needs the line data: --line R1,X1,R0,X0,LENGTH (ohm/km, km)\n";
      return 2;
    }
    line = kept->line;
    if (!lineName.empty()) line.name = lineName;
    // The kept sources are used only when neither source was given, so a given one is never paired
    // with a kept one.
    if (!options.localSource && !options.remoteSource) {
      options.localSource = kept->localSource;
      options.remoteSource = kept->remoteSource;
    }
  }
  // The direction the record keeps counts as given.
  reverse = reverse || document.ReverseCurrent;
  const analysis::RecordInput input = AnalysisInputFrom(document);
  if (!RolesFit("--roles", roles, input, err)) return 2;
  analysis::AnalysisOptions analysisOptions;
  // --roles overrides the roles the record keeps; when it is empty the kept roles are used.
  analysisOptions.roles = roles.empty() ? document.Roles : roles;
  const analysis::AnalysisResult result = analysis::Analyze(input, analysisOptions);
  const analysis::Terminal local{&input, &result, reverse};

  // A null remote gives the single-ended methods only; both JSON outputs use the same local
  // terminal and line.
  auto print = [&](const analysis::Terminal* remote) {
    const analysis::LocationResult location = analysis::Locate(local, line, options, remote);
    out << analysis::ToJson(location, line).dump(2) << '\n';
  };
  if (otherRecord.empty()) {
    print(nullptr);
    return 0;
  }
  // The other end is read only after the local analysis; if it fails, status 1 follows and nothing
  // is printed.
  if (!ReadDocument(otherRecord, otherDocument, message)) {
    err << message << '\n';
    return 1;
  }
  // Initialised, never assigned: the input's channel readers point into it.
  const analysis::RecordInput otherInput = AnalysisInputFrom(otherDocument);
  if (!RolesFit("--other-roles", otherRoles, otherInput, err)) return 2;
  analysis::AnalysisOptions otherOptions;
  otherOptions.roles = otherRoles.empty() ? otherDocument.Roles : otherRoles;
  const analysis::AnalysisResult otherResult = analysis::Analyze(otherInput, otherOptions);
  // The other end's direction is reversed by its own option or by what its record keeps,
  // independently of the local end.
  const analysis::Terminal remote{&otherInput, &otherResult,
                                  otherReverse || otherDocument.ReverseCurrent};
  print(&remote);
  return 0;
}

}  // namespace tavlon::cli
