// The time axis: tick and label spacing at the zooms of the window, labels left out near the
// ends or when too wide, the base line, drawing only a far part of a long axis, and the
// printing variant.
#include "recordwindow/XTengely.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "curves/CurveText.h"
#include "support/FormatSettings.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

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
  for (const auto& op : c.OfKind(TCanvasOp::LineTo))
    if (op.X1 == op.X2) r.push_back({op.X1, op.Y2 - op.Y1});
  return r;
}

std::vector<TLabel> Labels(const TRecordingCanvas& c) {
  std::vector<TLabel> r;
  for (const auto& op : c.OfKind(TCanvasOp::TextRect)) r.push_back({(op.X1 + op.X2) / 2, op.Text});
  return r;
}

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
  explicit ThousandSeparator(char c) : FOld(FormatSettings().ThousandSeparator) {
    FormatSettings().ThousandSeparator = c;
  }
  ~ThousandSeparator() { FormatSettings().ThousandSeparator = FOld; }

 private:
  char FOld;
};

}  // namespace

TEST(XTengelyDraw, OnePixelPerMsTicksEvery10MsLabelsEvery50) {
  TRecordingCanvas canvas;
  XTengelyDraw(canvas, Axis(1, -100, 500, 0, 1000, -100));

  std::vector<TTick> ticks;
  for (int x = 0; x <= 600; x += 10) ticks.push_back({x, x % 50 == 0 ? 6 : 3});
  EXPECT_EQ(Ticks(canvas), ticks);

  // Not at x = 0: closer than 25 px to the left end.
  std::vector<TLabel> labels;
  for (int x = 50; x <= 600; x += 50) labels.push_back({x, ErtekSzoveg(x - 100.0)});
  EXPECT_EQ(Labels(canvas), labels);
  for (const auto& op : canvas.OfKind(TCanvasOp::TextRect)) {
    EXPECT_EQ(op.Y1, 6);
    EXPECT_EQ(op.Y2, 18);
    EXPECT_EQ(op.X2 - op.X1, 50);
  }

  // The base line ends at the first tick after the last time.
  const auto lines = canvas.OfKind(TCanvasOp::LineTo);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().Y1, 0);
  EXPECT_EQ(lines.back().Y2, 0);
  EXPECT_EQ(lines.back().X1, 0);
  EXPECT_EQ(lines.back().X2, 610);
}

TEST(XTengelyDraw, ARightEndLeavesOutTheLastLabelAndEndsTheBaseLine) {
  TRecordingCanvas canvas;
  XTengelyDraw(canvas, Axis(1, -100, 500, 0, 455, -100));
  const auto ticks = Ticks(canvas);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.back().x, 450);
  const auto labels = Labels(canvas);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back().x, 400);  // 450 + 25 is not left of 455
  EXPECT_EQ(canvas.OfKind(TCanvasOp::LineTo).back().X2, 460);
}

TEST(XTengelyDraw, SpacingAtEveryZoom) {
  struct Case {
    double xfelb;
    double labelMs;
    const char* secondLabel;
  };
  const Case cases[] = {{0.1, 500, "1000"}, {0.25, 200, "400"}, {0.5, 100, "200"}, {1, 50, "100"},
                        {2, 25, "50"},      {5, 10, "20"},      {10, 5, "10"},     {20, 2.5, "5"},
                        {50, 1, "2"},       {100, 0.5, "1"}};
  for (const Case& cs : cases) {
    TRecordingCanvas canvas;
    XTengelyDraw(canvas, Axis(cs.xfelb, 0, 100000, 0, 1000, 0));
    const auto ticks = Ticks(canvas);
    ASSERT_EQ(ticks.size(), 101u) << cs.xfelb;
    for (size_t k = 0; k < ticks.size(); ++k) {
      EXPECT_EQ(ticks[k].x, static_cast<int>(10 * k)) << cs.xfelb;
      EXPECT_EQ(ticks[k].length, k % 5 == 0 ? 6 : 3) << cs.xfelb;
    }
    const auto labels = Labels(canvas);
    ASSERT_EQ(labels.size(), 19u) << cs.xfelb;  // x = 50 .. 950
    for (size_t j = 0; j < labels.size(); ++j) {
      EXPECT_EQ(labels[j].x, static_cast<int>(50 * (j + 1))) << cs.xfelb;
      EXPECT_EQ(labels[j].text, ErtekSzoveg(cs.labelMs * static_cast<double>(j + 1))) << cs.xfelb;
    }
    EXPECT_EQ(labels[1].text, cs.secondLabel);
  }
}

