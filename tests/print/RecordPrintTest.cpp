/*
 * Tests for TRecordPrint, which lays a record window's curve strips out over printer sheets, and
 * for TSetPageForm, which loads and stores the page setup. TFakePrinter stands in for the printer:
 * it reports a fixed page size and resolution, logs the job calls, and marks where each sheet
 * starts in a shared TRecordingCanvas. Sheet(k) can then cut out the primitives one sheet drew.
 * The tests search those slices: a strip's top line gives the page's width, and a vertical line
 * across a strip is a marker. The setup tests use TMemoryStore as the key-value store.
 */
#include "print/RecordPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/MemoryStore.h"
#include "print/PageSetup.h"
#include "recordwindow/RecordingCanvas.h"
#include "recordwindow/TestCurves.h"
#include "recordwindow/TestWindow.h"
#include "recordwindow/XTengely.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

// A printer at the screen's resolution (one printer pixel per screen pixel) that keeps its job
// calls and where each sheet starts in the canvas's recording.
class TFakePrinter : public TPrinterDevice {
 public:
  // The printer only holds a reference to the canvas, so the canvas must outlive it; every test
  // builds the two side by side.
  explicit TFakePrinter(TRecordingCanvas& canvas) : canvas_(canvas) {}
  // W is the long side and H the short one; as the color test expects, Colors of -1 and 256 count
  // as color and 2 as black and white.
  int W = 1000, H = 700, Dpi = 96, Colors = -1;
  bool BusyNow = false;
  std::vector<std::string> Calls;
  std::vector<size_t> SheetStarts;
  std::string Title;

  void SetLandscape() override { landscape_ = true; }
  // The page is portrait until SetLandscape is called, which makes the long side the width.
  int PageWidth() override { return landscape_ ? W : H; }
  int PageHeight() override { return landscape_ ? H : W; }
  int HorzRes() override { return Dpi; }
  int VertRes() override { return Dpi; }
  int NumColors() override { return Colors; }
  int TextHeight(TCanvasFont, const std::string&) override { return canvas_.TextHeightPx; }
  bool Busy() override { return BusyNow; }
  void SetTitle(const std::string& title) override { Title = title; }
  void BeginDoc() override {
    Calls.push_back("begin");
    // BeginDoc and each NewPage record the current op count, so entry k is where sheet k's drawing
    // starts; EndDoc and Abort add no entry.
    SheetStarts.push_back(canvas_.Ops.size());
  }
  void NewPage() override {
    Calls.push_back("new");
    SheetStarts.push_back(canvas_.Ops.size());
  }
  void EndDoc() override { Calls.push_back("end"); }
  void Abort() override { Calls.push_back("abort"); }

  // The recorded primitives of sheet k.
  std::vector<TCanvasOp> Sheet(size_t k) const {
    const size_t from = SheetStarts.at(k);
    // The last sheet runs to the end of the recording; at() throws for a sheet that was never
    // begun.
    const size_t to = k + 1 < SheetStarts.size() ? SheetStarts[k + 1] : canvas_.Ops.size();
    return {canvas_.Ops.begin() + static_cast<std::ptrdiff_t>(from),
            canvas_.Ops.begin() + static_cast<std::ptrdiff_t>(to)};
  }

 private:
  TRecordingCanvas& canvas_;
  bool landscape_ = false;
};

std::vector<std::string> Texts(const std::vector<TCanvasOp>& ops) {
  std::vector<std::string> out;
  for (const auto& op : ops)
    if (op.Kind == TCanvasOp::TextOut) out.push_back(op.Text);
  return out;
}

bool HasText(const std::vector<TCanvasOp>& ops, const std::string& text) {
  const auto t = Texts(ops);
  return std::find(t.begin(), t.end(), text) != t.end();
}

// Flat analog curves over 0..2950 ms (the window's range is 0..3000 ms) at 1 px/ms.
std::unique_ptr<TMDIChild> FlatWindow(int strips = 1) {
  std::vector<TestCurve> curves;
  for (int i = 0; i < strips; ++i)
    curves.push_back(
        {JelTip_valos, "U" + std::to_string(i + 1), std::vector<double>(60, 0.0), Times(60, 50.0)});
  auto w = MakeWindow(curves);
  w->SetXFelb(1.0);
  return w;
}

TPageSetup NoMargins(bool names) {
  // With both margins zero, page pixels match curve pixels; the flag chooses whether the names
  // column is printed.
  return TPageSetup{0, 0, names};
}

