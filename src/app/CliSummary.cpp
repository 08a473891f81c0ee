// tavlon-cli summary: one row per record and fault event of many records, as CSV or JSON lines.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/LineData.h"
#include "analysis/Roles.h"
#include "app/CliCommands.h"
#include "session/Summary.h"
#include "shell/DataFolder.h"
#include "shell/OptionsDlg.h"
#include "support/FileTransaction.h"
#include "support/KxIniFile.h"
#include "support/TextHelpers.h"
#include "ui/SettingsBridge.h"

namespace tavlon::cli {

namespace {

// Chosen only from the --out name's extension. Rows written to the standard output are always CSV.
enum class Format { Csv, JsonLines };

// Compares the tail case-insensitively, so "OUT.JSONL" selects JSON lines.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && SameTextAscii(s.substr(s.size() - tail.size()), tail);
}

// Rounds to whole seconds and shows hours only from one hour on. For example, 3725.4 s gives
// "1:02:05" and 59.6 s gives "1:00".
std::string Clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

}  // namespace

// Anything that does not start with "--" is a record or folder path, as is a lone "-" and every
// argument after "--". Returns 2 for a wrong command line, and 1 when the output cannot be written
// or any row carries an error. Otherwise returns 0.
int RunSummary(int argc, char** argv, std::ostream& out, std::ostream& err, bool terminal) {
  std::vector<std::string> paths;
  std::string outName;
  bool priority = false, optionsEnded = false;
  SummaryOptions options;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--recursive") {
      options.recursive = true;
      continue;
    }
    if (arg == "--priority") {
      priority = true;
      continue;
    }
    // Checked before the option's name is looked at. An unknown option given last therefore
    // reports a missing value, not an unknown option.
    if (i + 1 >= argc) {
      err << arg << " needs a value\n";
      return 2;
    }
    // The next argument is taken as the value even when it starts with "--".
    const std::string value = argv[++i];
    if (arg == "--out") {
      outName = value;
    } else if (arg == "--jobs") {
      int32_t n = 0;
      if (!TryStrToInt(value, n) || n < 1 || n > 1024) {
        err << "--jobs " << value << ": a number of threads from 1 to 1024\n";
        return 2;
      }
      options.jobs = n;
    } else if (arg == "--roles") {
      // Parsed only to reject a bad text early; the options keep the text as given.
      analysis::Roles roles;
      const std::string problem = analysis::ParseRoles(value, roles);
      if (!problem.empty()) {
        err << "--roles \"" << value << "\": " << problem << '\n';
        return 2;
      }
      options.roles = value;
    } else if (arg == "--line") {
      analysis::LineData line;
      const std::string problem = analysis::ParseLine(value, line);
      if (!problem.empty()) {
        err << "--line \"" << value << "\": " << problem << '\n';
        return 2;
      }
      options.line = line;
    } else {
      err << "unknown option " << arg << '\n';
      return 2;
    }
  }
  if (paths.empty()) {
    err << "summary needs at least one record or folder\n";
    return 2;
  }
  Format format = Format::Csv;
  if (!outName.empty()) {
    if (EndsWith(outName, ".jsonl")) {
      format = Format::JsonLines;
    } else if (!EndsWith(outName, ".csv")) {
      err << "--out " << outName << ": the name must end in .csv or .jsonl\n";
      return 2;
    }
  }

  // The record-window settings and the join flag come from Tavlon.ini in the data folder.
  const std::string folder = DataFolder("Tavlon", false);
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg settings(&ini, folder);
  options.settings = ui::RecordWindowSettingsFrom(settings);
  options.join = settings.FolytOsszefuz();

  // A progress line only for a person watching: a pipe or a log gets the rows alone.
  const auto start = std::chrono::steady_clock::now();
  SummaryProgressFn progress;
  if (terminal) {
    // '\r' rewrites the same terminal line each time, and the trailing blanks clear what a longer
    // earlier line left. For example, 50 of 200 records after 10 s shows "50/200 records, 5.0/s,
    // ETA 0:30".
    progress = [&err, start](const SummaryProgress& p) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double rate = seconds > 0 ? static_cast<double>(p.done) / seconds : 0;
      err << '\r' << p.done << '/' << p.total << " records";
      if (rate > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", rate);
        err << ", " << buf << "/s, ETA " << Clock(static_cast<double>(p.total - p.done) / rate);
      }
      err << "   " << std::flush;
    };
  }
  const std::vector<SummaryRow> rows = SummaryRows(paths, options, progress);
  // Ends the progress line so the error stream's next text starts on a fresh line.
  if (terminal) err << '\n';

  // The whole output is built in memory first, so the file gets it in one write.
  std::ostringstream text;
  if (format == Format::JsonLines)
    WriteSummaryJsonLines(text, rows, priority);
  else
    WriteSummaryCsv(text, rows, priority);
  if (outName.empty()) {
    out << text.str() << std::flush;
  } else {
    // Beside the target and renamed into place: a failed run keeps an older summary.
    TFileTransaction files;
    std::string error;
    // Add gives null with error set. Commit gives an empty text on success.
    if (TOutFile* file = files.Add(outName, error)) {
      file->Write(text.str());
      error = files.Commit();
    }
    if (!error.empty()) {
      err << "cannot write " << outName << ": " << error << '\n';
      return 1;
    }
  }
  // Rows are written even when some records failed; any failed row still makes the exit status 1.
  for (const SummaryRow& r : rows)
    if (!r.error.empty()) return 1;
  return 0;
}

}  // namespace tavlon::cli
