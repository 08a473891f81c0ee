// The time axis: labels at round times from the trigger with a 1-2-5 step that never crowds,
// seconds for long spans, labels left out at the edges, the base line, drawing only a far part
// of a long axis, and the printing variant.
#include "recordwindow/XTengely.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "curves/CurveText.h"
#include "recordwindow/TimeScale.h"
#include "support/FormatSettings.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

// These tests call XTengelyDraw on a recording canvas and read back what it drew. Vertical LineTo
// ops become ticks with an x and a length, and TextRect ops become labels placed at the centre of
// their band. Axis builds the parameters for a strip running from LPos to RPos, with the time at
// LPos given by MinIdo and the record's span given by MinRelIdo..MaxRelIdo. Each test compares the
// tick and label lists with expected ones, and some also check canvas state or op counts.
// ThousandSeparator swaps the global digit-group character for one test and puts the old one back
// when it is destroyed.
struct TTick {
  int x, length;
  bool operator==(const TTick&) const = default;
};

void PrintTo(const TTick& t, std::ostream* os) {
  *os << "x " << t.x << " length " << t.length;
}

struct TLabel {
  int x;  // the centre of its band
  std::string text;
  bool operator==(const TLabel&) const = default;
};

void PrintTo(const TLabel& l, std::ostream* os) {
  *os << "x " << l.x << " \"" << l.text << "\"";
}

std::vector<TTick> Ticks(const TRecordingCanvas& c) {
  std::vector<TTick> r;
  // Only vertical segments count as ticks, so the horizontal base line drops out here and is
  // checked on its own.
  for (const auto& op : c.OfKind(TCanvasOp::LineTo))
    if (op.X1 == op.X2) r.push_back({op.X1, op.Y2 - op.Y1});
  return r;
}

std::vector<TLabel> Labels(const TRecordingCanvas& c) {
  std::vector<TLabel> r;
  // Integer division: a band from 40 to 61 gives 50.
  for (const auto& op : c.OfKind(TCanvasOp::TextRect)) r.push_back({(op.X1 + op.X2) / 2, op.Text});
  return r;
}

// xfelb is pixels per millisecond; XRes and WindowXFelb both take it so the drawing scale and the
// view scale agree, and the printing test overrides XRes alone.
TXTengelyParams Axis(double xfelb, int minRel, int maxRel, int l, int r, double minIdo) {
  TXTengelyParams a;
  a.LPos = l;
  a.RPos = r;
  a.TPos = 0;
  a.BPos = kXTengelyHeight;
  a.XRes = xfelb;
  a.WindowXFelb = xfelb;
  a.MinRelIdo = minRel;
  a.MaxRelIdo = maxRel;
  a.MinIdo = minIdo;
  return a;
}

class ThousandSeparator {
 public:
  // The old character is saved in FOld before it is overwritten, so the destructor can restore it
  // even if the test fails.
  explicit ThousandSeparator(char c) : FOld(FormatSettings().ThousandSeparator) {
    FormatSettings().ThousandSeparator = c;
  }
  ~ThousandSeparator() { FormatSettings().ThousandSeparator = FOld; }

 private:
  char FOld;
};

}  // namespace

TEST(XTengelyDraw, AtOnePixelPerMsLabelsEvery50MsFromTheTrigger) {
  TRecordingCanvas canvas;
  XTengelyDraw(canvas, Axis(1, -100, 500, 0, 1000, -100));

  std::vector<TTick> ticks;
  // 600 ms at 1 px/ms: ticks every 10 px from x 0 to 600, long (6) on each multiple of 50 and
  // short (3) otherwise; nothing past 600 although RPos is 1000.
  for (int x = 0; x <= 600; x += 10) ticks.push_back({x, x % 50 == 0 ? 6 : 3});
  EXPECT_EQ(Ticks(canvas), ticks);

  // Not -100 at x = 0: it would stand across the left edge.
  std::vector<TLabel> labels;
  // MinIdo is -100 at x 0, so the label at x 50 reads -50 and the one at 600 reads 500.
  for (int x = 50; x <= 600; x += 50) labels.push_back({x, ErtekSzoveg(x - 100.0)});
  EXPECT_EQ(Labels(canvas), labels);
  for (const auto& op : canvas.OfKind(TCanvasOp::TextRect)) {
    // The text band lies below the long ticks, from 6 down to 18.
    EXPECT_EQ(op.Y1, 6);
    EXPECT_EQ(op.Y2, 18);
  }

  // The base line ends at the last time.
  const auto lines = canvas.OfKind(TCanvasOp::LineTo);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().Y1, 0);
  EXPECT_EQ(lines.back().Y2, 0);
  EXPECT_EQ(lines.back().X1, 0);
  EXPECT_EQ(lines.back().X2, 600);
}

