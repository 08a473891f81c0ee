/*
 * Lays out a record window's visible strips on landscape printer pages and draws them. Prepare
 * turns the margins, the names column, the header and the axis into printer pixels and works out
 * how many milliseconds the first and the following horizontal pages hold; PageCount, PageStart
 * and VertPageCount build on those values. FilePrint walks horizontal pages i and, inside each,
 * the strips, opening a new vertical page j whenever the next strip and an axis would no longer
 * fit. Each sheet gets its strips with name cells and markers, then its header and time axis.
 * PageWidthUsable, PageCount and VertPageCount call Prepare again, so each reads the printer's
 * current values.
 */
#include "print/RecordPrint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "curves/CurveText.h"
#include "records/RogzIdo.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/Marker.h"
#include "recordwindow/XTengely.h"
#include "recordwindow/ZirGraph.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

constexpr TCanvasColor kBlack = 0x000000;
constexpr TCanvasColor kWhite = 0xFFFFFF;

// Rounds value*mul/div and keeps it within half the int range, so sums of a few such results stay
// in range; a div of zero or below gives the value truncated. Example: MmToPrinter(10, 600) =
// Scale(100, 600, 254) = round(236.2) = 236.
int Scale(double value, int mul, int div) {
  if (div <= 0) return static_cast<int>(value);
  const double v = std::round(value * mul / div);
  return static_cast<int>(std::clamp(v, double{INT_MIN / 2}, double{INT_MAX / 2}));
}

int64_t Clamp64(double v) {
  // Infinities and NaN map to a quarter of the int64 range (NaN to the positive end); finite
  // values are held within ±9e15.
  if (!std::isfinite(v)) return v < 0 ? INT64_MIN / 4 : INT64_MAX / 4;
  return static_cast<int64_t>(std::clamp(v, -9.0e15, 9.0e15));
}

// "Page %d/%s" with the page number and the letters filled in, without a format function
// reading the (translated) pattern.
std::string PageLabel(int i, int j) {
  std::string pattern = Tr("Page %d/%s");
  std::string out;
  bool d = false, s = false;
  // Only the first %d and the first %s are filled in; any further or other % sequence is copied as
  // it stands. Example: i=3, j=2 with "Page %d/%s" gives "Page 3/B".
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] == '%' && k + 1 < pattern.size()) {
      if (pattern[k + 1] == 'd' && !d) {
        out += std::to_string(i);
        d = true;
        ++k;
        continue;
      }
      if (pattern[k + 1] == 's' && !s) {
        out += VertPageLabel(j);
        s = true;
        ++k;
        continue;
      }
    }
    out += pattern[k];
  }
  return out;
}

}  // namespace

// Letters A..Z for 1..26, then repeated: j=27 gives "AA", j=28 "BB", j=53 "AAA"; j below 1 gives
// "".
std::string VertPageLabel(int j) {
  if (j < 1) return {};
  const int letter = (j - 1) % 26;
  const int times = (j - 1) / 26 + 1;
  return std::string(static_cast<size_t>(times), static_cast<char>('A' + letter));
}

TRecordPrint::TRecordPrint(const TMDIChild& window, TPrinterDevice& printer,
                           const TPageSetup& setup, int screenPpi)
    : FWindow(window), FPrinter(printer), FSetup(setup), FPpi(screenPpi > 0 ? screenPpi : 96) {}

// Tenths of a millimetre over the 254 tenths in an inch.
int TRecordPrint::MmToPrinter(int mm, int dpi) const {
  return Scale(mm * 10.0, dpi, 254);
}

int TRecordPrint::ScreenToPrinterX(int px) const {
  return Scale(px, FHorzRes, FPpi);
}

int TRecordPrint::YPToPrPoint(int pixel) const {
  return Scale(pixel, FVertRes, FPpi);
}

