// tavlon-cli report: the fault report of a record as a PDF (runs in tavlon-draw).
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QSettings>

#include <unistd.h>

#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/LineData.h"
#include "analysis/Location.h"
#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "app/CliRender.h"
#include "print/FaultReport.h"
#include "session/RecordAnalysis.h"
#include "shell/Language.h"
#include "support/FileTransaction.h"
#include "support/TextHelpers.h"
#include "support/Version.h"
#include "ui/FaultReportPrinter.h"

namespace tavlon::cli {

namespace {

constexpr int kPdfDpi = 600;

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
  const std::string own = OwnFolder();
  for (const std::string& dir : {own + "/locale", own + "/../../share/tavlon/locale"})
    if (::access(dir.c_str(), R_OK | X_OK) == 0) return dir;
  return own + "/locale";
}

// The interface language: the one given, else the one the window keeps for the user (read
// only: a report writes no settings).
bool ChooseReportLanguage(const std::string& given, std::ostream& err) {
  const std::string dir = LocaleFolder();
  std::string code = given;
  if (code.empty()) {
    const QSettings store(QStringLiteral("Velmora"), QStringLiteral("Tavlon"));
    code = store.value(QStringLiteral("Language")).toString().toStdString();
    if (code.empty()) return true;
  }
  for (const std::string& c : AvailableLanguages(dir))
    if (SameTextAscii(c, code)) {
      if (SetCurrentLanguage(dir, c) || given.empty()) return true;
      break;
    }
  if (given.empty()) return true;
  err << "--lang " << given << ": no catalogue of that language in " << dir << '\n';
  return false;
}

}  // namespace

int RunReport(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return 2;
  const std::string record = argv[0];
  const std::string pdf = argv[1];
  analysis::AnalysisOptions analysisOptions;
  TFaultReportOptions reportOptions;
  std::string language, otherEnd;
  std::optional<analysis::LineData> line;
  auto take = [&](const std::string& opt, const std::string& value) {
    int32_t n = 0;
    if (opt == "--roles") {
      analysisOptions.roles = value;
      return true;
    }
    if (opt == "--cycles")
      return TryStrToInt(value, n) && (reportOptions.cycles = n) >= 0 && n <= 100;
    if (opt == "--lang") {
      language = value;
      return !value.empty();
    }
    if (opt == "--other-end") {
      otherEnd = value;
      return !value.empty();
    }
    if (opt == "--line") {
      analysis::LineData l;
      if (!analysis::ParseLine(value, l).empty()) return false;
      line = l;
      return true;
    }
    return false;
  };
  if (!ReadOptions(argc, argv, 2, {}, take, err)) return 2;

  const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
  if (!ChooseReportLanguage(language, err)) return 2;
  std::string message;
  const std::unique_ptr<TMDIChild> opened = OpenForDrawing(record, 1600, 1000, message);
  if (!opened) {
    err << message << '\n';
    return 1;
  }
  TMDIChild& window = *opened;

  // The analysis of the window's curves, with the roles given, else those the record keeps.
  const analysis::RecordInput input =
      AnalysisInputFrom(window.ZirCurves(), window.LineFrek().LineFrek(), window.MintaIdo(),
                        window.CmtdInf().HasStamps ? window.CmtdInf().OriginMicros : 0);
  if (!analysisOptions.roles.empty()) {
    analysis::Roles roles;
    std::string problem = analysis::ParseRoles(analysisOptions.roles, roles);
    if (problem.empty()) problem = analysis::CheckRoles(roles, input);
    if (!problem.empty()) {
      err << "--roles \"" << analysisOptions.roles << "\": " << problem << '\n';
      return 2;
    }
  } else {
    analysisOptions.roles = window.Roles();
  }
  const analysis::AnalysisResult result = analysis::Analyze(input, analysisOptions);

  // With the line, where the faults lie: from this record alone, or with the other end's.
  std::optional<analysis::LocationResult> location;
  if (!otherEnd.empty() && !line) {
    err << "--other-end needs --line: the other end's record serves the fault location\n";
    return 2;
  }
  if (line) {
    const analysis::Terminal local{&input, &result, false};
    if (otherEnd.empty()) {
      location = analysis::Locate(local, *line);
    } else {
      TLoadedRecord other;
      if (!ReadDocument(otherEnd, other, message)) {
        err << message << '\n';
        return 1;
      }
      // Initialised, never assigned: the input's channel readers point into the record.
      const analysis::RecordInput otherInput = AnalysisInputFrom(other);
      analysis::AnalysisOptions otherOptions;
      otherOptions.roles = other.Roles;
      const analysis::AnalysisResult otherResult = analysis::Analyze(otherInput, otherOptions);
      const analysis::Terminal remote{&otherInput, &otherResult, false};
      location = analysis::Locate(local, *line, {}, &remote);
    }
    reportOptions.line = &*line;
    reportOptions.location = &*location;
  }

  reportOptions.fileName = record;
  reportOptions.made = ReportTime(std::time(nullptr));

  // Written beside the target and renamed into place, as print does: a failed report leaves
  // no half file and keeps an older one.
  TFileTransaction files;
  std::string error;
  TOutFile* file = files.Add(pdf, error);
  if (!file) {
    err << "cannot write " << pdf << ": " << error << '\n';
    return 1;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(kPdfDpi);
  printer.setColorMode(QPrinter::Color);
  printer.setOutputFileName(
      QString::fromStdString("/proc/self/fd/" + std::to_string(file->Descriptor())));
  printer.setDocName(QString::fromStdString("Tavlon - " + record));
  printer.setCreator(QStringLiteral("Tavlon ") + QString::fromLatin1(kTavlonVersion));
  {
    QPainter painter;
    ui::QtReportPrinter pages(printer, painter);
    try {
      error = PrintFaultReport(window, result, reportOptions, pages);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!pages.End() && error.empty()) error = "the PDF could not be finished";
  }
  if (error.empty()) error = files.Commit();
  if (!error.empty()) {
    err << "cannot write " << pdf << ": " << error << '\n';
    return 1;
  }
  out << pdf << '\n';
  return 0;
}

}  // namespace tavlon::cli