TEST(XTengelyDraw, AFarPartOfALongAxisIsTheSameAxisAtTheCostOfItsWidth) {
  // 60.1 s at 20 px/ms: 1 202 000 px; a 800 px view far to the right.
  const double xfelb = 20;
  const int off = 987654;
  TRecordingCanvas whole, part;
  XTengelyDraw(whole, Axis(xfelb, -100, 60000, 0, 1202000, -100));
  XTengelyDraw(part, Axis(xfelb, -100, 60000, 0, 800, -100 + off / xfelb));

  std::vector<TTick> expectedTicks;
  for (const TTick& t : Ticks(whole))
    if (t.x >= off && t.x <= off + 800) expectedTicks.push_back({t.x - off, t.length});
  EXPECT_EQ(Ticks(part), expectedTicks);
  ASSERT_EQ(expectedTicks.size(), 80u);

  std::vector<TLabel> expectedLabels;
  for (const TLabel& l : Labels(whole))
    if (l.x > off + 25 && l.x + 25 < off + 800) expectedLabels.push_back({l.x - off, l.text});
  EXPECT_EQ(Labels(part), expectedLabels);
  EXPECT_FALSE(expectedLabels.empty());

  EXPECT_LT(part.Ops.size(), 250u);
}

TEST(XTengelyDraw, ALabelWiderThan50PixelsIsLeftOut) {
  TRecordingCanvas canvas;
  canvas.CharWidth = 11;  // "9950" is 44 px, "10000" 55 px
  XTengelyDraw(canvas, Axis(1, 9900, 10200, 0, 300, 9900));
  EXPECT_EQ(Labels(canvas), (std::vector<TLabel>{{50, "9950"}}));
}

TEST(XTengelyDraw, ScreenVariantFillsAndColours) {
  TRecordingCanvas canvas;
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
  EXPECT_EQ(std::vector<int>({fills[0].X1, fills[0].Y1, fills[0].X2, fills[0].Y2}),
            std::vector<int>({0, 30, 200, 52}));
  for (const auto& op : canvas.OfKind(TCanvasOp::LineTo)) {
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
  ThousandSeparator sep(' ');
  TRecordingCanvas canvas;
  const TCanvasPen pen{0x000000, 3, TPenStyle::Solid};
  canvas.SetPen(pen);
  canvas.SetBrushColor(0xFFFFFF);
  // The window at 0.1 px/ms (a tick every 100 ms), drawn at 1 printer pixel per ms.
  TXTengelyParams a = Axis(0.1, 0, 60000, 0, 2000, 0);
  a.XRes = 1;
  a.Printing = true;
  a.PrintVariant = true;
  a.PrinterDpiX = 300;
  a.PrinterDpiY = 600;
  a.ScreenPpi = 96;
  XTengelyDraw(canvas, a);

  EXPECT_TRUE(canvas.OfKind(TCanvasOp::FillRect).empty());
  for (const auto& op : canvas.Ops) {
    EXPECT_EQ(op.Pen, pen);
    EXPECT_EQ(op.Brush, 0xFFFFFF);
  }
  const auto ticks = Ticks(canvas);
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], (TTick{0, 38}));    // 6 x 600 / 96 = 37.5
  EXPECT_EQ(ticks[1], (TTick{100, 19}));  // 3 x 600 / 96 = 18.75
  const auto texts = canvas.OfKind(TCanvasOp::TextRect);
  ASSERT_EQ(texts.size(), 3u);  // 0 and 2000 lie within 78 px of the ends
  EXPECT_EQ(texts[1].Text, "1 000");
  EXPECT_EQ(std::vector<int>({texts[1].X1, texts[1].Y1, texts[1].X2, texts[1].Y2}),
            std::vector<int>({1000 - 78, 38, 1000 + 78, 113}));  // 25 x 300 / 96 = 78.1
  EXPECT_EQ(texts[0].Text, "500");
  EXPECT_EQ(texts[2].Text, "1 500");
}