// The strip top lines of a sheet: the horizontal line each strip starts with, from x0.
std::vector<TCanvasOp> StripTops(const std::vector<TCanvasOp>& ops, int x0, int y) {
  std::vector<TCanvasOp> out;
  for (const auto& op : ops)
    if (op.Kind == TCanvasOp::LineTo && op.Y1 == y && op.Y2 == y && op.X1 == x0) out.push_back(op);
  return out;
}

}  // namespace

TEST(RecordPrintTest, VerticalPageLettersRepeatAfterZ) {
  const std::pair<int, const char*> cases[] = {{1, "A"},   {2, "B"},   {26, "Z"},  {27, "AA"},
                                               {28, "BB"}, {52, "ZZ"}, {53, "AAA"}};
  // Letter (j-1) % 26 is repeated (j-1)/26 + 1 times: 27 gives AA, 28 gives BB and 53 gives AAA.
  for (const auto& [j, label] : cases) EXPECT_EQ(VertPageLabel(j), label) << j;
}

TEST(RecordPrintTest, TheNamesColumnShortensOnlyTheFirstPage) {
  auto w = FlatWindow();
  ASSERT_EQ(w->MinRelIdo(), 0);
  ASSERT_EQ(w->MaxRelIdo(), 3000);
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  // 1000 px pages: with the 124 px names column the first page holds 876 ms, the others
  // 1000 ms: 0-876, 876-1876, 1876-2876, 2876-3000.
  TRecordPrint withNames(*w, printer, NoMargins(true));
  EXPECT_EQ(withNames.PageCount(), 4);
  TRecordPrint without(*w, printer, NoMargins(false));
  // Without the names column, 3000 ms fill exactly three 1000 ms pages.
  EXPECT_EQ(without.PageCount(), 3);

  // The four numbers are the first and last horizontal page and then the first and last vertical
  // page, as the page range test shows.
  ASSERT_TRUE(withNames.FilePrint(canvas, false, 1, 4, 1, 1));
  ASSERT_EQ(printer.SheetStarts.size(), 4u);
  const int top = canvas.TextHeightPx + 8;  // the title and 2 mm
  // The fourth page holds the 124 ms left after 2876 ms.
  const int widths[] = {876, 1000, 1000, 124};
  for (size_t k = 0; k < 4; ++k) {
    // Only the first page starts to the right of the names column.
    const int x0 = k == 0 ? 124 : 0;
    const auto tops = StripTops(printer.Sheet(k), x0, top);
    ASSERT_FALSE(tops.empty()) << k;
    EXPECT_EQ(tops.front().X2, x0 + widths[k]) << k;
    EXPECT_TRUE(HasText(printer.Sheet(k), "Page " + std::to_string(k + 1) + "/A")) << k;
  }
  // The names only on the first page.
  EXPECT_TRUE(HasText(printer.Sheet(0), "U1"));
  EXPECT_FALSE(HasText(printer.Sheet(1), "U1"));
  // One begin, one new for each further sheet and one end: four sheets in one job.
  EXPECT_EQ(printer.Calls, (std::vector<std::string>{"begin", "new", "new", "new", "end"}));
}

