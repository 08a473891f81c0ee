// Printing a record window on landscape sheets: a time range of the record (the window's whole
// range or the span it shows, at the window's zoom, or the whole range scaled to one page width)
// cut into horizontal pages, the visible strips stacked down each of them and spilling onto
// further sheets (vertical pages), each sheet with its header, page label and time axis, the
// curve names on the first horizontal page or on every one. Strips, markers and the axis are
// drawn by the record window's own routines, at the printer's scale; a preview draws the same
// sheets on any canvas without a job.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "print/PageSetup.h"
#include "print/PrinterDevice.h"
#include "recordwindow/Canvas.h"

namespace tavlon {

class TMDIChild;
class TZirGraph;

// What the header shows of the main window: the marker read-outs and the measuring types.
struct TPrintHeaderTexts {
  std::string MPoz, MKul;
  std::string MeresTipus1, MeresTipus2;
};

// The letters of vertical page j (from 1): "A".."Z", then "AA", "BB", ...
std::string VertPageLabel(int j);

class TRecordPrint {
 public:
  // screenPpi: the window's screen resolution (pixels per inch).
  TRecordPrint(const TMDIChild& window, TPrinterDevice& printer, const TPageSetup& setup,
               int screenPpi = 96);

  void SetHeaderTexts(const TPrintHeaderTexts& texts) { FTexts = texts; }
  // Called after each printed sheet with the number of sheets so far; false cancels the job.
  void SetProgress(std::function<bool(int)> fn) { FProgress = std::move(fn); }

  // Horizontal pages, at least 1.
  int PageCount();
  // Sheets of one horizontal page, at least 1.
  int VertPageCount();
  // Vertical screen pixels to printer pixels.
  int YPToPrPoint(int pixel) const;
  // Whether a page's printable width (after the margins and the names column) holds at least
  // one millisecond (with the range scaled to one page: one printer pixel); without it the
  // pages would never reach the end of the record.
  bool PageWidthUsable();
  bool IsColorPrinter() const { return FIsColorPrinter; }
  int HorzRes() const { return FHorzRes; }
  int VertRes() const { return FVertRes; }

  // Prints the horizontal pages ElsoPage..UtolsoPage, of each the sheets VertElsoPage..
  // VertUtolsoPage, on Canv. With PView it only draws (no job is started, advanced or ended).
  // False when the job was cancelled or the width is not usable (nothing printed then).
  bool FilePrint(TCanvas& Canv, bool PView, int ElsoPage, int UtolsoPage, int VertElsoPage,
                 int VertUtolsoPage);

 private:
  struct TSheet;
  void Prepare();
  int HeaderHeight();
  // A printable width in printer pixels as whole ms at the window's zoom (round half to even).
  int64_t WidthMs(int printerPixels) const;
  // Where horizontal page i (from 1) begins, in ms.
  double PageStart(int i) const;
  bool NamesOnPage(int i) const { return FSetup.NevNyomtat && (i == 1 || FSetup.NamesEveryPage); }
  int ScreenToPrinterX(int px) const;
  int MmToPrinter(int mm, int dpi) const;
  void DrawHeader(TCanvas& canvas, int i, int j) const;
  void DrawAxis(TCanvas& canvas, int x0, int y, double start) const;
  void DrawStrip(TCanvas& canvas, int ix, const TZirGraph& g, int i, int x0, int y, int h,
                 double start, double end, int pageW) const;
  void DrawNameCell(TCanvas& canvas, const TZirGraph& g, int left, int top, int right,
                    int bottom) const;

  const TMDIChild& FWindow;
  TPrinterDevice& FPrinter;
  TPageSetup FSetup;
  int FPpi;
  TPrintHeaderTexts FTexts;
  std::function<bool(int)> FProgress;

  int FHorzRes = 0, FVertRes = 0;
  int FPageW = 0, FPageH = 0;
  int FHMarg = 0, FVMarg = 0, FNameW = 0;
  int FTop = 0, FAxisH = 0;
  // Printer pixels per ms.
  double FXRes = 0;
  // The printed range and the ms of the first and of each further horizontal page.
  double FFrom = 0, FTo = 0;
  double FFirstMs = 0, FNextMs = 0;
  bool FIsColorPrinter = true;
};

}  // namespace tavlon