// Printer pixels go back to screen pixels (rounded) and are divided by the window's XFelb.
// Example: 2400 printer pixels at 600 dpi and 96 ppi give 384 screen pixels; with XFelb 2 that is
// 192.
int64_t TRecordPrint::WidthMs(int printerPixels) const {
  const double screenPx = std::round(static_cast<double>(printerPixels) * FPpi / FHorzRes);
  const double ms = screenPx / FWindow.XFelb();
  return Clamp64(RoundHalfEven(ms));
}

void TRecordPrint::Prepare() {
  // Landscape is set first so that the sizes read next are the landscape ones.
  FPrinter.SetLandscape();
  // At least 1, because WidthMs divides by these resolutions.
  FHorzRes = std::max(1, FPrinter.HorzRes());
  FVertRes = std::max(1, FPrinter.VertRes());
  FPageW = FPrinter.PageWidth();
  FPageH = FPrinter.PageHeight();
  FHMarg = MmToPrinter(FSetup.HorzMargin, FHorzRes);
  FVMarg = MmToPrinter(FSetup.VertMargin, FVertRes);
  FNameW = FSetup.NevNyomtat ? ScreenToPrinterX(FWindow.NamesWidth()) : 0;
  const int colors = FPrinter.NumColors();
  // NumColors reports -1 for more than 256 colours; two or fewer count as a monochrome printer.
  FIsColorPrinter = colors > 2 || colors == -1;
  // FVertRes must already be set here, since HeaderHeight measures its 2 mm gap with it.
  FTop = FVMarg + HeaderHeight();
  FAxisH = YPToPrPoint(kXTengelyHeight);
  // Printer pixels per unit of time at the window's zoom: 600 dpi, XFelb 2 and 96 ppi give 12.5.
  FXRes = static_cast<double>(FHorzRes) * FWindow.XFelb() / FPpi;

  const double minIdo = FWindow.MinRelIdo(), maxIdo = FWindow.MaxRelIdo();
  FFrom = minIdo;
  FTo = std::max(minIdo, maxIdo);
  if (FSetup.Range == TPrintRange::Visible) {
    // The view, within the window's limits (a view wider than the record ends at its end).
    const double left = FWindow.PozToIdo(0);
    const double right = FWindow.PozToIdo(FWindow.CurveAreaWidth());
    if (std::isfinite(left) && std::isfinite(right)) {
      // FFrom is clamped first and FTo then against the new FFrom: a window of 0..1000 viewed at
      // -50..400 prints 0..400.
      FFrom = std::clamp(left, FFrom, FTo);
      FTo = std::clamp(right, FFrom, FTo);
    }
  }
  // With wide margins or a wide names column these can reach zero or below; PageWidthUsable then
  // reports the page unusable.
  const int firstW = FPageW - 2 * FHMarg - FNameW;
  const int nextW = FSetup.NamesEveryPage ? firstW : FPageW - 2 * FHMarg;
  if (FSetup.Range == TPrintRange::FitWidth) {
    // One page across: the range fills the first page's printable width.
    const double span = FTo - FFrom;
    if (span > 0 && firstW > 0) FXRes = firstW / span;
    // The whole span, at least 1, is one page; a first page with no width leaves both at 0. FXRes
    // is replaced only for a positive span.
    FFirstMs = FNextMs = firstW > 0 ? std::max(span, 1.0) : 0;
  } else {
    FFirstMs = static_cast<double>(WidthMs(firstW));
    FNextMs = static_cast<double>(WidthMs(nextW));
  }
}

// The bold title line, one normal line for the marker text only when a left marker exists (as
// DrawHeader draws it), and a 2 mm gap.
int TRecordPrint::HeaderHeight() {
  int h = FPrinter.TextHeight(TCanvasFont::Bold, "Hp");
  if (FWindow.BalMarker() != nullptr) h += FPrinter.TextHeight(TCanvasFont::Normal, "Hp");
  return h + MmToPrinter(2, FVertRes);
}

bool TRecordPrint::PageWidthUsable() {
  Prepare();
  return FFirstMs > 0 && FNextMs > 0;
}

