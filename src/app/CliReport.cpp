// tavlon-cli report: the fault report of a record as a PDF (runs in tavlon-draw).
#include <QGuiApplication>
#include <QSettings>

#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/LineData.h"
#include "analysis/RelayZones.h"
#include "app/CliCommands.h"
#include "app/CliRender.h"
#include "session/LineSetup.h"
#include "shell/DataFolder.h"
#include "shell/Language.h"
#include "shell/OptionsDlg.h"
#include "support/KxIniFile.h"
#include "support/TextHelpers.h"
#include "ui/FaultReportFile.h"

namespace tavlon::cli {

namespace {

// The folder of the running executable, read through the /proc/self/exe link. readlink writes no
// terminating zero, so n sets the string's length, and one byte of the buffer is left unused.
// Gives an empty string when the link cannot be read or the path holds no slash.
std::string OwnFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  const std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The catalogues beside the program in a build tree, in share/ once installed; as the window
// finds them, TAVLON_LOCALE_DIR first.
std::string LocaleFolder() {
  const QString given = qEnvironmentVariable("TAVLON_LOCALE_DIR");
  if (!given.isEmpty()) return given.toStdString();
  // The first candidate that is readable and searchable wins. When neither is, the build-tree name
  // is still returned, and the --lang error message names that folder.
  const std::string own = OwnFolder();
  for (const std::string& dir : {own + "/locale", own + "/../../share/tavlon/locale"})
    if (::access(dir.c_str(), R_OK | X_OK) == 0) return dir;
  return own + "/locale";
}

// The interface language: the one given, else the one the window keeps for the user (read
// only: a report writes no settings).
bool ChooseReportLanguage(const std::string& given, std::ostream& err) {
  // Fails only for a language given with --lang. If no language is given and none is stored, the
  // default stays and the result is true. If the stored code matches no catalogue, or matches one
  // that cannot be set, the result is also true. A given code that matches no catalogue, or
  // matches one that cannot be set, breaks out of the loop to the error.
  const std::string dir = LocaleFolder();
  std::string code = given;
  if (code.empty()) {
    const QSettings store(QStringLiteral("Velmora"), QStringLiteral("Tavlon"));
    code = store.value(QStringLiteral("Language")).toString().toStdString();
    if (code.empty()) return true;
  }
  // The match ignores ASCII case, so "DE" finds a catalogue listed as "de". The catalogue's own
  // spelling c is the one that is set.
  for (const std::string& c : AvailableLanguages(dir))
    if (SameTextAscii(c, code)) {
      if (SetCurrentLanguage(dir, c) || given.empty()) return true;
      break;
    }
  if (given.empty()) return true;
  err << "--lang " << given << ": no catalogue of that language in " << dir << '\n';
  return false;
}

// Whether the user's settings join a legacy record's continuation files (the other end's too).
bool JoinContinuations() {
  // Reads the options from Tavlon.ini in the data folder through the settings dialog's class.
  // FolytOsszefuz gives the flag.
  const std::string folder = DataFolder("Tavlon", false);
  TKxIniFile ini(folder + "Tavlon.ini");
  const TOptionsDlg settings(&ini, folder);
  return settings.FolytOsszefuz();
}

}  // namespace

// argv[0] is the record, argv[1] the PDF, and options start at index 2. Returns 2 for a wrong
// command line or bad option values, and 1 when the record cannot be opened or the report fails.
// Returns 0 when the report is written or cancelled; both cases print the PDF's name.
int RunReport(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return 2;
  const std::string record = argv[0];
  const std::string pdf = argv[1];
  ui::FaultReportJob job;
  std::string language, otherEnd, zonesFile;
  std::optional<analysis::LineData> line;
  // Returns false for an unknown option or a value it rejects. --reverse-current ignores its
  // value; it is the one name in the list passed to ReadOptions.
  auto take = [&](const std::string& opt, const std::string& value) {
    int32_t n = 0;
    if (opt == "--roles") {
      job.roles = value;
      return true;
    }
    // Accepts 0 to 100. A value that is not a number fails TryStrToInt.
    if (opt == "--cycles") return TryStrToInt(value, n) && (job.cycles = n) >= 0 && n <= 100;
    if (opt == "--lang") {
      language = value;
      return !value.empty();
    }
    if (opt == "--other-end") {
      otherEnd = value;
      return !value.empty();
    }
    if (opt == "--reverse-current") {
      job.reverseCurrent = true;
      return true;
    }
    if (opt == "--zones") {
      zonesFile = value;
      return !value.empty();
    }
    if (opt == "--line") {
      analysis::LineData l;
      // ParseLine gives an empty text on success; any text is the problem.
      if (!analysis::ParseLine(value, l).empty()) return false;
      line = l;
      return true;
    }
    return false;
  };
  if (!ReadOptions(argc, argv, 2, {"--reverse-current"}, take, err)) return 2;

  // The zones file is read before the toolkit starts, so a bad file ends the run with 2 before any
  // record is opened.
  if (!zonesFile.empty()) {
    analysis::ZoneSet zones;
    const std::string problem = analysis::ReadZonesFile(zonesFile, zones);
    if (!problem.empty()) {
      err << "--zones: " << problem << '\n';
      return 2;
    }
    job.zones = zones;
  }

  // window is declared after app, so it is destroyed first. The application object therefore
  // outlives the window and the PDF writing.
  const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
  if (!ChooseReportLanguage(language, err)) return 2;
  std::string message;
  // A record that cannot be opened gives 1 with the opener's message.
  const std::unique_ptr<TMDIChild> window = OpenForDrawing(record, 1600, 1000, message);
  if (!window) {
    err << message << '\n';
    return 1;
  }
  // Without --line, the line the record keeps (set in its window) with its sources; the
  // current direction it keeps counts as given.
  if (!line) {
    // The kept setup is used only when it parses. Only then does the job get location options, as
    // well as the kept line.
    if (const std::optional<LineSetup> kept = KeptLineSetup(window->LineJson())) {
      line = kept->line;
      job.location = LocationOptionsOf(*kept);
    }
  }
  // Either the option or the record's kept direction turns reversal on; neither can turn it off.
  job.reverseCurrent = job.reverseCurrent || window->ReverseCurrent();
  // Checked after the kept line is taken, so a record with a kept line satisfies --other-end
  // without --line.
  if (!otherEnd.empty() && !line) {
    err << "--other-end needs --line: the other end's record serves the fault location\n";
    return 2;
  }
  job.fileName = record;
  job.line = line;
  job.otherEnd = otherEnd;
  job.joinOtherEnd = JoinContinuations();
  const ui::FaultReportOutcome outcome = ui::WriteFaultReportPdf(*window, pdf, job);
  // A bad --roles text is reported as a usage error (2). An unreadable other end and a failed
  // write give 1.
  switch (outcome.status) {
    case ui::FaultReportOutcome::Status::Written:
    case ui::FaultReportOutcome::Status::Cancelled:
      break;
    case ui::FaultReportOutcome::Status::BadRoles:
      err << "--roles \"" << job.roles << "\": " << outcome.message << '\n';
      return 2;
    case ui::FaultReportOutcome::Status::OtherEndUnreadable:
      err << outcome.message << '\n';
      return 1;
    case ui::FaultReportOutcome::Status::Failed:
      err << "cannot write " << pdf << ": " << outcome.message << '\n';
      return 1;
  }
  out << pdf << '\n';
  return 0;
}

}  // namespace tavlon::cli