TEST(XTengelyDraw, LabelsStandAtRoundTimesWhereverTheViewStarts) {
  TRecordingCanvas canvas;
  XTengelyDraw(canvas, Axis(1, -200, 500, 0, 800, -137));
  const auto labels = Labels(canvas);
  ASSERT_FALSE(labels.empty());
  // With -137 at x 0, the first round time -100 falls at x 37, and every later label is a multiple
  // of 50 px from there.
  EXPECT_EQ(labels.front(), (TLabel{37, ErtekSzoveg(-100)}));
  for (const TLabel& l : labels) EXPECT_EQ((l.x - 37) % 50, 0) << l.text;
}

TEST(XTengelyDraw, LabelsNeverCrowdAndStepOneTwoFive) {
  std::vector<double> zooms(kZoomTable.begin(), kZoomTable.end());
  zooms.insert(zooms.end(), kCoarseZoomTable.begin(), kCoarseZoomTable.end());
  for (const double xfelb : zooms) {
    TRecordingCanvas canvas;
    canvas.CharWidth = 7;
    // A huge MaxRelIdo fills the whole 1500 px with axis at every zoom, and CharWidth 7 makes text
    // widths predictable.
    XTengelyDraw(canvas, Axis(xfelb, -100, 2000000000, 0, 1500, 123456));
    const auto labels = Labels(canvas);
    ASSERT_GE(labels.size(), 2u) << xfelb;
    int widest = 0;
    for (const TLabel& l : labels) widest = std::max(widest, canvas.TextWidth(l.text));
    const int apart = labels[1].x - labels[0].x;
    // Labels stand at least 50 px apart and at least the widest label plus 25.
    EXPECT_GE(apart, std::max(50, widest + 25)) << xfelb;
    // The step in ms is 1, 2 or 5 times a power of ten.
    const double stepMs = apart / xfelb;
    // Dividing by the power of ten below the step leaves the mantissa: 200 ms gives log10 2.30,
    // floor 2, mantissa 2. The 1e-9 keeps an exact power such as 1000 from flooring to 2.
    const double mant = stepMs / std::pow(10.0, std::floor(std::log10(stepMs) + 1e-9));
    EXPECT_TRUE(std::fabs(mant - 1) < 0.02 || std::fabs(mant - 2) < 0.04 ||
                std::fabs(mant - 5) < 0.1)
        << xfelb << " " << stepMs;
    const auto ticks = Ticks(canvas);
    // Ticks never stand closer than 5 px at any zoom.
    for (size_t k = 1; k < ticks.size(); ++k) EXPECT_GE(ticks[k].x - ticks[k - 1].x, 5) << xfelb;
  }
}

TEST(XTengelyDraw, LongSpansAreLabelledInSeconds) {
  TRecordingCanvas canvas;
  // At 0.01 px/ms, 60 s spans 600 px; 5 s falls at x 50, 0 s at x 0 is left out at the edge, and
  // 60 s at 600 still fits inside 620.
  XTengelyDraw(canvas, Axis(0.01, 0, 60000, 0, 620, 0));
  const auto labels = Labels(canvas);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), (TLabel{50, "5 s"}));
  EXPECT_EQ(labels.back(), (TLabel{600, "60 s"}));
  TRecordingCanvas ms;
  // A 600 ms span stays in milliseconds: no label carries the seconds suffix.
  XTengelyDraw(ms, Axis(1, 0, 600, 0, 620, 0));
  for (const TLabel& l : Labels(ms)) EXPECT_EQ(l.text.find(" s"), std::string::npos);
}

TEST(XTengelyDraw, AFarPartOfALongAxisIsTheSameAxisAtTheCostOfItsWidth) {
  // 60.1 s at 20 px/ms: 1 202 000 px; a 800 px view far to the right.
  const double xfelb = 20;
  // off is a pixel offset; the part starts at -100 + 987654 / 20 ms, the time at that pixel of the
  // whole axis.
  const int off = 987654;
  TRecordingCanvas whole, part;
  XTengelyDraw(whole, Axis(xfelb, -100, 60000, 0, 1202000, -100));
  XTengelyDraw(part, Axis(xfelb, -100, 60000, 0, 800, -100 + off / xfelb));

  std::vector<TTick> expectedTicks;
  // The expected ticks are those of the whole axis inside the 800 px window, shifted left by off.
  for (const TTick& t : Ticks(whole))
    if (t.x >= off && t.x <= off + 800) expectedTicks.push_back({t.x - off, t.length});
  EXPECT_EQ(Ticks(part), expectedTicks);
  ASSERT_GE(expectedTicks.size(), 40u);

  std::vector<TLabel> expectedLabels;
  for (const TLabel& l : Labels(whole)) {
    // A label counts only if its whole text, half its width plus one pixel each side, lies inside
    // the window.
    const int w = whole.TextWidth(l.text) / 2 + 1;
    if (l.x - w >= off && l.x + w <= off + 800) expectedLabels.push_back({l.x - off, l.text});
  }
  EXPECT_EQ(Labels(part), expectedLabels);
  EXPECT_FALSE(expectedLabels.empty());

  // A bound on the op count shows that the part is drawn without walking the million-pixel axis.
  EXPECT_LT(part.Ops.size(), 400u);
}