int TRecordPrint::PageCount() {
  Prepare();
  // An empty range or unusable widths still count as one page.
  if (FFrom >= FTo || FFirstMs <= 0 || FNextMs <= 0) return 1;
  // The first page, then as many further pages as the rest needs (a rest below a µs, left by
  // a view's fractional ends, needs none).
  const double rest = FTo - (FFrom + FFirstMs);
  // Example: range 0..1000, first page 300, next pages 400: the rest is 700, 700/400 = 1.75 rounds
  // up to 2, so 3 pages.
  const double count = 1 + (rest > 1e-3 ? std::ceil(rest / FNextMs - 1e-9) : 0);
  return static_cast<int>(std::min<double>(count, INT_MAX));
}

// Reads the values of the last Prepare without calling it; with the example above page 3 starts at
// 700.
double TRecordPrint::PageStart(int i) const {
  if (i <= 1) return FFrom;
  return FFrom + FFirstMs + (static_cast<double>(i) - 2) * FNextMs;
}

int TRecordPrint::VertPageCount() {
  Prepare();
  // Follows the break rule of FilePrint's strip loop, so the counts match; hidden strips are
  // skipped, and a strip too tall for any page still opens a page of its own.
  int y = FTop, count = 1;
  for (const auto& g : FWindow.ZirGraphs()) {
    if (!g->Lathato()) continue;
    const int h = YPToPrPoint(g->Height);
    if (int64_t{FVMarg} + y + h + FAxisH <= FPageH) {
      y += h;
    } else {
      ++count;
      y = FTop + h;
    }
  }
  return count;
}

bool TRecordPrint::FilePrint(TCanvas& Canv, bool PView, int ElsoPage, int UtolsoPage,
                             int VertElsoPage, int VertUtolsoPage) {
  FPrinter.SetTitle("Tavlon - " + FWindow.FajlNev());
  if (!PageWidthUsable()) return false;  // also prepares the sizes
  const int pages = PageCount();

  bool started = false, cancelled = false;
  int sheets = 0;
  if (!PView) FPrinter.BeginDoc();
  // The first sheet opens without NewPage; each later one calls it, when printing only.
  auto beginSheet = [&] {
    if (started && !PView) FPrinter.NewPage();
    started = true;
  };
  // Counts the sheets drawn over all horizontal pages; a progress call returning false sets
  // cancelled, which stops both loops and aborts the job.
  auto sheetDone = [&] {
    ++sheets;
    if (FProgress && !FProgress(sheets)) cancelled = true;
  };
  // Vertical pages outside the chosen span are still walked for layout, so j numbers stay the same
  // whatever span is chosen.
  auto inVert = [&](int j) { return j >= VertElsoPage && j <= VertUtolsoPage; };

  try {
    const TCanvasStateSaver saved(Canv);
    const TCanvasScope scope(Canv);
    Canv.SetFont(TCanvasFont::Normal);
    Canv.SetPen(TCanvasPen{kBlack, 1, TPenStyle::Solid});
    Canv.SetBrushColor(kWhite);
    Canv.SetFontColor(kBlack);

    // The horizontal pages before ElsoPage are skipped by their times alone.
    for (int i = std::max(1, ElsoPage); i <= std::min(UtolsoPage, pages) && !cancelled; ++i) {
      const double start = PageStart(i);
      // The last page ends at FTo rather than after a full page.
      const double end = std::min(start + (i == 1 ? FFirstMs : FNextMs), FTo);
      // The page's width in printer pixels for its time span; FitWidth uses the FXRes that Prepare
      // fitted to the first page.
      const double scaled =
          FSetup.Range == TPrintRange::FitWidth
              ? std::ceil(FXRes * (end - start) - 1e-6)
              : std::ceil(static_cast<double>(FHorzRes) * (end - start) * FWindow.XFelb() / FPpi);
      const int pageW = static_cast<int>(std::clamp(scaled, 0.0, double{INT_MAX / 4}));
      const int x0 = NamesOnPage(i) ? FHMarg + FNameW : FHMarg;

      int j = 1, y = FTop;
      if (inVert(j)) beginSheet();
      const auto& graphs = FWindow.ZirGraphs();
      for (size_t k = 0; k < graphs.size() && !cancelled; ++k) {
        const TZirGraph& g = *graphs[k];
        if (!g.Lathato()) continue;
        const int h = YPToPrPoint(g.Height);
        // A strip must fit together with an axis below it above the bottom margin; the sum is done
        // in int64 so large heights cannot overflow.
        if (int64_t{FVMarg} + y + h + FAxisH > FPageH) {
          if (inVert(j)) {
            // A vertical page gets its header and axis only once its strips are drawn, and only
            // when it is in the chosen span.
            DrawHeader(Canv, i, j);
            DrawAxis(Canv, x0, y, start);
            sheetDone();
            if (cancelled) break;
          }
          ++j;
          y = FTop;
          if (inVert(j)) beginSheet();
        }
        if (inVert(j)) DrawStrip(Canv, static_cast<int>(k), g, i, x0, y, h, start, end, pageW);
        y += h;
      }
      // y above FTop means at least one strip was placed on this last vertical page.
      if (!cancelled && y > FTop && inVert(j)) {
        DrawHeader(Canv, i, j);
        DrawAxis(Canv, x0, y, start);
        sheetDone();
      }
    }
  } catch (...) {
    // An exception ends the job with EndDoc, not Abort, before it is passed on.
    if (!PView) FPrinter.EndDoc();
    throw;
  }
  if (!PView) {
    // A cancelled job is discarded instead of printed.
    if (cancelled)
      FPrinter.Abort();
    else
      FPrinter.EndDoc();
  }
  return !cancelled;
}

