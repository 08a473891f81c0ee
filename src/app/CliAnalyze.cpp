// tavlon-cli analyze: the automatic fault analysis of a record as one JSON object.
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/Analysis.h"
#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "session/RecordAnalysis.h"

namespace tavlon::cli {

int RunAnalyze(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 1) return 2;
  const std::string record = argv[0];
  analysis::AnalysisOptions options;
  auto take = [&](const std::string& opt, const std::string& value) {
    if (opt == "--roles") {
      options.roles = value;
      return true;
    }
    if (opt == "--nominal-frequency") {
      options.nominalFrequency = true;
      return true;
    }
    if (opt == "--half-cycle") {
      options.halfCycle = true;
      return true;
    }
    return false;
  };
  if (!ReadOptions(argc, argv, 1, {"--nominal-frequency", "--half-cycle"}, take, err)) return 2;
  TLoadedRecord document;
  std::string message;
  if (!ReadDocument(record, document, message)) {
    err << message << '\n';
    return 1;
  }
  // A role text that does not fit the record is the user's mistake, not the record's.
  if (!options.roles.empty()) {
    analysis::Roles roles;
    std::string problem = analysis::ParseRoles(options.roles, roles);
    const analysis::RecordInput input = AnalysisInputFrom(document);
    if (problem.empty()) problem = analysis::CheckRoles(roles, input);
    if (!problem.empty()) {
      err << "--roles \"" << options.roles << "\": " << problem << '\n';
      return 2;
    }
  }
  // Without roles given, the ones the record keeps (its window's, in its side file).
  if (options.roles.empty()) options.roles = document.Roles;
  const analysis::AnalysisResult result = analysis::Analyze(AnalysisInputFrom(document), options);
  out << analysis::ToJson(result).dump(2) << '\n';
  return 0;
}

}  // namespace tavlon::cli
