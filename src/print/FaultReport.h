// The fault report of a record laid out on pages: a header, the table of the analysis's
// events, each event's phasors and sequence components one cycle after inception (and its R-X
// diagram when the faults were located), and the strips of the role channels around each fault
// drawn by the record window's own picture.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/LineData.h"
#include "analysis/Location.h"
#include "analysis/RelayZones.h"
#include "recordwindow/Canvas.h"
#include "recordwindow/Marker.h"

namespace tavlon {

class TMDIChild;

// The pages a report is drawn on, each portrait or landscape, on one paper size without
// printer margins; a printer, a PDF or a preview binds it.
class TReportPrinter {
 public:
  virtual ~TReportPrinter() = default;
  // Starts the next page (the first one too) in the given orientation; false when the
  // printer cannot. The canvas draws on it from its top-left corner, in printer pixels.
  virtual bool NewPage(bool landscape) = 0;
  // The portrait page's size in printer pixels, and the printer's dots per inch.
  virtual int PortraitWidth() = 0;
  virtual int PortraitHeight() = 0;
  virtual int Dpi() = 0;
  // The page's canvas: Normal is the body text, Bold the headings, ValueBox the small print.
  virtual TCanvas& Canvas() = 0;
  // A picture drawn for width x height screen pixels, scaled into left..right x top..bottom
  // of the page (kept as lines and text, not as an image).
  virtual void DrawPicture(int left, int top, int right, int bottom, int width, int height,
                           const std::function<void(TCanvas&)>& draw) = 0;
  // How the picture's value boxes measure their texts.
  virtual TTextMeasureFn PictureTextMeasure() = 0;
};

struct TFaultReportOptions {
  std::string fileName;  // the record's file as the header shows it
  int cycles = 3;        // the strips reach this many cycles before inception and after clearing
  std::string made;      // when the report was made, for the footers (see ReportTime)
  // The number of events that get a page of strips; the table lists them all.
  int maxStripPages = 20;
  // The line and where on it the events lie, when the faults were located; the distance
  // column stays empty without them.
  const analysis::LineData* line = nullptr;
  const analysis::LocationResult* location = nullptr;
  // With the location, each event gets its R-X diagram: from the record as the analysis read
  // it, its currents reversed when asked, with the relay's zones when there are some.
  const analysis::RecordInput* record = nullptr;
  bool reverseCurrent = false;
  const analysis::ZoneSet* zones = nullptr;
  // Told the pages drawn so far of all of them before each page and once at the end; false
  // stops the report, which then returns why.
  std::function<bool(int done, int total)> progress;
};

// The local time as the locale writes it: the footers' "made" text.
std::string ReportTime(std::time_t when);

// Draws the report of `result` (the analysis of the window's curves). The window is the
// report's own: its zoom, markers, strip heights and visible strips are set for each page. An
// empty result on success, else why it stopped.
std::string PrintFaultReport(TMDIChild& window, const analysis::AnalysisResult& result,
                             const TFaultReportOptions& options, TReportPrinter& printer);

}  // namespace tavlon