TEST(RecordPrintTest, TheRangeChoosesTheTimesAndTheScaleOfThePages) {
  // 0..3000 ms at 1 px/ms, a view of 1500 px from 700 ms, the left marker at 1500 ms; 1000 px
  // pages, the first with the 124 px names column.
  auto w = FlatWindow();
  w->SetCurveAreaSize(1500, 600);
  w->SetAblakPozicio(700);
  // View position 0 maps to 700 ms, so the Visible range starts there.
  ASSERT_DOUBLE_EQ(w->PozToIdo(0), 700);
  w->MarkerIdoBeallit(true, 1500);
  struct Case {
    TPrintRange range;
    std::vector<int> widths;  // of each page's strips, px
    size_t markerPage;
    int markerX;
  };
  const Case cases[] = {
      // 0-876, 876-1876 (the marker 624 ms in), 1876-2876, 2876-3000.
      {TPrintRange::Whole, {876, 1000, 1000, 124}, 1, 624},
      // 700-1576 (the marker 800 ms in), 1576-2200.
      {TPrintRange::Visible, {876, 624}, 0, 124 + 800},
      // 0-3000 ms in 876 px: the marker half way.
      {TPrintRange::FitWidth, {876}, 0, 124 + 438},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PrintRangeKey(c.range));
    TRecordingCanvas canvas;
    TFakePrinter printer(canvas);
    TPageSetup setup = NoMargins(true);
    setup.Range = c.range;
    TRecordPrint print(*w, printer, setup);
    const int n = print.PageCount();
    // Each case's list of widths has one entry per page.
    ASSERT_EQ(n, static_cast<int>(c.widths.size()));
    ASSERT_TRUE(print.FilePrint(canvas, false, 1, n, 1, 1));
    ASSERT_EQ(printer.SheetStarts.size(), c.widths.size());
    const int top = 2 * canvas.TextHeightPx + 8;  // title, marker line, 2 mm
    const int bottom = top + w->ZirGraphs()[0]->Height;
    for (size_t k = 0; k < c.widths.size(); ++k) {
      const int x0 = k == 0 ? 124 : 0;
      const auto tops = StripTops(printer.Sheet(k), x0, top);
      ASSERT_FALSE(tops.empty()) << k;
      EXPECT_EQ(tops.front().X2, x0 + c.widths[k]) << k;
      std::vector<int> markers;
      for (const auto& op : printer.Sheet(k))
        if (op.Kind == TCanvasOp::LineTo && op.X1 == op.X2 && op.Y1 == top && op.Y2 == bottom &&
            op.X1 > x0 && op.X1 < x0 + c.widths[k])
          markers.push_back(op.X1);
      // A marker is a vertical line from the strip top to its bottom, strictly inside the page;
      // only the expected page may hold one.
      EXPECT_EQ(markers, k == c.markerPage ? std::vector<int>{c.markerX} : std::vector<int>{}) << k;
    }
  }
  // A view wider than the record prints the whole range.
  w->SetCurveAreaSize(4000, 600);
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  TPageSetup setup = NoMargins(true);
  setup.Range = TPrintRange::Visible;
  // A 4000 px view covers more than the record's 3000 ms, so Visible gives the same four pages as
  // Whole.
  EXPECT_EQ(TRecordPrint(*w, printer, setup).PageCount(), 4);
}

TEST(RecordPrintTest, NamesOnEveryPageNarrowEveryPage) {
  auto w = FlatWindow();
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  printer.W = 700;
  // 576 ms beside the 124 px names, 700 ms without: 0-576, then 700 ms pages make 5 pages;
  // the names on every page make 6 of 576 ms (the last 3000 - 5 * 576 = 120 ms).
  TPageSetup setup = NoMargins(true);
  // The pages run 0-576, 576-1276, 1276-1976, 1976-2676 and 2676-3000.
  EXPECT_EQ(TRecordPrint(*w, printer, setup).PageCount(), 5);
  setup.NamesEveryPage = true;
  TRecordPrint print(*w, printer, setup);
  ASSERT_EQ(print.PageCount(), 6);
  ASSERT_TRUE(print.FilePrint(canvas, false, 1, 6, 1, 1));
  ASSERT_EQ(printer.SheetStarts.size(), 6u);
  const int top = canvas.TextHeightPx + 8;
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_TRUE(HasText(printer.Sheet(k), "U1")) << k;
    const auto tops = StripTops(printer.Sheet(k), 124, top);
    ASSERT_FALSE(tops.empty()) << k;
    // Five full 576 ms pages reach 2880 ms, which leaves 120 ms for the sixth.
    EXPECT_EQ(tops.front().X2, 124 + (k < 5 ? 576 : 120)) << k;
  }
  // Without the names column there is nothing to repeat: 700 ms pages.
  setup.NevNyomtat = false;
  // The recording and the sheet starts are cleared, so the next job's sheets are counted from
  // zero.
  canvas.Ops.clear();
  printer.SheetStarts.clear();
  TRecordPrint none(*w, printer, setup);
  ASSERT_EQ(none.PageCount(), 5);
  ASSERT_TRUE(none.FilePrint(canvas, false, 1, 5, 1, 1));
  EXPECT_FALSE(HasText(canvas.Ops, "U1"));
}

