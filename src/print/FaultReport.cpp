/*
 * Lays out and prints a fault report for an analysed record: a title, a record header, event
 * tables, phasor and R-X diagrams for each event, notes, and then landscape pages of the record's
 * strips around each event. Report::Print begins a printer page first, so that measuring uses the
 * printer's fonts. The Add* methods then measure content into Blocks of fixed height, and each
 * Block's draw closure captures its own text and geometry. FlowPortrait stacks those Blocks onto
 * portrait Pages, repeating table headers and keeping headings with what follows them, and
 * AddStripPage appends landscape Pages that reconfigure the record window when drawn. Finally
 * every Page's closures run in order and a footer is added, and an optional progress callback can
 * cancel between pages.
 */
#include "print/FaultReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "curves/CurveText.h"
#include "curves/ZirCurve.h"
#include "curves/ZirCurves.h"
#include "print/RxDiagram.h"
#include "print/TextWrap.h"
#include "records/RogzIdo.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/RecordView.h"
#include "recordwindow/XTengely.h"
#include "recordwindow/ZirGraph.h"
#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/Version.h"

namespace tavlon {

namespace {

using analysis::FaultEvent;
using analysis::Role;

constexpr TCanvasColor kBlack = 0x000000;
constexpr TCanvasColor kWhite = 0xFFFFFF;
constexpr TCanvasColor kRule = 0x808080;
constexpr TCanvasColor kLight = 0xD8D8D8;
constexpr TCanvasColor kHeadFill = 0xEEEEEE;
// Phase colours as the substation drawings have them: A red, B green, C blue, N grey.
constexpr TCanvasColor kPhaseColor[4] = {0x0000C0, 0x008000, 0xC00000, 0x606060};

// The picture of the strips is drawn for a view this wide: its texts then print at about the
// size of the page's small print.
constexpr int kPictureWidth = 1200;
// Space between the names column and the curves, used only when names are shown.
constexpr int kSplitterWidth = 4;

// --- Texts -----------------------------------------------------------------------------------

std::string Decimal(double v, int decimals) {
  // Fixed-point text with the given number of decimals and the locale's decimal separator.
  std::string s = PontFloatToStrF(v, TFloatFormat::ffFixed, 15, decimals);
  // A value that rounds to zero loses its sign: -0.0004 with 3 decimals gives "-0.000", every
  // character of which is in "-0.", so the '-' is erased and "0.000" remains.
  if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) s.erase(0, s[0] == '-');
  const size_t dot = s.find('.');
  // Fixed format yields at most one '.', so replacing the first one is enough.
  if (dot != std::string::npos) s[dot] = FormatSettings().DecimalSeparator;
  return s;
}

// Times of the record to the microsecond; "-" where the analysis has none.
std::string MsText(double v) {
  return std::isfinite(v) ? Decimal(v, 3) : "-";
}

// Measured values go through MeasuredText; non-finite values print as "-".
std::string ValueText(double v) {
  return std::isfinite(v) ? MeasuredText(v) : "-";
}

std::string HzText(double v) {
  return std::isfinite(v) ? Decimal(v, 3) + " Hz" : "-";
}

std::string AngleText(double degrees) {
  return Decimal(degrees, 1) + "\xC2\xB0";
}

// "Label (unit)" or the label alone for a channel without a unit.
std::string WithUnit(const std::string& label, const std::string& unit) {
  return unit.empty() ? label : label + " (" + unit + ")";
}

// --- The record ------------------------------------------------------------------------------

// The curve of the n-th analog (or digital) channel as the analysis counted them.
const TZirCurve* ChannelCurve(const TMDIChild& window, bool analog, int n) {
  // Walks every curve of the window and counts only those whose JelTip test matches the requested
  // kind. With analog=true and n=2 it returns the third curve that is JelTip_valos, in window
  // order, and nullptr when fewer exist.
  const TZirCurves& curves = window.ZirCurves();
  int seen = 0;
  for (int i = 0; i < curves.Count(); ++i) {
    const TZirCurve& c = curves.Items(i);
    if ((c.JelTip() == JelTip_valos) != analog) continue;
    // The post-increment compares before counting, so n is zero-based.
    if (seen++ == n) return &c;
  }
  return nullptr;
}

// Turns the channel index the analysis assigned to a role into its curve; analysis::IsAnalog(role)
// chooses which kind the index counts. A role without a channel gives nullptr.
const TZirCurve* RoleCurve(const TMDIChild& window, const analysis::AnalysisResult& r, Role role) {
  const std::optional<int>& at = r.roles[role];
  return at ? ChannelCurve(window, analysis::IsAnalog(role), *at) : nullptr;
}

// Empty when the role has no curve, which WithUnit then drops from the caption.
std::string RoleUnit(const TMDIChild& window, const analysis::AnalysisResult& r, Role role) {
  const TZirCurve* c = RoleCurve(window, r, role);
  return c ? c->Units() : std::string();
}

// The sampling rates in the order they come, from the first analog channel's sample times:
// runs of one interval that last at least a few samples.
std::string SamplingRates(const TMDIChild& window) {
  // Only the first analog curve's X values are read, taken as ms since 1000/step gives Hz; fewer
  // than two points gives "-".
  const TZirCurve* c = ChannelCurve(window, true, 0);
  if (!c || c->PointCount() < 2) return "-";
  std::vector<double> rates;
  bool more = false;
  const int n = c->PointCount();
  int runStart = 0;
  // step starts as the first interval; runStart is the point where the run of that interval began.
  double step = c->X(1) - c->X(0);
  auto close = [&](int end) {
    // A run shorter than 8 intervals counts as a transition and is ignored, unless it spans the
    // whole record, so a 5-point record still reports its single rate.
    if (end - runStart < 8 && !(runStart == 0 && end == n - 1)) return;
    // A zero, negative or NaN interval gives no rate.
    if (!(step > 0)) return;
    const double rate = 1000.0 / step;
    // A rate within 0.1% of one already listed is the same rate, so 1000 Hz and 1000.4 Hz merge.
    for (double r : rates)
      if (std::abs(r - rate) <= 1e-3 * rate) return;
    // At most four rates are listed; a further distinct rate only sets more, which adds a trailing
    // ", ...".
    if (rates.size() < 4)
      rates.push_back(rate);
    else
      more = true;
  };
  // Each interval k to k+1 is compared with the run's step, and a change beyond 0.1% closes the
  // run at point k and starts a new one there. Example with 100 points: 1 ms spacing up to point
  // 49, then 0.5 ms. close(49) yields 1000 Hz, and the final close over points 49..99 yields 2000
  // Hz.
  for (int k = 1; k + 1 < n; ++k) {
    const double d = c->X(k + 1) - c->X(k);
    if (std::abs(d - step) > 1e-3 * std::abs(step)) {
      close(k);
      runStart = k;
      step = d;
    }
  }
  // The last run ends at the final point.
  close(n - 1);
  std::string text;
  for (double r : rates) {
    if (!text.empty()) text += ", ";
    // Rates print rounded to three decimals in the locale's format.
    text += LocaleFloatToStr(std::round(r * 1000) / 1000) + " Hz";
  }
  if (more) text += ", ...";
  return text.empty() ? "-" : text;
}

// --- Page building blocks ----------------------------------------------------------------------

struct Box {
  // A rectangle in canvas units whose right and bottom edges are exclusive.
  int left, top, right, bottom;
  // True only when the two boxes share interior area: boxes that merely touch along an edge do not
  // meet, so labels placed edge to edge count as clear.
  bool Meets(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Something drawn on a page at a top it is given, of a height known in advance.
struct Block {
  // Height in printer dots, fixed when the block is built; FlowPortrait places the block by it and
  // moves the next block down by it.
  int height = 0;
  // Runs only at print time, after pagination, so it must capture by value everything it draws.
  std::function<void(TCanvas&, int top)> draw;
  // Rows of a table: the header is drawn again above a row that starts a page.
  std::shared_ptr<Block> header;
  bool keepWithNext = false;  // a heading never ends a page
};

// One printed sheet: its orientation and the closures that draw its content, each already bound to
// its y position.
struct Page {
  // Chooses the orientation passed to NewPage and the dimensions DrawFooter uses.
  bool landscape = false;
  std::vector<std::function<void(TCanvas&)>> draws;
};

// Holds everything one report needs and builds it in stages: Add* methods fill blocks_,
// FlowPortrait turns blocks_ into portrait pages, AddStripPage appends landscape pages, and Print
// draws pages_. Neither vector is cleared, so each Print call adds to what is already there.
class Report {
 public:
  Report(TMDIChild& window, const analysis::AnalysisResult& result,
         const TFaultReportOptions& options, TReportPrinter& printer)
      : window_(window),
        result_(result),
        options_(options),
        printer_(printer),
        canvas_(printer.Canvas()) {}

  std::string Print();

 private:
  // Converts millimetres to printer dots at dpi_, rounded. At 600 dpi, Mm(15) = 15*600/25.4 ≈
  // 354.3, which gives 354. The result is meaningful only after Print has set dpi_.
  int Mm(double mm) const { return static_cast<int>(std::lround(mm * dpi_ / 25.4)); }
  // Sets the canvas font as a side effect, so draw closures always set their own font again.
  int LineHeight(TCanvasFont font) {
    canvas_.SetFont(font);
    return canvas_.TextHeight("Hp");
  }
  int Width(TCanvasFont font, const std::string& text) {
    canvas_.SetFont(font);
    return canvas_.TextWidth(text);
  }
  std::vector<std::string> Wrap(TCanvasFont font, const std::string& text, int width);

  // Blocks are shared so that table rows can point at their header block and so that page closures
  // keep them alive.
  void Add(Block block) { blocks_.push_back(std::make_shared<Block>(std::move(block))); }
  // Vertical space as an empty block; it takes room in the flow like any other block and can start
  // a page.
  void AddGap(double mm) {
    Add(Block{Mm(mm), [](TCanvas&, int) {}, nullptr, false});
  }
  void AddTitle();
  void AddHeader();
  void AddHeading(const std::string& text, TCanvasFont font = TCanvasFont::Bold);
  void AddParagraph(const std::string& text);
  struct Column {
    std::string head;
    std::string group;  // a caption over the columns that share it
    // Left-aligns body cells; otherwise they are right-aligned. Header texts are always centred.
    bool left = false;
  };
  void AddTable(const std::vector<Column>& columns,
                const std::vector<std::vector<std::string>>& rows);
  void AddEventTables();
  void AddPhasors(size_t index, const FaultEvent& event);
  void AddRxDiagram(size_t index);
  void DrawDiagram(TCanvas& canvas, int cx, int cy, int radius, const std::string& title,
                   const std::vector<std::pair<Role, analysis::Phasor>>& phasors, double reference);
  void FlowPortrait();
  void AddStripPage(const std::string& title, double from, double to, double left, double right);
  void PrepareStrips();
  void DrawFooter(TCanvas& canvas, const Page& page, int number, int count);

  // These references are held for the whole print, so the caller's objects must outlive the
  // Report.
  TMDIChild& window_;
  const analysis::AnalysisResult& result_;
  const TFaultReportOptions& options_;
  TReportPrinter& printer_;
  TCanvas& canvas_;
  // Replaced by the printer's dpi in Print before any measuring.
  int dpi_ = 600;
  int pageW_ = 0, pageH_ = 0;  // portrait
  // The portrait content area: the left margin, the top, the text width, and the lowest y that
  // blocks may reach before FlowPortrait subtracts room for the footer.
  int left_ = 0, top_ = 0, width_ = 0, bottom_ = 0;
  std::vector<std::shared_ptr<Block>> blocks_;
  std::vector<Page> pages_;
  // Strip visibility is set up once, even when there are several strip pages.
  bool stripsPrepared_ = false;
};

std::vector<std::string> Report::Wrap(TCanvasFont font, const std::string& text, int width) {
  // The font is set before WrapText so that the breaks are measured with it.
  canvas_.SetFont(font);
  return WrapText(canvas_, text, width);
}

void Report::AddTitle() {
  // Builds one block holding the bold title, the station name toward the right edge, and a 0.3 mm
  // rule 0.8 mm below the text; the block's extra 2 mm leaves room for the rule.
  const int h = LineHeight(TCanvasFont::Bold);
  const std::string title = Tr("Fault Report");
  const std::string station = window_.AllomasNev();
  Add(Block{h + Mm(2),
            [this, h, title, station](TCanvas& c, int top) {
              c.SetFont(TCanvasFont::Bold);
              c.TextOut(left_, top, title);
              if (!station.empty()) {
                const int w = c.TextWidth(station);
                // Right-aligned unless that would collide with the title; the name then starts one
                // title-plus-four-spaces width from the left.
                c.TextOut(std::max(left_ + c.TextWidth(title + "    "), left_ + width_ - w), top,
                          station);
              }
              c.SetPen(TCanvasPen{kBlack, Mm(0.3), TPenStyle::Solid});
              c.MoveTo(left_, top + h + Mm(0.8));
              c.LineTo(left_ + width_, top + h + Mm(0.8));
            },
            nullptr, false});
  AddGap(2);
}

void Report::AddHeader() {
  // The revision number comes first only when it is positive; otherwise only DataType is shown.
  const std::string revision = window_.Revision() > 0
                                   ? std::to_string(window_.Revision()) + ", " + window_.DataType()
                                   : window_.DataType();
  std::string frequency = FormatMessageText(
      Tr("used %s, stated %s, measured %s"),
      {HzText(result_.usedHz), HzText(result_.statedHz), HzText(result_.measuredHz)});
  std::string roles;
  // Lists each role that found a channel as "role = channel name"; if none did, the item reads
  // "none".
  for (int k = 0; k < analysis::kRoleCount; ++k) {
    if (!result_.roles.channel[static_cast<size_t>(k)]) continue;
    if (!roles.empty()) roles += ", ";
    roles += std::string(analysis::RoleName(static_cast<Role>(k))) + " = " +
             result_.roleNames[static_cast<size_t>(k)];
  }
  std::vector<std::pair<std::string, std::string>> items = {
      {Tr("Station name:"), window_.AllomasNev()},
      {Tr("Device ID:"), window_.DevID()},
      {Tr("Record file:"), options_.fileName},
      {Tr("Trigger time:"), RogzIdoSzoveg(window_.MintaIdo())},
      {Tr("Revision:"), revision},
      {Tr("Sampling rates:"), SamplingRates(window_)},
      {Tr("Frequency:"), frequency},
      {Tr("Channel roles:"), roles.empty() ? Tr("none") : roles},
  };
  if (options_.line)
    items.emplace_back(Tr("Line:"), FormatMessageText(Tr("%s (R1, X1, R0, X0 in ohm/km; km)"),
                                                      {analysis::LineText(*options_.line)}));
  // The label column is as wide as the widest label plus 3 mm, and values wrap in the remaining
  // width.
  int labelW = 0;
  for (const auto& [label, value] : items)
    labelW = std::max(labelW, Width(TCanvasFont::Normal, label));
  labelW += Mm(3);
  const int h = LineHeight(TCanvasFont::Normal);
  for (const auto& [label, value] : items) {
    const std::vector<std::string> lines = Wrap(TCanvasFont::Normal, value, width_ - labelW);
    // Each item is one block, so a wrapped value stays on the same page as its label.
    Add(Block{static_cast<int>(lines.size()) * h,
              [this, label, lines, labelW, h](TCanvas& c, int top) {
                c.SetFont(TCanvasFont::Normal);
                c.TextOut(left_, top, label);
                for (size_t k = 0; k < lines.size(); ++k)
                  c.TextOut(left_ + labelW, top + static_cast<int>(k) * h, lines[k]);
              },
              nullptr, false});
  }
  AddGap(4);
}

void Report::AddHeading(const std::string& text, TCanvasFont font) {
  // keepWithNext makes FlowPortrait start a new page when the heading and the block after it would
  // not both fit.
  const int h = LineHeight(font);
  Add(Block{h + Mm(1.5),
            [this, text, font](TCanvas& c, int top) {
              c.SetFont(font);
              c.TextOut(left_, top, text);
            },
            nullptr, true});
}

void Report::AddParagraph(const std::string& text) {
  const int h = LineHeight(TCanvasFont::Normal);
  // Each wrapped line is its own block, so a paragraph can break across pages between lines.
  for (const std::string& line : Wrap(TCanvasFont::Normal, text, width_))
    Add(Block{h,
              [this, line](TCanvas& c, int top) {
                c.SetFont(TCanvasFont::Normal);
                c.TextOut(left_, top, line);
              },
              nullptr, false});
}

void Report::AddTable(const std::vector<Column>& columns,
                      const std::vector<std::vector<std::string>>& rows) {
  // Measures every cell in the ValueBox font, sizes the columns, and then pushes one shared header
  // block plus one block per row pointing at it, so FlowPortrait can redraw the header above a row
  // that opens a page.
  constexpr TCanvasFont kFont = TCanvasFont::ValueBox;
  const int pad = Mm(1.2);
  const int rowH = LineHeight(kFont) + Mm(1);
  const size_t n = columns.size();
  std::vector<int> widths(n, 0);
  // A column is as wide as its widest head or cell plus padding on both sides; group captions are
  // handled next.
  for (size_t k = 0; k < n; ++k) {
    widths[k] = Width(kFont, columns[k].head);
    for (const auto& row : rows)
      if (k < row.size()) widths[k] = std::max(widths[k], Width(kFont, row[k]));
    widths[k] += 2 * pad;
  }
  // A group caption wider than its columns widens them.
  bool grouped = false;
  // A group is a run of adjacent columns with the same non-empty group; the same caption appearing
  // again after another column starts a separate group.
  for (size_t k = 0; k < n;) {
    size_t e = k + 1;
    while (e < n && !columns[k].group.empty() && columns[e].group == columns[k].group) ++e;
    if (!columns[k].group.empty()) {
      grouped = true;
      int span = 0;
      for (size_t j = k; j < e; ++j) span += widths[j];
      const int need = Width(kFont, columns[k].group) + 2 * pad;
      // The shortfall is split with rounding up, so the group ends at least as wide as its
      // caption. Example: a need of 400 over 3 columns spanning 300 adds 34 to each, 402 in all.
      if (need > span)
        for (size_t j = k; j < e; ++j)
          widths[j] += (need - span + static_cast<int>(e - k) - 1) / static_cast<int>(e - k);
    }
    k = e;
  }
  // The table fills the line: the spare width goes to every column alike; a table too wide
  // is narrowed alike (its texts then clipped to their cells).
  int total = 0;
  for (int w : widths) total += w;
  if (total > 0 && n > 0) {
    // Example: widths 150 and 250 on a width_ of 1000 scale by 2.5 to 375 and 625. Whatever the
    // floors lose goes to the last column, so the right edge lands exactly at left_ + width_.
    const double scale = static_cast<double>(width_) / total;
    int used = 0;
    for (size_t k = 0; k < n; ++k) {
      widths[k] = static_cast<int>(std::floor(widths[k] * scale));
      used += widths[k];
    }
    widths[n - 1] += width_ - used;
  }
  // Holds the n+1 column edges, from left_ to left_ + width_.
  std::vector<int> xs(n + 1, left_);
  for (size_t k = 0; k < n; ++k) xs[k + 1] = xs[k] + widths[k];

  // Grouped tables get a two-row header: captions over the grouped columns in the first row and
  // their heads in the second, while ungrouped heads span both rows.
  const int headRows = grouped ? 2 : 1;
  auto cellText = [pad](TCanvas& c, int l, int t, int r, int b, const std::string& s, bool left,
                        bool centre) {
    const int w = c.TextWidth(s);
    // Clamped to l + pad/2, so a text wider than its cell starts near the cell's left edge and is
    // clipped on the right.
    const int x = centre ? (l + r - w) / 2 : left ? l + pad : r - pad - w;
    c.TextOutClipped(l, t, r, b, std::max(x, l + pad / 2), t + (b - t - c.TextHeight(s)) / 2, s);
  };
  auto frame = [this](TCanvas& c, int l, int t, int r, int b) {
    c.SetPen(TCanvasPen{kRule, 1, TPenStyle::Solid});
    c.Frame(l, t, r, b);
  };
  auto header = std::make_shared<Block>();
  header->height = headRows * rowH;
  // Captures by value, so the closure owns copies of columns and xs and stays valid after AddTable
  // returns.
  header->draw = [=, this](TCanvas& c, int top) {
    c.SetFont(kFont);
    c.SetBrushColor(kHeadFill);
    c.FillRect(xs[0], top, xs[n], top + headRows * rowH);
    for (size_t k = 0; k < n;) {
      size_t e = k + 1;
      while (e < n && !columns[k].group.empty() && columns[e].group == columns[k].group) ++e;
      if (columns[k].group.empty()) {
        frame(c, xs[k], top, xs[k + 1], top + headRows * rowH);
        cellText(c, xs[k], top, xs[k + 1], top + headRows * rowH, columns[k].head, false, true);
      } else {
        frame(c, xs[k], top, xs[e], top + rowH);
        cellText(c, xs[k], top, xs[e], top + rowH, columns[k].group, false, true);
        for (size_t j = k; j < e; ++j) {
          frame(c, xs[j], top + rowH, xs[j + 1], top + 2 * rowH);
          cellText(c, xs[j], top + rowH, xs[j + 1], top + 2 * rowH, columns[j].head, false, true);
        }
      }
      k = e;
    }
    c.SetBrushColor(kWhite);
  };
  // Keeps the header from ending a page without its first row.
  header->keepWithNext = true;
  blocks_.push_back(header);
  for (const auto& row : rows) {
    auto block = std::make_shared<Block>();
    block->height = rowH;
    // Lets FlowPortrait repeat this header above a row that starts a page.
    block->header = header;
    block->draw = [=, this](TCanvas& c, int top) {
      c.SetFont(kFont);
      c.SetBrushColor(kWhite);
      for (size_t k = 0; k < n; ++k) {
        frame(c, xs[k], top, xs[k + 1], top + rowH);
        // A row shorter than the column list leaves its remaining cells framed but empty.
        if (k < row.size())
          cellText(c, xs[k], top, xs[k + 1], top + rowH, row[k], columns[k].left, false);
      }
    };
    blocks_.push_back(block);
  }
}

void Report::AddEventTables() {
  // The IA and VA channels' units caption the whole current and voltage groups.
  const std::string currentUnit = RoleUnit(window_, result_, Role::IA);
  const std::string voltageUnit = RoleUnit(window_, result_, Role::VA);
  const std::string breakerGroup = Tr("Breaker time (ms)");
  const std::string peakGroup = WithUnit(Tr("Peak current"), currentUnit);
  const std::string faultGroup = WithUnit(Tr("Fault current"), currentUnit);
  const std::string voltageGroup = WithUnit(Tr("Minimum voltage"), voltageUnit);

  AddHeading(Tr("Events"));
  std::vector<Column> times = {{"#", "", false},
                               {Tr("Type"), "", true},
                               {Tr("Inception (ms)"), "", false},
                               {Tr("Clearing (ms)"), "", false},
                               {Tr("Duration (ms)"), "", false},
                               {Tr("Trip (ms)"), "", false},
                               {"A", breakerGroup, false},
                               {"B", breakerGroup, false},
                               {"C", breakerGroup, false},
                               {Tr("Distance (km)"), "", false}};
  std::vector<std::vector<std::string>> rows;
  for (size_t k = 0; k < result_.events.size(); ++k) {
    const FaultEvent& e = result_.events[k];
    // Empty when the faults were not located; "-" when this one could not be.
    std::string distance;
    // With location results, the cell reads "-" unless an entry for this event has a finite
    // distance; a later matching entry overrides an earlier one.
    if (options_.location) {
      distance = "-";
      for (const analysis::EventLocation& at : options_.location->events)
        if (at.event == k && std::isfinite(at.distanceKm)) distance = Decimal(at.distanceKm, 2);
    }
    // Duration is clearing minus inception; if either is not finite, neither is the difference,
    // and MsText prints "-".
    rows.push_back({std::to_string(k + 1), analysis::FaultTypeName(e.type), MsText(e.inceptionMs),
                    MsText(e.clearingMs), MsText(e.clearingMs - e.inceptionMs), MsText(e.tripMs),
                    MsText(e.breakerMs[0]), MsText(e.breakerMs[1]), MsText(e.breakerMs[2]),
                    distance});
  }
  AddTable(times, rows);
  AddGap(3);

  // The second table has the "#" column, then four fault-current, four peak-current and three
  // voltage columns under three group captions.
  std::vector<Column> values = {{"#", "", false}};
  for (const char* p : {"A", "B", "C", "N"}) values.push_back({p, faultGroup, false});
  for (const char* p : {"A", "B", "C", "N"}) values.push_back({p, peakGroup, false});
  for (const char* p : {"A", "B", "C"}) values.push_back({p, voltageGroup, false});
  rows.clear();
  for (size_t k = 0; k < result_.events.size(); ++k) {
    const FaultEvent& e = result_.events[k];
    std::vector<std::string> row = {std::to_string(k + 1)};
    // Cells are taken in the order of the event's arrays.
    for (double v : e.faultCurrent) row.push_back(ValueText(v));
    for (double v : e.peakCurrent) row.push_back(ValueText(v));
    for (double v : e.minVoltage) row.push_back(ValueText(v));
    rows.push_back(std::move(row));
  }
  AddTable(values, rows);
  AddGap(5);
}

void Report::DrawDiagram(TCanvas& c, int cx, int cy, int radius, const std::string& title,
                         const std::vector<std::pair<Role, analysis::Phasor>>& phasors,
                         double reference) {
  // Draws the title above the circle, a light circle and axes, and then each phasor as a coloured
  // arrow. Arrows are scaled so the longest reaches 92% of the radius and rotated by -reference so
  // the reference phasor points right.
  c.SetFont(TCanvasFont::Normal);
  c.TextOut(cx - c.TextWidth(title) / 2, cy - radius - Mm(1.5) - c.TextHeight(title), title);
  // The circle as a polygon fine enough to look round at any print size, and the axes.
  c.SetPen(TCanvasPen{kLight, 1, TPenStyle::Solid});
  // k runs up to kSides inclusive, so the last point closes the polygon on the first.
  constexpr int kSides = 120;
  for (int k = 0; k <= kSides; ++k) {
    const double a = 2 * std::numbers::pi * k / kSides;
    const int x = cx + static_cast<int>(std::lround(radius * std::cos(a)));
    // The y offset is subtracted because canvas y grows downward, so positive angles turn
    // counter-clockwise.
    const int y = cy - static_cast<int>(std::lround(radius * std::sin(a)));
    if (k == 0)
      c.MoveTo(x, y);
    else
      c.LineTo(x, y);
  }
  c.MoveTo(cx - radius, cy);
  c.LineTo(cx + radius + 1, cy);
  c.MoveTo(cx, cy - radius);
  c.LineTo(cx, cy + radius + 1);

  double largest = 0;
  for (const auto& [role, p] : phasors) largest = std::max(largest, std::abs(p));
  // When every magnitude is zero, only the empty circle and axes are drawn.
  if (!(largest > 0)) return;
  const int head = Mm(2.2);
  std::vector<Box> placed;
  for (const auto& [role, p] : phasors) {
    // The role's index modulo 4 picks its kPhaseColor entry.
    const int slot = static_cast<int>(role) % 4;
    const double len = radius * 0.92 * std::abs(p) / largest;
    const double a = std::arg(p) - reference;
    const int x = cx + static_cast<int>(std::lround(len * std::cos(a)));
    const int y = cy - static_cast<int>(std::lround(len * std::sin(a)));
    c.SetPen(TCanvasPen{kPhaseColor[slot], Mm(0.35), TPenStyle::Solid});
    c.MoveTo(cx, cy);
    c.LineTo(x, y);
    // The arrowhead is two strokes from the tip back toward the centre, at ±0.45 rad about the
    // shaft and one head length long; it is omitted when the shaft is shorter than the head.
    if (len > head) {
      for (double side : {-0.45, 0.45}) {
        c.MoveTo(x, y);
        c.LineTo(x - static_cast<int>(std::lround(head * std::cos(a + side))),
                 y + static_cast<int>(std::lround(head * std::sin(a + side))));
      }
    }
    // The name just beyond the tip, on the side away from the centre, and further out while it
    // would cover a name already there (two phasors in nearly one direction).
    const std::string name = analysis::RoleName(role);
    const int w = c.TextWidth(name), h = c.TextHeight(name);
    Box label{};
    // Tries up to six positions 2.5 mm apart, starting 2.5 mm beyond the tip; the first clear of
    // earlier labels wins, and if none is clear the sixth is used anyway.
    for (int step = 0; step < 6; ++step) {
      const double out = len + Mm(2.5) + step * Mm(2.5);
      const int tx = cx + static_cast<int>(std::lround(out * std::cos(a)));
      const int ty = cy - static_cast<int>(std::lround(out * std::sin(a)));
      label = Box{tx - w / 2, ty - h / 2, tx - w / 2 + w, ty - h / 2 + h};
      if (std::none_of(placed.begin(), placed.end(),
                       [&label](const Box& b) { return b.Meets(label); }))
        break;
    }
    // Earlier labels only: a later phasor moves, never an earlier one.
    placed.push_back(label);
    c.SetFontColor(kPhaseColor[slot]);
    c.SetBrushColor(kWhite);
    c.TextOut(label.left, label.top, name);
    c.SetFontColor(kBlack);
  }
}

void Report::AddPhasors(size_t index, const FaultEvent& e) {
  // Adds a heading, then one block with the voltage and current diagrams side by side and a table
  // of magnitudes and angles at the right edge. A record with neither kind of phase phasor gets a
  // one-line note instead.
  const std::string title =
      FormatMessageText(Tr("Event %s: %s, phasors one cycle after inception"),
                        {std::to_string(index + 1), analysis::FaultTypeName(e.type)});
  AddHeading(title);

  std::vector<std::pair<Role, analysis::Phasor>> voltages, currents;
  // A phasor counts as present when its real part is finite.
  for (Role r : {Role::VA, Role::VB, Role::VC, Role::VN})
    if (std::isfinite(e.phasors[static_cast<size_t>(r)].real()))
      voltages.emplace_back(r, e.phasors[static_cast<size_t>(r)]);
  for (Role r : {Role::IA, Role::IB, Role::IC, Role::IN})
    if (std::isfinite(e.phasors[static_cast<size_t>(r)].real()))
      currents.emplace_back(r, e.phasors[static_cast<size_t>(r)]);
  // Angles against VA, else IA: the first phase a record has.
  double reference = 0;
  std::string referenceName;
  // The reference is the first listed voltage phasor (VA if present, else the next one present)
  // when its magnitude is nonzero, otherwise the first current phasor under the same test. With
  // neither, angles stay absolute and no note is printed.
  for (const auto* set : {&voltages, &currents})
    if (referenceName.empty() && !set->empty() && std::abs(set->front().second) > 0) {
      reference = std::arg(set->front().second);
      referenceName = analysis::RoleName(set->front().first);
    }
  // Returning here before sizing also keeps the diagram count used below from being zero.
  if (voltages.empty() && currents.empty()) {
    AddParagraph(Tr("The record has no phase channels for phasors."));
    AddGap(4);
    return;
  }

  // The rows of the table beside the diagrams: each phasor, then the sequence components.
  struct Row {
    std::string name, magnitude, angle;
    int slot = -1;
  };
  std::vector<Row> table;
  auto add = [&](const std::string& name, analysis::Phasor p, const std::string& unit, int slot) {
    if (!std::isfinite(p.real()) || !std::isfinite(p.imag())) return;
    // The angle against the reference in degrees, folded into (-180, 180]: 270 becomes -90, and
    // -180 becomes 180.
    double angle = (std::arg(p) - reference) * 180 / std::numbers::pi;
    angle = std::remainder(angle, 360.0);
    if (angle <= -180) angle += 360;
    // A zero magnitude has no angle, so its angle prints as "-".
    table.push_back({name, MeasuredText(std::abs(p), unit),
                     std::abs(p) > 0 ? AngleText(angle) : std::string("-"), slot});
  };
  const std::string vUnit = RoleUnit(window_, result_, Role::VA);
  const std::string iUnit = RoleUnit(window_, result_, Role::IA);
  for (const auto& [r, p] : voltages)
    add(analysis::RoleName(r), p, RoleUnit(window_, result_, r), static_cast<int>(r) % 4);
  for (const auto& [r, p] : currents)
    add(analysis::RoleName(r), p, RoleUnit(window_, result_, r), static_cast<int>(r) % 4);
  // Sequence components are listed only when at least three phasors of that kind exist; slot -1
  // prints them in black.
  if (voltages.size() >= 3) {
    add("V0", e.voltageSequence.zero, vUnit, -1);
    add("V1", e.voltageSequence.positive, vUnit, -1);
    add("V2", e.voltageSequence.negative, vUnit, -1);
  }
  if (currents.size() >= 3) {
    add("I0", e.currentSequence.zero, iUnit, -1);
    add("I1", e.currentSequence.positive, iUnit, -1);
    add("I2", e.currentSequence.negative, iUnit, -1);
  }

  constexpr TCanvasFont kFont = TCanvasFont::ValueBox;
  const int rowH = LineHeight(kFont) + Mm(0.6);
  int nameW = Width(kFont, Tr("Phasor")), magW = Width(kFont, Tr("Magnitude")),
      angW = Width(kFont, Tr("Angle"));
  for (const Row& r : table) {
    nameW = std::max(nameW, Width(kFont, r.name));
    magW = std::max(magW, Width(kFont, r.magnitude));
    angW = std::max(angW, Width(kFont, r.angle));
  }
  const int pad = Mm(1.5);
  // Three columns, each with padding on both sides.
  const int tableW = nameW + magW + angW + 6 * pad;
  const int tableH = static_cast<int>(table.size() + 1) * rowH;
  const int diagrams = (voltages.empty() ? 0 : 1) + (currents.empty() ? 0 : 1);
  const int titleH = LineHeight(TCanvasFont::Normal) + Mm(2);
  const int room = width_ - tableW - Mm(6);
  // The room left of the table is split per diagram, less 7 mm, and the radius is held between 12
  // and 30 mm. Example at 600 dpi: a room of 2400 dots for two diagrams gives 2400/4 - 165 = 435
  // dots, which lies between Mm(12)=283 and Mm(30)=709.
  const int radius = std::clamp(std::min(room / (2 * diagrams) - Mm(7), Mm(30)), Mm(12), Mm(30));
  const std::string note = referenceName.empty()
                               ? std::string()
                               : FormatMessageText(Tr("Angles against %s."), {referenceName});
  const int noteH = note.empty() ? 0 : LineHeight(kFont) + Mm(1);
  // The block is as tall as the taller of the diagrams (title, diameter and 8 mm) and the table
  // plus note, with 2 mm more.
  const int height = std::max(titleH + 2 * radius + Mm(8), tableH + noteH) + Mm(2);

  Add(Block{
      height,
      [=, this](TCanvas& c, int top) {
        // The first centre sits 7 mm plus one radius in from the left; the second is 2r + 14 mm
        // further right, leaving 14 mm between the circles.
        int cx = left_ + radius + Mm(7);
        const int cy = top + titleH + radius + Mm(3);
        if (!voltages.empty()) {
          DrawDiagram(c, cx, cy, radius, Tr("Voltages"), voltages, reference);
          cx += 2 * radius + Mm(14);
        }
        if (!currents.empty()) DrawDiagram(c, cx, cy, radius, Tr("Currents"), currents, reference);

        // The table at the right edge.
        const int tl = left_ + width_ - tableW;
        // The column edges of the side table.
        const int xs[4] = {tl, tl + nameW + 2 * pad, tl + nameW + magW + 4 * pad, tl + tableW};
        c.SetFont(kFont);
        c.SetBrushColor(kHeadFill);
        c.FillRect(xs[0], top, xs[3], top + rowH);
        const std::string heads[3] = {Tr("Phasor"), Tr("Magnitude"), Tr("Angle")};
        // The first head is left-aligned; the others are right-aligned over their columns, like
        // their values.
        for (int k = 0; k < 3; ++k)
          c.TextOut(k == 0 ? xs[k] + pad : xs[k + 1] - pad - c.TextWidth(heads[k]), top + Mm(0.3),
                    heads[k]);
        c.SetBrushColor(kWhite);
        for (size_t k = 0; k < table.size(); ++k) {
          const Row& r = table[k];
          const int y = top + static_cast<int>(k + 1) * rowH + Mm(0.3);
          // The name takes its phasor's colour; sequence rows stay black.
          c.SetFontColor(r.slot >= 0 ? kPhaseColor[r.slot] : kBlack);
          c.TextOut(xs[0] + pad, y, r.name);
          c.SetFontColor(kBlack);
          c.TextOut(xs[2] - pad - c.TextWidth(r.magnitude), y, r.magnitude);
          c.TextOut(xs[3] - pad - c.TextWidth(r.angle), y, r.angle);
        }
        c.SetPen(TCanvasPen{kRule, 1, TPenStyle::Solid});
        c.Frame(xs[0], top, xs[3], top + tableH);
        c.MoveTo(xs[0], top + rowH);
        c.LineTo(xs[3], top + rowH);
        if (!note.empty()) c.TextOut(xs[0], top + tableH + Mm(1), note);
      },
      nullptr, false});
  AddGap(4);
}

void Report::AddRxDiagram(size_t index) {
  // The diagram is drawn only when location results, a line and the record are all given;
  // otherwise the event gets no R-X diagram.
  if (!options_.location || !options_.line || !options_.record) return;
  RxSource source;
  source.record = options_.record;
  source.analysis = &result_;
  source.line = options_.line;
  source.reverseCurrent = options_.reverseCurrent;
  source.zones = options_.zones;
  source.location = options_.location;
  double from = 0, to = 0;
  // RxEventSpan fills from and to for this event.
  RxEventSpan(result_, index, from, to);
  auto diagram =
      std::make_shared<RxDiagram>(BuildRxDiagram(source, from, to, static_cast<int>(index)));
  AddHeading(RxCaption(*diagram));
  // Wide as the text, less high: the legend beside a plane about square.
  const int height = std::min(width_ * 3 / 4, bottom_ - top_ - Mm(30));
  // Converts 96-per-inch units to printer dots: 6.25 at 600 dpi.
  const double unit = dpi_ / 96.0;
  Add(Block{height,
            [this, diagram, height, unit](TCanvas& c, int top) {
              RxPaintOptions paint;
              paint.unit = unit;
              paint.title = false;
              PaintRxDiagram(c, *diagram, left_, top, width_, height, paint);
            },
            nullptr, false});
  AddGap(4);
}

void Report::FlowPortrait() {
  // Blocks stop 10 mm above bottom_, leaving room for the footer.
  const int footer = Mm(10);
  const int limit = bottom_ - footer;
  Page page;
  int y = top_;
  bool fresh = true;  // nothing on the page yet
  auto newPage = [&] {
    pages_.push_back(std::move(page));
    page = Page{};
    y = top_;
    fresh = true;
  };
  for (size_t i = 0; i < blocks_.size(); ++i) {
    const Block& b = *blocks_[i];
    int need = b.height;
    // A heading or table header also needs room for the block after it.
    if (b.keepWithNext && i + 1 < blocks_.size()) need += blocks_[i + 1]->height;
    // A break happens only on a page that already holds something, so a block taller than the page
    // is still placed, starting a page of its own.
    if (y + need > limit && !fresh) newPage();
    // A table row that opens a page first gets its header redrawn above it.
    if (fresh && b.header) {
      const std::shared_ptr<Block> head = b.header;
      const int at = y;
      page.draws.push_back([head, at](TCanvas& c) { head->draw(c, at); });
      y += head->height;
    }
    const std::shared_ptr<Block> block = blocks_[i];
    const int at = y;
    page.draws.push_back([block, at](TCanvas& c) { block->draw(c, at); });
    y += b.height;
    fresh = false;
  }
  // The last page is pushed even when empty, so pages_ always starts with a portrait page.
  pages_.push_back(std::move(page));
}

void Report::PrepareStrips() {
  // Runs once, however many strip pages call it.
  if (stripsPrepared_) return;
  stripsPrepared_ = true;
  // The role channels' strips alone, in the record's order; every strip when no role was found
  // (then as many as a page can show).
  std::set<const TZirGraph*> wanted;
  // The wanted graphs are those holding the curve of any role's channel.
  for (int k = 0; k < analysis::kRoleCount; ++k) {
    const TZirCurve* c = RoleCurve(window_, result_, static_cast<Role>(k));
    if (const TZirGraph* g = c ? window_.GraphOf(c) : nullptr) wanted.insert(g);
  }
  std::vector<TZirGraph*> order;
  std::vector<bool> visible;
  int shown = 0;
  for (const auto& g : window_.ZirGraphs()) {
    order.push_back(g.get());
    // With no role graph, graphs that have curves are shown, up to 16 in all; otherwise exactly
    // the wanted graphs are shown.
    const bool show =
        wanted.empty() ? g->CurveCount() > 0 && shown < 16 : wanted.count(g.get()) > 0;
    visible.push_back(show);
    shown += show ? 1 : 0;
  }
  // Receives the graphs in their current order, with the visibility flags.
  window_.Sorrend(order, visible);
}

void Report::AddStripPage(const std::string& title, double from, double to, double left,
                          double right) {
  PrepareStrips();
  Page page;
  page.landscape = true;
  // Landscape swaps the portrait width and height.
  const int pw = pageH_, ph = pageW_;
  const int margin = Mm(12);
  const int titleH = LineHeight(TCanvasFont::Bold) + Mm(2);
  const int pl = margin, pt = Mm(10) + titleH, pr = pw - margin, pb = ph - Mm(12);
  const int pictureW = kPictureWidth;
  // The picture keeps the area's aspect: an area of 6000 by 4000 dots gives a 1200 by 800 picture.
  const int pictureH = static_cast<int>(std::lround(double{pictureW} * (pb - pt) / (pr - pl)));
  TMDIChild& w = window_;
  // The closure runs at print time and reconfigures the shared window view (area size, strip
  // heights, markers, scale and position). Each strip page therefore sets all of these for itself,
  // and the page order does not matter.
  page.draws.push_back([=, &w, this](TCanvas& c) {
    c.SetFont(TCanvasFont::Bold);
    c.TextOut(pl, Mm(10), title);

    // The view: the strips share the height the digital ones and the axis leave.
    const int names = w.NamesShownWidth();
    const int gap = names > 0 ? kSplitterWidth : 0;
    w.SetCurveAreaSize(pictureW - names - gap, pictureH);
    // The fixed height is the axis height plus 2, plus the heights of the visible digital strips.
    int analog = 0, fixed = kXTengelyHeight + 2;
    for (const auto& g : w.ZirGraphs()) {
      if (!g->Lathato()) continue;
      if (g->IsAnalog())
        ++analog;
      else
        fixed += g->Magassag();
    }
    if (analog > 0) {
      // Analog strips share the remaining height, each clamped to 24..400: pictureH 800, fixed 150
      // and 5 analog strips give 130 each.
      const int h = std::clamp((pictureH - fixed) / analog, 24, 400);
      for (const auto& g : w.ZirGraphs())
        if (g->Lathato() && g->IsAnalog()) g->SetMagassag(h);
    }
    w.SetCurves(false);
    w.BalMarkerCreate(false, 0);
    w.JobbMarkerCreate(false, 0);
    // The span is at least 1 ms, so a degenerate range never divides by zero.
    const double span = std::max(to - from, 1.0);
    // The scale makes the span fill the curve area's width, and the view starts at from.
    w.SetXFelb(static_cast<double>(w.CurveAreaWidth()) / span);
    w.SetAblakPozicio(w.IdoToPoz(from, 0));
    w.SetTextMeasure(printer_.PictureTextMeasure());
    // Markers are set only for finite times: the left one at inception, the right one at clearing.
    if (std::isfinite(right)) w.MarkerIdoBeallit(false, right);
    if (std::isfinite(left)) w.MarkerIdoBeallit(true, left);
    w.MarkersUpdate();

    TRecordViewOptions view;
    view.NamesWidth = names;
    view.NamesHeight = pictureH;
    view.Gap = gap;
    view.Printing = true;
    printer_.DrawPicture(pl, pt, pr, pb, pictureW, pictureH, [&w, view](TCanvas& pc) {
      pc.SetBrushColor(view.Colors.Grid);
      // The grid colour fills the whole picture before the view is painted over it.
      pc.FillRect(0, 0, kPictureWidth, view.NamesHeight);
      PaintRecordView(pc, w, view);
    });
    c.SetPen(TCanvasPen{kRule, 1, TPenStyle::Solid});
    c.Frame(pl, pt, pr, pb);
  });
  pages_.push_back(std::move(page));
}

void Report::DrawFooter(TCanvas& c, const Page& page, int number, int count) {
  // Landscape pages swap the dimensions; the margin matches the page's own side margins, 12 mm for
  // strip pages and 15 mm for portrait pages.
  const int w = page.landscape ? pageH_ : pageW_;
  const int h = page.landscape ? pageW_ : pageH_;
  const int margin = page.landscape ? Mm(12) : Mm(15);
  c.SetFont(TCanvasFont::ValueBox);
  c.SetBrushColor(kWhite);
  c.SetFontColor(kBlack);
  // The footer text sits 9 mm above the bottom edge, with a rule 1 mm above it.
  const int y = h - Mm(9);
  c.SetPen(TCanvasPen{kRule, 1, TPenStyle::Solid});
  c.MoveTo(margin, y - Mm(1));
  c.LineTo(w - margin, y - Mm(1));
  const std::string product = std::string("Tavlon ") + kTavlonVersion;
  const std::string pageText =
      FormatMessageText(Tr("Page %s of %s"), {std::to_string(number), std::to_string(count)});
  c.TextOut(margin, y, product);
  // The made text is centred only when it is given.
  if (!options_.made.empty()) c.TextOut((w - c.TextWidth(options_.made)) / 2, y, options_.made);
  c.TextOut(w - margin - c.TextWidth(pageText), y, pageText);
}

std::string Report::Print() {
  // The first page is begun before anything is measured: the printer's fonts then answer.
  if (!printer_.NewPage(false)) return Tr("The printer could not start the job.");
  // dpi_ is at least 72, even if the printer reports less.
  dpi_ = std::max(72, printer_.Dpi());
  pageW_ = printer_.PortraitWidth();
  pageH_ = printer_.PortraitHeight();
  left_ = Mm(15);
  width_ = pageW_ - 2 * left_;
  top_ = Mm(12);
  bottom_ = pageH_ - Mm(6);
  // The canvas settings are kept while the report draws.
  const TCanvasStateSaver saved(canvas_);
  canvas_.SetBrushColor(kWhite);
  canvas_.SetFontColor(kBlack);

  AddTitle();
  AddHeader();
  // Without events, only this heading follows the header: no tables, phasors or R-X diagrams.
  if (result_.events.empty()) {
    AddHeading(Tr("No fault found."));
  } else {
    AddEventTables();
    for (size_t k = 0; k < result_.events.size(); ++k) {
      AddPhasors(k, result_.events[k]);
      AddRxDiagram(k);
    }
  }
  // Analysis notes come first, then location notes.
  std::vector<std::string> notes = result_.notes;
  if (options_.location)
    notes.insert(notes.end(), options_.location->notes.begin(), options_.location->notes.end());
  if (!notes.empty()) {
    AddHeading(Tr("Notes"), TCanvasFont::Normal);
    for (const std::string& note : notes) AddParagraph("- " + note);
  }
  // Portrait pages are flowed before any strip page is added, so they print first.
  FlowPortrait();

  // cycles is clamped to 0..1000. The period in ms uses the used frequency, falling back to 50 Hz
  // when it is not positive, which gives 20 ms.
  const int cycles = std::clamp(options_.cycles, 0, 1000);
  const double period = 1000.0 / (result_.usedHz > 0 ? result_.usedHz : 50.0);
  double first = 0, last = 0;
  const bool samples = window_.SamplesSpan(first, last);
  if (samples && result_.events.empty()) {
    // No fault: the start of the record, a second of it at most.
    AddStripPage(last - first <= 1000.0 ? Tr("The whole record") : Tr("The record's first second"),
                 first, std::min(last, first + 1000.0), analysis::kNone, analysis::kNone);
  }
  // maxStripPages limits how many events get a strip page; a negative value means none.
  const size_t stripPages =
      std::min(result_.events.size(), static_cast<size_t>(std::max(0, options_.maxStripPages)));
  for (size_t k = 0; samples && k < stripPages; ++k) {
    const FaultEvent& e = result_.events[k];
    // Example at 50 Hz with cycles 5: inception 100 ms and clearing 180 ms give 0..280 ms, with
    // from held at the record's first sample. Without a clearing time, the event ends one period
    // after inception.
    const double end = std::isfinite(e.clearingMs) ? e.clearingMs : e.inceptionMs + period;
    const double from = std::max(first, e.inceptionMs - cycles * period);
    const double to = std::min(last, end + cycles * period);
    const std::string title = FormatMessageText(
        Tr("Event %s: %s, from %s ms to %s ms"),
        {std::to_string(k + 1), analysis::FaultTypeName(e.type), MsText(from), MsText(to)});
    AddStripPage(title, from, to, e.inceptionMs, e.clearingMs);
  }

  const int count = static_cast<int>(pages_.size());
  for (int i = 0; i < count; ++i) {
    // Progress can cancel before any page; the pages already printed stay printed.
    if (options_.progress && !options_.progress(i, count)) return Tr("The report was cancelled.");
    const Page& page = pages_[static_cast<size_t>(i)];
    // Page 0 uses the page begun at the start, which is portrait, like the first page from
    // FlowPortrait.
    if (i > 0 && !printer_.NewPage(page.landscape))
      return Tr("The printer could not start a new page.");
    const TCanvasScope scope(canvas_);
    canvas_.SetBrushColor(kWhite);
    canvas_.SetFontColor(kBlack);
    for (const auto& draw : page.draws) {
      const TCanvasScope item(canvas_);
      draw(canvas_);
    }
    DrawFooter(canvas_, page, i + 1, count);
  }
  // A final call with count, count marks completion; its answer is not used.
  if (options_.progress) options_.progress(count, count);
  // An empty string means success.
  return {};
}

}  // namespace

std::string ReportTime(std::time_t when) {
  // Local date and time in the short date and long time formats. struct tm counts years from 1900
  // and months from 0, hence the offsets.
  std::tm t{};
  localtime_r(&when, &t);
  const TFormatSettings& fs = FormatSettings();
  return FormatDateTimePattern(fs.ShortDateFormat + " " + fs.LongTimeFormat, t.tm_year + 1900,
                               t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0);
}

std::string PrintFaultReport(TMDIChild& window, const analysis::AnalysisResult& result,
                             const TFaultReportOptions& options, TReportPrinter& printer) {
  // Returns an empty string on success, or a translated message when the printer fails or progress
  // cancels.
  Report report(window, result, options, printer);
  return report.Print();
}

}  // namespace tavlon