void TRecordPrint::DrawHeader(TCanvas& canvas, int i, int j) const {
  const TCanvasScope scope(canvas);
  canvas.SetBrushColor(kWhite);
  canvas.SetFontColor(kBlack);
  canvas.SetFont(TCanvasFont::Bold);
  const std::string title = FWindow.AllomasNev() + " " + RogzIdoSzoveg(FWindow.MintaIdo());
  const int titleH = canvas.TextHeight(title);
  // x is (page width − right margin − title width) / 2, never below 0; the page label sits flush
  // with the right margin on the same line.
  canvas.TextOut(std::max(0, (FPageW - FHMarg - canvas.TextWidth(title)) / 2), FVMarg, title);

  canvas.SetFont(TCanvasFont::Normal);
  const std::string label = PageLabel(i, j);
  canvas.TextOut(FPageW - FHMarg - canvas.TextWidth(label), FVMarg, label);

  if (FWindow.BalMarker() == nullptr) return;
  // The marker texts come from FTexts; the interval is added only when a right marker exists, and
  // the second measure type only when the window has two.
  std::string line = Tr("Left marker") + ": " + FTexts.MPoz;
  if (FWindow.JobbMarker() != nullptr)
    line += ", " + Tr("Time interval between markers") + ": " + FTexts.MKul;
  line += " [" + FTexts.MeresTipus1;
  if (FWindow.KetMeres()) line += ", " + FTexts.MeresTipus2;
  line += "]";
  canvas.TextOut((FPageW - FHMarg - canvas.TextWidth(line)) / 2, FVMarg + titleH, line);
}

void TRecordPrint::DrawAxis(TCanvas& canvas, int x0, int y, double start) const {
  TXTengelyParams a;
  a.LPos = x0;
  a.TPos = y;
  a.RPos = FPageW - FHMarg;
  a.BPos = y + FAxisH;
  a.XRes = FXRes;
  a.MinIdo = start;
  a.WindowXFelb = FWindow.XFelb();
  // The ticks stay within the printed range.
  a.MinRelIdo = static_cast<int>(std::floor(FFrom));
  a.MaxRelIdo = static_cast<int>(std::ceil(FTo));
  a.Printing = true;
  a.PrinterDpiX = FHorzRes;
  a.PrinterDpiY = FVertRes;
  a.ScreenPpi = FPpi;
  a.PrintVariant = true;
  XTengelyDraw(canvas, a);
}

