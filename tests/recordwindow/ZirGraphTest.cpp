// The strip model (curve list, visibility, height) and the strip drawing: border, grid, the
// order and pens of the curves, the closing line, and the canvas state afterwards.
#include "recordwindow/StripLayout.h"
#include "recordwindow/ZirGraph.h"

#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "TestCurves.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

// An analog (valos) curve with the samples 0, 1, 0, -1 and a one-wide pen of the given colour; the
// drawing tests use distinct colours to tell the curves apart in the recorded pens.
std::unique_ptr<TZirCurve> Analog(TCanvasColor color = 0x0000FF) {
  auto c = MakeCurve(JelTip_valos, {0, 1, 0, -1}, Times(4, 10.0));
  c->SetPen(TCurvePen{color, 1});
  return c;
}

// A digital curve; the default samples 0, 1, 0 count as a change for ValtozoJel, so such a strip
// stays visible even when unchanged strips are hidden.
std::unique_ptr<TZirCurve> Digital(std::vector<double> values = {0, 1, 0}) {
  return MakeCurve(JelTip_digit, values, Times(values.size(), 10.0), {}, 0, 1);
}

// Sets only the bounds; every other paint parameter keeps the default of TGraphPaintParams, so
// each test sets the flags it depends on.
TGraphPaintParams Rect(int l, int t, int r, int b) {
  TGraphPaintParams p;
  p.L = l;
  p.T = t;
  p.R = r;
  p.B = b;
  return p;
}

}  // namespace

// The strip copies visibility and height from its top curve, but Magassag reads 0 for a hidden
// strip while Height keeps the stored value, here 100.
TEST(ZirGraph, InitTakesTheCurveItsVisibilityAndHeight) {
  auto shown = Analog();
  shown->SetJelMagassag(80);
  TZirGraph a(shown.get());
  EXPECT_EQ(a.TopCurve(), shown.get());
  EXPECT_TRUE(a.Lathato());
  EXPECT_EQ(a.Height, 80);
  EXPECT_EQ(a.Magassag(), 80);

  auto hidden = Analog();
  hidden->SetNemLathato(true);
  TZirGraph b(hidden.get());
  EXPECT_FALSE(b.Lathato());
  EXPECT_EQ(b.Height, 100);  // the layout sets a hidden strip to 0, not Init
  EXPECT_EQ(b.Magassag(), 0);
}

// AddCurve overwrites the zoom of the added curve with the top curve's: 60 becomes 150. Deleting
// index 1 a second time, with one curve left, must throw rather than read past the end.
TEST(ZirGraph, AddedCurvesTakeTheTopCurvesZoomAndPointBack) {
  auto top = Analog();
  top->SetJelNagyitas(150);
  auto second = Analog();
  second->SetJelNagyitas(60);
  TZirGraph g(top.get());
  g.AddCurve(second.get());
  EXPECT_EQ(second->JelNagyitas(), 150);
  EXPECT_EQ(g.CurveCount(), 2);
  EXPECT_EQ(g.IndexOfCurve(second.get()), 1);

  g.DeleteCurve(1);
  EXPECT_EQ(g.IndexOfCurve(second.get()), -1);
  EXPECT_THROW(g.DeleteCurve(1), std::out_of_range);
}

// Csere moves rather than swaps: [c0, c1, c2] with Csere(2, 0) gives [c2, c0, c1], and Csere(0, 2)
// moves c2 back to the end, restoring the first order.
TEST(ZirGraph, CsereMovesACurveToAnotherPlace) {
  auto c0 = Analog(), c1 = Analog(), c2 = Analog();
  TZirGraph g(c0.get());
  g.AddCurve(c1.get());
  g.AddCurve(c2.get());
  g.Csere(2, 0);
  EXPECT_EQ(g.TopCurve(), c2.get());
  EXPECT_EQ(g.ZirCurve(1), c0.get());
  EXPECT_EQ(g.ZirCurve(2), c1.get());
  g.Csere(0, 2);
  EXPECT_EQ(g.ZirCurve(0), c0.get());
  EXPECT_EQ(g.ZirCurve(1), c1.get());
  EXPECT_EQ(g.ZirCurve(2), c2.get());
}

// While the strip is hidden, SetMagassag reaches only the curves and Height stays 0; showing the
// strip again then takes 40 from the curves.
TEST(ZirGraph, LathatoAndMagassagReachEveryCurve) {
  auto c0 = Analog(), c1 = Analog();
  TZirGraph g(c0.get());
  g.AddCurve(c1.get());
  g.SetLathato(false);
  EXPECT_TRUE(c0->NemLathato());
  EXPECT_TRUE(c1->NemLathato());
  EXPECT_EQ(g.Height, 0);
  EXPECT_EQ(g.Magassag(), 0);

  g.SetMagassag(40);  // hidden: the curves take it, the strip stays 0 high
  EXPECT_EQ(c1->JelMagassag(), 40);
  EXPECT_EQ(g.Height, 0);

  g.SetLathato(true);
  EXPECT_FALSE(c1->NemLathato());
  EXPECT_EQ(g.Height, 40);
  EXPECT_EQ(g.Magassag(), 40);
}