TEST(RecordPrintTest, StripsSpillOntoFurtherSheetsAndAnOversizedFirstStripLeavesAnEmptySheet) {
  auto w = FlatWindow(5);
  const int h = w->ZirGraphs()[0]->Height;
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  const int top = canvas.TextHeightPx + 8;
  // Two strips and the axis fit one sheet: 5 strips take 3.
  printer.H = top + 2 * h + kXTengelyHeight;
  TRecordPrint print(*w, printer, NoMargins(true));
  EXPECT_EQ(print.VertPageCount(), 3);
  ASSERT_TRUE(print.FilePrint(canvas, false, 1, 1, 1, 3));
  ASSERT_EQ(printer.SheetStarts.size(), 3u);
  EXPECT_TRUE(HasText(printer.Sheet(2), "Page 1/C"));
  EXPECT_TRUE(HasText(printer.Sheet(2), "U5"));
  // The third sheet holds only the fifth strip.
  EXPECT_FALSE(HasText(printer.Sheet(2), "U4"));

  // Not even one strip fits below the header: the first sheet holds only header and axis.
  printer.H = top + h + kXTengelyHeight - 1;
  EXPECT_EQ(print.VertPageCount(), 6);
  canvas.Ops.clear();
  printer.SheetStarts.clear();
  ASSERT_TRUE(print.FilePrint(canvas, false, 1, 1, 1, 6));
  ASSERT_EQ(printer.SheetStarts.size(), 6u);
  EXPECT_TRUE(HasText(printer.Sheet(0), "Page 1/A"));
  // The first sheet has fewer texts because it draws no strip names.
  EXPECT_TRUE(Texts(printer.Sheet(0)).size() < Texts(printer.Sheet(1)).size());
  EXPECT_FALSE(HasText(printer.Sheet(0), "U1"));
  EXPECT_TRUE(HasText(printer.Sheet(1), "U1"));
}

TEST(RecordPrintTest, APageRangePrintsExactlyItsSheets) {
  auto w = MakeWindow({{JelTip_valos, "U", std::vector<double>(200, 0.0), Times(200, 50.0)}});
  w->SetXFelb(2.0);  // 500 ms a page (the first 438 ms) over 10000 ms
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  TRecordPrint print(*w, printer, NoMargins(true));
  const int n = print.PageCount();
  // 200 samples 50 ms apart span 10000 ms, which gives at least five pages.
  ASSERT_GE(n, 5);
  ASSERT_TRUE(print.FilePrint(canvas, false, 2, 3, 1, print.VertPageCount()));
  // Pages 2..3 open one job with exactly two sheets; the pages outside the range are not drawn.
  EXPECT_EQ(printer.Calls, (std::vector<std::string>{"begin", "new", "end"}));
  ASSERT_EQ(printer.SheetStarts.size(), 2u);
  EXPECT_TRUE(HasText(printer.Sheet(0), "Page 2/A"));
  EXPECT_TRUE(HasText(printer.Sheet(1), "Page 3/A"));

  // All pages afterwards: every page once.
  canvas.Ops.clear();
  printer.SheetStarts.clear();
  printer.Calls.clear();
  ASSERT_TRUE(print.FilePrint(canvas, false, 1, n, 1, 1));
  ASSERT_EQ(printer.SheetStarts.size(), static_cast<size_t>(n));
  EXPECT_TRUE(
      HasText(printer.Sheet(static_cast<size_t>(n - 1)), "Page " + std::to_string(n) + "/A"));
  // A preview draws without a job.
  printer.Calls.clear();
  ASSERT_TRUE(print.FilePrint(canvas, true, 2, 2, 1, 1));
  // With preview set, page 2 is drawn with no begin, new or end call.
  EXPECT_TRUE(printer.Calls.empty());
}

TEST(RecordPrintTest, AMarkerOnAPageBoundaryIsLeftOutAndOneInsideIsDrawnWithItsBox) {
  auto w = FlatWindow();
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  auto markerLines = [&](size_t sheet, int top, int bottom) {
    std::vector<int> xs;
    for (const auto& op : printer.Sheet(sheet))
      if (op.Kind == TCanvasOp::LineTo && op.X1 == op.X2 && op.Y1 == top && op.Y2 == bottom &&
          op.X1 > 124)
        xs.push_back(op.X1);
    return xs;
  };
  // 876 ms is the end of page 1 and the start of page 2; 1376 ms lies inside page 2.
  w->MarkerIdoBeallit(true, 876);
  w->MarkerIdoBeallit(false, 1376);
  TRecordPrint print(*w, printer, NoMargins(true));
  // The first, second and third header texts appear in the first sheet's header line, as the check
  // below shows.
  print.SetHeaderTexts({"876ms", "500ms", "Curve value", "Effective (RMS)"});
  ASSERT_TRUE(print.FilePrint(canvas, false, 1, 2, 1, 1));
  const int top = 2 * canvas.TextHeightPx + 8;  // title, marker line, 2 mm
  const int bottom = top + w->ZirGraphs()[0]->Height;
  // The left marker at 876 ms lies exactly on the boundary, so neither page draws it. The right
  // marker at 1376 ms is 500 px into page 2, which starts at 876 ms and at x 0.
  EXPECT_TRUE(markerLines(0, top, bottom).empty());
  EXPECT_EQ(markerLines(1, top, bottom), std::vector<int>{500});
  // The right marker's value box beside its line.
  bool box = false;
  for (const auto& op : printer.Sheet(1))
    if (op.Kind == TCanvasOp::TextOut && op.X1 > 500 && op.Y1 < bottom && op.Y1 > top) box = true;
  EXPECT_TRUE(box);
  EXPECT_TRUE(HasText(printer.Sheet(0),
                      "Left marker: 876ms, Time interval between markers: 500ms [Curve value]"));
}