void TRecordPrint::DrawStrip(TCanvas& canvas, int ix, const TZirGraph& g, int i, int x0, int y,
                             int h, double start, double end, int pageW) const {
  // The name cell fills the names column beside the strip, on pages that show names.
  if (NamesOnPage(i)) DrawNameCell(canvas, g, FHMarg, y, FHMarg + FNameW, y + h);

  TGraphPaintParams p;
  p.L = x0;
  p.T = y;
  p.R = x0 + pageW;
  p.B = y + h;
  p.XRes = FXRes;
  p.MinIdo = start;
  p.Printing = true;
  p.ColorPrinter = FIsColorPrinter;
  p.VisibleGrid = FWindow.Settings().VisibleGrid;
  p.BackColor = FWindow.Settings().DefBackColor;
  {
    // A curve beyond its scale stays in its strip, as on the screen.
    const TCanvasScope clip(canvas);
    // Drawing is limited to the strip's rectangle, one pixel past its right and bottom edges.
    canvas.IntersectClip(p.L, p.T, p.R + 1, p.B + 1);
    g.DrawGraph(canvas, p);
  }

  const TZirCurve* first = g.TopCurve();
  const bool valos = first != nullptr && first->JelTip() == JelTip_valos;
  const TPrintRect rect{p.L, p.T, p.R, p.B};
  const TMarkerPrintScale scale{YPToPrPoint(3), YPToPrPoint(1)};
  for (const TMarker* m : {static_cast<const TMarker*>(FWindow.BalMarker()),
                           static_cast<const TMarker*>(FWindow.JobbMarker())}) {
    if (m == nullptr) continue;
    const double t = m->PozicioIdo();
    // Only a marker strictly inside the page's time span is drawn, so one exactly at the page's
    // start or end is left out on that page.
    if (!(t > start && t < end)) continue;
    m->Print(canvas, FXRes, start, rect, valos, ix, YPToPrPoint(2),
             first != nullptr && m->KetMeresKell(*first), scale);
  }
}

void TRecordPrint::DrawNameCell(TCanvas& canvas, const TZirGraph& g, int left, int top, int right,
                                int bottom) const {
  const TCanvasScope scope(canvas);
  canvas.SetFont(TCanvasFont::Normal);
  canvas.SetBrushColor(kWhite);
  canvas.SetFontColor(kBlack);
  // A text is drawn only when the cell is at least as wide as that text.
  const int w = right - left;
  const int e = ScreenToPrinterX(2), f = ScreenToPrinterX(1);
  const int gx = left + e;
  const int mid = top + (bottom - top) / 2;
  auto text = [&](int x, int y, const std::string& s, int width) {
    if (!s.empty() && w >= width) canvas.TextOut(x, y, s);
  };
  if (const TZirCurve* c = g.TopCurve()) {
    const std::string& name = c->Name();
    // An empty name is measured as "Hp", so the line height is never zero.
    const int th = canvas.TextHeight(name.empty() ? std::string("Hp") : name);
    // A valos top curve whose JelNagyitas is not 15 gets its name above the middle and its units
    // below; one with JelNagyitas over 30 also gets its max value at the top right and its min
    // value at the bottom right. Any other curve gets only its name, centred on the middle.
    if (c->JelTip() == JelTip_valos && c->JelNagyitas() != 15) {
      text(gx, mid - th, name, canvas.TextWidth(name));
      text(gx, mid, c->Units(), canvas.TextWidth(c->Units()));
      if (c->JelNagyitas() > 30) {
        const int maxW = canvas.TextWidth(SzamCsoportos(c->MaxValue()));
        const int minW = canvas.TextWidth(SzamCsoportos(c->MinValue()));
        text(right - e - maxW, top + f, c->MaxValueStr(), maxW);
        text(right - e - minW, bottom - th - f, c->MinValueStr(), minW);
      }
    } else {
      text(gx, mid - th / 2, name, canvas.TextWidth(name));
    }
  }
  // The frame is drawn even when the strip has no top curve.
  canvas.Frame(left, top, right, bottom);
}

}  // namespace tavlon