// Curves 1 to 3 join the one before. 0, 1 and 2 fill strip 0, 3 starts strip 1, 4 (no flag) strip
// 2 and 5 strip 3. At 50 each, strip 2 sits at 100 and the total is 200, which exceeds the
// 120-high area, so a scroll bar appears.
TEST(StripLayout, BuildsStripsFromTheCurvesAndFindsTheStripOfACurve) {
  // A curve that goes with the one before joins its strip, up to three in a strip.
  TZirCurves curves;
  for (int i = 0; i < 6; ++i) {
    TZirCurve& c = curves.Add();
    c.SetJelTip(JelTip_valos);
    c.SetJelMagassag(50);
    c.SetElozoGorben(i >= 1 && i <= 3);
  }
  TStripLayout layout;
  layout.Build(curves);
  ASSERT_EQ(layout.RowCount(), 4);  // 0+1+2, then 3 in a strip of its own as the first is full
  EXPECT_EQ(layout.GraphOf(&curves.Items(2)), layout.Graph(0));
  EXPECT_EQ(layout.GraphOf(&curves.Items(3)), layout.Graph(1));
  EXPECT_EQ(layout.GraphOf(&curves.Items(5)), layout.Graph(3));
  EXPECT_EQ(layout.IndexOfGraph(layout.GraphOf(&curves.Items(4))), 2);
  TZirCurve stranger;
  EXPECT_EQ(layout.GraphOf(&stranger), nullptr);

  layout.SetAreaHeight(120);
  layout.Layout(1000);
  EXPECT_EQ(layout.Graph(2)->Top, 100);
  EXPECT_EQ(layout.TotalHeight(), 200);
  EXPECT_TRUE(layout.VertScrollVisible());
  EXPECT_EQ(layout.VertScrollMax(), 200 + kXTengelyHeight - 120);
  // A position past the end is clamped to the scroll maximum, and SetVertPos still reports a
  // change.
  EXPECT_TRUE(layout.SetVertPos(1000));
  EXPECT_EQ(layout.VertPos(), layout.VertScrollMax());

  // Strips made again show the same curves; the curves never pointed at the old ones.
  layout.Build(curves);
  EXPECT_EQ(layout.GraphOf(&curves.Items(0)), layout.Graph(0));
  EXPECT_EQ(curves.Items(0).JelMagassag(), 50);
}