TEST(RecordPrintTest, NameCellsShowScaleValuesOnlyAboveThirtyPercent) {
  auto w = MakeWindow({{JelTip_valos, "IA", {0, 1}, {0, 1}, {}, "kA"},
                       {JelTip_valos, "IB", {0, 1}, {0, 1}, {}, "kA"},
                       {JelTip_digit, "TRIP", {0, 1}, {0, 1}}});
  // IA at 30 and IB at 50: only IB passes the strictly-above-thirty rule the test name states.
  w->ZirCurves().Items(0).SetJelNagyitas(30);
  w->ZirCurves().Items(1).SetJelNagyitas(50);
  w->SetCurves(false);
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  // A tall page keeps all three strips on one sheet, so each text is counted once.
  printer.H = 2000;
  TRecordPrint print(*w, printer, NoMargins(true));
  ASSERT_TRUE(print.FilePrint(canvas, false, 1, 1, 1, 1));
  const auto texts = Texts(canvas.Ops);
  auto count = [&](const std::string& s) { return std::count(texts.begin(), texts.end(), s); };
  EXPECT_EQ(count("IA"), 1);
  EXPECT_EQ(count("IB"), 1);
  // Units are printed for both analog curves; the digital curve has none.
  EXPECT_EQ(count("kA"), 2);
  EXPECT_EQ(count("TRIP"), 1);
  // The scale ends of IB alone: ±1 on both analog curves, shown once each.
  EXPECT_EQ(count(w->ZirCurves().Items(1).MaxValueStr()), 1);
  EXPECT_EQ(count(w->ZirCurves().Items(1).MinValueStr()), 1);
}

TEST(RecordPrintTest, CurvesAreBlackOnlyOnABlackAndWhitePrinter) {
  auto w = FlatWindow();
  constexpr TCanvasColor color = 0x0000FF;
  TCurvePen pen = w->ZirCurves().Items(0).Pen();
  pen.Color = color;
  w->ZirCurves().Items(0).SetPen(pen);
  // The values -1 and 256 count as a color printer, and 2 as black and white.
  for (const int colors : {-1, 256, 2}) {
    TRecordingCanvas canvas;
    TFakePrinter printer(canvas);
    printer.Colors = colors;
    TRecordPrint print(*w, printer, NoMargins(false));
    ASSERT_TRUE(print.FilePrint(canvas, false, 1, 1, 1, 1));
    bool colored = false;
    for (const auto& op : canvas.Ops)
      if (op.Kind == TCanvasOp::LineTo && op.Pen.Color == color) colored = true;
    // With two colors no line keeps the pen's color.
    EXPECT_EQ(colored, colors != 2) << colors;
    EXPECT_EQ(print.IsColorPrinter(), colors != 2);
  }
}

TEST(RecordPrintTest, APageTooNarrowForOneMillisecondIsRefused) {
  auto w = FlatWindow();
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  printer.W = 200;  // 40 mm margins each side leave nothing at 96 dpi
  TRecordPrint print(*w, printer, TPageSetup{40, 10, true});
  EXPECT_FALSE(print.PageWidthUsable());
  // Even an unusable width reports one page, but FilePrint refuses before any job call.
  EXPECT_EQ(print.PageCount(), 1);
  EXPECT_FALSE(print.FilePrint(canvas, false, 1, 1, 1, 1));
  EXPECT_TRUE(printer.Calls.empty());
}

