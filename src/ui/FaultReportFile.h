// The fault report of a record window written as a PDF file: the analysis of the window's
// curves (with the roles given, else the record's own), where the faults lie when a line is
// given (from this end alone or with the other end's record) with their R-X diagrams, the pages
// on the paper chosen, and the file written beside its target and renamed into place. The
// command line's report and the window's "Fault Report..." command both write it here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "analysis/LineData.h"
#include "analysis/Location.h"
#include "analysis/RelayZones.h"
#include "print/PageSetup.h"

namespace tavlon {
class TMDIChild;
}

namespace tavlon::ui {

struct FaultReportJob {
  std::string fileName;  // the record's file as the header shows it
  // The channel roles ("VA=1,...,TRIP=D1"); empty: the ones the record keeps, else the
  // detected ones.
  std::string roles;
  // The line the faults are located on; without it the distance column stays empty.
  std::optional<analysis::LineData> line;
  // The sources behind the ends, and whether the record's currents flow from the line into
  // the bus (transformers pointing the other way).
  analysis::LocationOptions location;
  bool reverseCurrent = false;
  // The relay's zones drawn in the R-X diagrams of the located faults.
  std::optional<analysis::ZoneSet> zones;
  // With the line: the other end's record, read with the window's settings (a .ZAV with its
  // continuation files when joinOtherEnd), with the roles its side file keeps and its currents
  // reversed when otherReverseCurrent.
  std::string otherEnd;
  bool joinOtherEnd = true;
  bool otherReverseCurrent = false;
  int cycles = 3;  // the strips reach this many cycles before inception and after clearing
  TPaperSize paper = TPaperSize::A4;
  // Told the pages drawn of all of them (total 0 while the record is analysed); false stops
  // the report and nothing is written.
  std::function<bool(int done, int total)> progress;
};

struct FaultReportOutcome {
  enum class Status {
    Written,
    Cancelled,  // the progress callback stopped it
    BadRoles,   // the roles given do not fit the record
    OtherEndUnreadable,
    Failed,  // the PDF could not be made or put in place
  };
  Status status = Status::Failed;
  std::string message;  // why, for every status but Written and Cancelled
  bool Written() const { return status == Status::Written; }
};

// Writes the report of `window` into `pdf`. The window is the report's own: its zoom, markers,
// strips and visibility are changed for the pages (a record window's duplicate, or one opened
// for the report). An older file of that name stays as it was unless the report succeeds.
FaultReportOutcome WriteFaultReportPdf(TMDIChild& window, const std::string& pdf,
                                       const FaultReportJob& job);

}  // namespace tavlon::ui