// CanVisible(false) is true for every curve; with true it follows ValtozoJel for digital curves,
// while a flat analog curve stays visible.
TEST(ZirGraph, ValtozoJelAndCanVisible) {
  struct Case {
    std::vector<double> values;
    bool changes;
  };
  const Case cases[] = {
      {{0, 0}, false},       {{0, 1}, false},  // two samples never count as a change
      {{1, 1, 1, 1}, false}, {{0, 1, 0}, true}, {{0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    auto curve = Digital(c.values);
    EXPECT_EQ(ValtozoJel(*curve), c.changes) << ::testing::PrintToString(c.values);
    TZirGraph g(curve.get());
    EXPECT_TRUE(g.CanVisible(false));
    EXPECT_EQ(g.CanVisible(true), c.changes);
  }
  auto flat = MakeCurve(JelTip_valos, {5, 5, 5}, Times(3));
  TZirGraph analog(flat.get());
  EXPECT_TRUE(analog.CanVisible(true));
}

// Curves are drawn from last to first, so the top curve lands on top. Its pen is 2 wide only when
// the strip has two or more curves, and all pens turn black when printing on a monochrome printer.
TEST(DrawGraph, CurvesFromLastToFirstWithTheTopCurveThicker) {
  struct Case {
    int curves;
    bool printing, colorPrinter;
  };
  const Case cases[] = {{1, false, true}, {3, false, true}, {3, true, true}, {3, true, false}};
  const TCanvasColor colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (const Case& cs : cases) {
    std::vector<std::unique_ptr<TZirCurve>> curves;
    for (int i = 0; i < cs.curves; ++i) curves.push_back(Analog(colors[i]));
    TZirGraph g(curves[0].get());
    for (int i = 1; i < cs.curves; ++i) g.AddCurve(curves[static_cast<size_t>(i)].get());
    TGraphPaintParams p = Rect(0, 0, 40, 100);
    p.VisibleGrid = false;
    p.Printing = cs.printing;
    p.ColorPrinter = cs.colorPrinter;
    TRecordingCanvas canvas;
    g.DrawGraph(canvas, p);

    // The pens of the curve lines in drawing order: each curve's line (unbroken here) starts
    // with a move, after the top border.
    std::vector<TCanvasPen> pens;
    bool newLine = false;
    // Starting at index 2 skips the move and the line of the top border, so only curve lines are
    // counted; a LineTo counts only as the first one after a MoveTo.
    for (size_t i = 2; i < canvas.Ops.size(); ++i) {
      const TCanvasOp& op = canvas.Ops[i];
      if (op.Kind == TCanvasOp::MoveTo) newLine = true;
      if (op.Kind == TCanvasOp::LineTo && newLine) {
        pens.push_back(op.Pen);
        newLine = false;
      }
    }
    ASSERT_EQ(pens.size(), static_cast<size_t>(cs.curves));
    const bool black = cs.printing && !cs.colorPrinter;
    for (int i = 0; i < cs.curves; ++i) {
      const int ix = cs.curves - 1 - i;  // the last curve comes first
      const TCanvasPen& pen = pens[static_cast<size_t>(i)];
      EXPECT_EQ(pen.Color, black ? 0 : colors[ix]) << cs.curves << " curves, curve " << ix;
      // With three curves, pens[2] belongs to curve 0 and is 2 wide; a lone curve is drawn 1 wide.
      EXPECT_EQ(pen.Width, ix == 0 && cs.curves >= 2 ? 2 : 1) << cs.curves << " curves";
      EXPECT_EQ(pen.Style, TPenStyle::Solid);
    }
  }
}

// Grid lines appear only for an analog strip with the grid switched on. The closing bottom line
// appears only for the last visible strip on screen, never when printing, and is drawn with the
// caller's pen.
TEST(DrawGraph, BorderGridAndClosingLine) {
  struct Case {
    bool analog, grid, printing, last;
    int gridLines;
    bool closing;
  };
  const Case cases[] = {
      {true, true, false, false, 3, false},  {true, false, false, false, 0, false},
      {false, true, false, false, 0, false}, {true, true, true, false, 3, false},
      {true, true, false, true, 3, true},    {true, true, true, true, 3, false},
  };
  for (const Case& cs : cases) {
    auto c = cs.analog ? Analog() : Digital();
    TZirGraph g(c.get());
    // h = 121 - 20 = 101, so the grid quarters truncate to 25, 50 and 75 pixels below the top
    // edge.
    TGraphPaintParams p = Rect(10, 20, 300, 121);  // h = 101
    p.VisibleGrid = cs.grid;
    p.Printing = cs.printing;
    p.LastVisible = cs.last;
    p.BackColor = 0x123456;
    TRecordingCanvas canvas;
    const TCanvasPen callerPen{0x00AA00, 1, TPenStyle::Solid};
    canvas.SetPen(callerPen);
    canvas.SetBrushColor(0x777777);
    g.DrawGraph(canvas, p);

    const auto lines = canvas.OfKind(TCanvasOp::LineTo);
    ASSERT_FALSE(lines.empty());
    // The top border first, with the caller's pen.
    EXPECT_EQ(lines[0].X1, 10);
    EXPECT_EQ(lines[0].Y1, 20);
    EXPECT_EQ(lines[0].X2, 300);
    EXPECT_EQ(lines[0].Y2, 20);
    EXPECT_EQ(lines[0].Pen, callerPen);

    std::vector<int> gridRows;
    for (const auto& op : lines) {
      // Only the grid is drawn with a dotted pen, so the dot style picks out the grid lines among
      // the recorded lines.
      if (op.Pen.Style != TPenStyle::Dot) continue;
      EXPECT_EQ(op.Pen.Color, 0);
      EXPECT_EQ(op.X1, 10);
      EXPECT_EQ(op.X2, 300);
      // The gaps show the background colour on the screen only.
      EXPECT_EQ(op.Brush, cs.printing ? 0x777777 : 0x123456);
      gridRows.push_back(op.Y1);
    }
    if (cs.gridLines > 0) {
      EXPECT_EQ(gridRows, (std::vector<int>{20 + 25, 20 + 50, 20 + 75}));
    } else {
      EXPECT_TRUE(gridRows.empty());
    }

    const auto& last = lines.back();
    // The closing line runs along y = 120, one pixel above B = 121, across the full width.
    const bool closing = last.Y1 == 120 && last.Y2 == 120 && last.X1 == 10 && last.X2 == 300;
    EXPECT_EQ(closing, cs.closing) << "analog " << cs.analog << " printing " << cs.printing;
    if (closing) {
      EXPECT_EQ(last.Pen, callerPen);
    }
  }
}

// DrawGraph must put back the caller's pen, brush and font colour. A strip whose only curve has
// been deleted draws nothing at all, not even its border.
TEST(DrawGraph, RestoresPenBrushAndFontAlsoWithoutCurves) {
  auto c0 = Analog(), c1 = Digital();
  TZirGraph full(c0.get());
  TZirGraph empty(c1.get());
  empty.DeleteCurve(0);
  // Both strips are reached through const pointers, so DrawGraph works on a const strip.
  for (const TZirGraph* g : {&full, &empty}) {
    TRecordingCanvas canvas;
    const TCanvasPen pen{0x00AA00, 3, TPenStyle::Dot};
    canvas.SetPen(pen);
    canvas.SetBrushColor(0x010203);
    canvas.SetFontColor(0x040506);
    TGraphPaintParams p = Rect(0, 0, 50, 100);
    p.LastVisible = true;
    g->DrawGraph(canvas, p);
    EXPECT_EQ(canvas.Pen(), pen);
    EXPECT_EQ(canvas.BrushColor(), 0x010203);
    EXPECT_EQ(canvas.FontColor(), 0x040506);
    if (g == &empty) {
      EXPECT_TRUE(canvas.Ops.empty());
    }
  }
}