TEST(RecordPrintTest, ACancelledJobIsAbortedAfterTheSheetInHand) {
  auto w = FlatWindow();
  TRecordingCanvas canvas;
  TFakePrinter printer(canvas);
  TRecordPrint print(*w, printer, NoMargins(true));
  // The callback gets the number of sheets done and returns whether to go on; it returns false
  // once two sheets are done.
  print.SetProgress([](int sheets) { return sheets < 2; });
  EXPECT_FALSE(print.FilePrint(canvas, false, 1, 4, 1, 1));
  // Two sheets were begun, and then Abort takes the place of EndDoc.
  EXPECT_EQ(printer.Calls, (std::vector<std::string>{"begin", "new", "abort"}));
}

TEST(PageSetupTest, StoredValuesAreReadWithinRangeAndWrittenOnAccept) {
  TMemoryStore store;
  TSetPageForm form;
  form.Load(store);
  // With nothing stored, the margins default to 10 and the names are printed.
  EXPECT_EQ(form.Values(), (TPageSetup{10, 10, true}));
  store.Values = {{"HorizontalMargin", "55"}, {"VerticalMargin", "x"}, {"PrintCurveNames", "N"}};
  form.Load(store);
  // The value 55 is clamped to 40, an unreadable value falls back to 10, and N turns the names
  // off.
  EXPECT_EQ(form.Values(), (TPageSetup{40, 10, false}));
  form.Accept(TPageSetup{5, 7, true}, store);
  EXPECT_EQ(store.Values["HorizontalMargin"], "5");
  EXPECT_EQ(store.Values["VerticalMargin"], "7");
  TSetPageForm again;
  again.Load(store);
  // Accept writes to the store, and a fresh form reads back exactly what was accepted.
  EXPECT_EQ(again.Values(), (TPageSetup{5, 7, true}));
}

TEST(PageSetupTest, TheRangeAndTheNamesOnEveryPageAreKept) {
  TMemoryStore store;
  TSetPageForm form;
  // Nothing stored (a setup written before these choices): the whole range, names once.
  store.Values = {{"HorizontalMargin", "5"}, {"VerticalMargin", "7"}, {"PrintCurveNames", "Y"}};
  form.Load(store);
  // When the range and names-on-every-page keys are missing, they fall back to Whole and false.
  EXPECT_EQ(form.Values(), (TPageSetup{5, 7, true, false, TPrintRange::Whole}));
  const std::pair<TPrintRange, const char*> words[] = {{TPrintRange::Whole, "whole"},
                                                       {TPrintRange::Visible, "visible"},
                                                       {TPrintRange::FitWidth, "fit-width"}};
  for (const auto& [range, word] : words) {
    form.Accept(TPageSetup{5, 7, true, true, range}, store);
    EXPECT_EQ(store.Values["PrintRange"], word);
    TSetPageForm again;
    again.Load(store);
    EXPECT_EQ(again.Values(), (TPageSetup{5, 7, true, true, range})) << word;
  }
  store.Values["PrintRange"] = "everything";
  store.Values["PrintNamesEveryPage"] = "N";
  form.Load(store);
  // An unknown range word and an N both fall back to the defaults.
  EXPECT_EQ(form.Range(), TPrintRange::Whole);
  EXPECT_FALSE(form.NamesEveryPage());
}

TEST(PageSetupTest, ThePaperIsKeptAndDefaultsToThePrintersOwn) {
  TMemoryStore store;
  TSetPageForm form;
  // Nothing stored: the paper the printer has.
  for (const TPaperSize paper : kPaperSizes) {
    // With no PaperSize key, Load keeps the printer's paper that it was given.
    form.Load(store, paper);
    EXPECT_EQ(form.Paper(), paper);
  }
  const std::pair<const char*, TPaperSize> stored[] = {
      {"Letter", TPaperSize::Letter}, {"letter", TPaperSize::Letter}, {"A4", TPaperSize::A4},
      {"a4", TPaperSize::A4},         {"B5", TPaperSize::Letter},     {"", TPaperSize::Letter}};
  for (const auto& [word, paper] : stored) {
    store.Values["PaperSize"] = word;
    form.Load(store, TPaperSize::Letter);
    EXPECT_EQ(form.Paper(), paper) << word;
  }
  for (const TPaperSize paper : kPaperSizes) {
    TPageSetup values;
    values.Paper = paper;
    form.Accept(values, store);
    EXPECT_EQ(store.Values["PaperSize"], PaperSizeKey(paper));
    TSetPageForm again;
    // The fallback is always the other paper, so the value read must come from the store.
    again.Load(store, paper == TPaperSize::A4 ? TPaperSize::Letter : TPaperSize::A4);
    EXPECT_EQ(again.Paper(), paper);
  }
}
