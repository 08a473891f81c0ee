#include "ui/FaultReportFile.h"

#include <QPainter>
#include <QPrinter>
#include <QString>

#include <ctime>
#include <exception>

#include "analysis/Analysis.h"
#include "analysis/Location.h"
#include "print/FaultReport.h"
#include "recordwindow/MDIChild.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "support/FileTransaction.h"
#include "support/Translation.h"
#include "support/Version.h"
#include "ui/FaultReportPrinter.h"

namespace tavlon::ui {

namespace {

// Fine enough that the strips' lines and small print stay sharp when zoomed in.
constexpr int kPdfDpi = 600;

}  // namespace

FaultReportOutcome WriteFaultReportPdf(TMDIChild& window, const std::string& pdf,
                                       const FaultReportJob& job) {
  using Status = FaultReportOutcome::Status;
  bool stopped = false;
  auto going = [&job, &stopped](int done, int total) {
    if (job.progress && !job.progress(done, total)) stopped = true;
    return !stopped;
  };
  if (!going(0, 0)) return {Status::Cancelled, {}};

  // The analysis of the window's curves, with the roles given, else those the record keeps.
  const analysis::RecordInput input =
      AnalysisInputFrom(window.ZirCurves(), window.LineFrek().LineFrek(), window.MintaIdo(),
                        window.CmtdInf().HasStamps ? window.CmtdInf().OriginMicros : 0);
  analysis::AnalysisOptions analysisOptions;
  if (!job.roles.empty()) {
    analysis::Roles roles;
    std::string problem = analysis::ParseRoles(job.roles, roles);
    if (problem.empty()) problem = analysis::CheckRoles(roles, input);
    if (!problem.empty()) return {Status::BadRoles, problem};
    analysisOptions.roles = job.roles;
  } else {
    analysisOptions.roles = window.Roles();
  }
  const analysis::AnalysisResult result = analysis::Analyze(input, analysisOptions);
  if (!going(0, 0)) return {Status::Cancelled, {}};

  // With the line, where the faults lie: from this record alone, or with the other end's.
  TFaultReportOptions options;
  std::optional<analysis::LocationResult> location;
  if (job.line) {
    const analysis::Terminal local{&input, &result, job.reverseCurrent};
    if (job.otherEnd.empty()) {
      location = analysis::Locate(local, *job.line, job.location);
    } else {
      TLoadedRecord other;
      const std::string message =
          LoadRecordDocument(job.otherEnd, window.Settings(), job.joinOtherEnd, {}, other);
      if (!message.empty()) return {Status::OtherEndUnreadable, message};
      // Initialised, never assigned: the input's channel readers point into the record.
      const analysis::RecordInput otherInput = AnalysisInputFrom(other);
      analysis::AnalysisOptions otherOptions;
      otherOptions.roles = other.Roles;
      const analysis::AnalysisResult otherResult = analysis::Analyze(otherInput, otherOptions);
      const analysis::Terminal remote{&otherInput, &otherResult, job.otherReverseCurrent};
      location = analysis::Locate(local, *job.line, job.location, &remote);
    }
    options.line = &*job.line;
    options.location = &*location;
    options.record = &input;
    options.reverseCurrent = job.reverseCurrent;
    if (job.zones) options.zones = &*job.zones;
  }
  options.fileName = job.fileName;
  options.cycles = job.cycles;
  options.made = ReportTime(std::time(nullptr));
  options.progress = going;

  // Written beside the target and renamed into place: a failed or cancelled report leaves no
  // half file and keeps an older one.
  TFileTransaction files;
  std::string error;
  TOutFile* file = files.Add(pdf, error);
  if (!file) return {Status::Failed, error};
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(kPdfDpi);
  printer.setColorMode(QPrinter::Color);
  printer.setOutputFileName(
      QString::fromStdString("/proc/self/fd/" + std::to_string(file->Descriptor())));
  printer.setDocName(QString::fromStdString("Tavlon - " + job.fileName));
  printer.setCreator(QStringLiteral("Tavlon ") + QString::fromLatin1(kTavlonVersion));
  {
    QPainter painter;
    QtReportPrinter pages(printer, painter, job.paper);
    try {
      error = PrintFaultReport(window, result, options, pages);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!pages.End() && error.empty()) error = Tr("The PDF could not be finished.");
  }
  if (stopped) return {Status::Cancelled, {}};
  if (error.empty()) error = files.Commit();
  if (!error.empty()) return {Status::Failed, error};
  return {Status::Written, {}};
}

}  // namespace tavlon::ui