TEST(XTengelyDraw, ALabelAcrossAnEdgeIsLeftOut) {
  TRecordingCanvas canvas;
  canvas.CharWidth = 11;  // "10200" is 55 px: labels 100 ms apart
  // The view is 9900..10200 ms at 1 px/ms, so 9900 at x 0 and 10200 at x 300 would stand across
  // the edges. Steps of 50 are too close for 55 px labels (55 + 25 = 80), so the step is 100.
  XTengelyDraw(canvas, Axis(1, 9900, 10200, 0, 300, 9900));
  EXPECT_EQ(Labels(canvas), (std::vector<TLabel>{{100, "10000"}, {200, "10100"}}));
}

TEST(XTengelyDraw, ScreenVariantFillsAndColours) {
  TRecordingCanvas canvas;
  // The canvas state is set before drawing so the test can check afterwards that it is restored.
  const TCanvasPen pen{0x00FF00, 2, TPenStyle::Dot};
  canvas.SetPen(pen);
  canvas.SetBrushColor(0x111111);
  canvas.SetFontColor(0x222222);
  TXTengelyParams a = Axis(1, 0, 500, 0, 200, 0);
  a.TPos = 30;
  a.BPos = 52;
  a.FillColor = 0xC8D0D4;
  a.FontColor = 0x0000AA;
  XTengelyDraw(canvas, a);

  const auto fills = canvas.OfKind(TCanvasOp::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Brush, 0xC8D0D4);
  // The single fill covers LPos..RPos across and TPos..BPos down, in FillColor.
  EXPECT_EQ(std::vector<int>({fills[0].X1, fills[0].Y1, fills[0].X2, fills[0].Y2}),
            std::vector<int>({0, 30, 200, 52}));
  for (const auto& op : canvas.OfKind(TCanvasOp::LineTo)) {
    // Every line is drawn in FontColor, one pixel wide and solid, and none above TPos.
    EXPECT_EQ(op.Pen, (TCanvasPen{0x0000AA, 1, TPenStyle::Solid}));
    EXPECT_GE(op.Y1, 30);
  }
  for (const auto& op : canvas.OfKind(TCanvasOp::TextRect)) EXPECT_EQ(op.Font, 0x0000AA);
  EXPECT_FALSE(canvas.OfKind(TCanvasOp::TextRect).empty());
  EXPECT_EQ(canvas.Pen(), pen);
  EXPECT_EQ(canvas.BrushColor(), 0x111111);
  EXPECT_EQ(canvas.FontColor(), 0x222222);
}

TEST(XTengelyDraw, PrintingVariantScalesKeepsTheCanvasAndGroupsDigits) {
  // A space separator makes 1000 print as "1 000".
  ThousandSeparator sep(' ');
  TRecordingCanvas canvas;
  const TCanvasPen pen{0x000000, 3, TPenStyle::Solid};
  canvas.SetPen(pen);
  canvas.SetBrushColor(0xFFFFFF);
  // Drawn at 1 printer pixel per ms; sizes scaled by 600 / 96 (ticks) and 300 / 96 (labels).
  TXTengelyParams a = Axis(0.1, 0, 60000, 0, 2000, 0);
  a.XRes = 1;
  a.Printing = true;
  a.PrintVariant = true;
  a.PrinterDpiX = 300;
  a.PrinterDpiY = 600;
  a.ScreenPpi = 96;
  XTengelyDraw(canvas, a);

  // The print variant fills nothing and never changes the pen or brush it was given.
  EXPECT_TRUE(canvas.OfKind(TCanvasOp::FillRect).empty());
  for (const auto& op : canvas.Ops) {
    EXPECT_EQ(op.Pen, pen);
    EXPECT_EQ(op.Brush, 0xFFFFFF);
  }
  const auto ticks = Ticks(canvas);
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], (TTick{0, 38}));   // 6 x 600 / 96 = 37.5
  EXPECT_EQ(ticks[1], (TTick{40, 19}));  // 3 x 600 / 96 = 18.75
  // Labels 200 ms apart (twice the 78 px half-width at least), 0 and 2000 at the ends left out.
  const auto texts = canvas.OfKind(TCanvasOp::TextRect);
  // Nine labels, 200 to 1800, because 0 and 2000 stand across the edges.
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[0].Text, "200");
  EXPECT_EQ(texts[4].Text, "1 000");
  // The band is 38 to 113: the screen band of 12 px (6..18) scaled to 75 by 600 / 96, starting
  // below the scaled long tick.
  EXPECT_EQ(std::vector<int>({texts[4].X1, texts[4].Y1, texts[4].X2, texts[4].Y2}),
            std::vector<int>({1000 - 78, 38, 1000 + 78, 113}));  // 25 x 300 / 96 = 78.1
}
