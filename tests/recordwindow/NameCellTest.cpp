// The name column's cell: what is written where, in which colours, and the row lines.
#include "recordwindow/NameCell.h"

#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "TestCurves.h"
#include "curves/CurveText.h"
#include "support/FormatSettings.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

// The cell's background fill and the brush behind unselected names.
constexpr TCanvasColor kGrid = 0xC8D0D4;
// The brush behind the name and units when the row is selected, in either way.
constexpr TCanvasColor kHighlight = 0x6A240A;

// A cell 120 px wide at y 200; the text cells are 6 x 13 px.
TNameCellParams Cell(int height) {
  // Bottom is 200 + height, so Cell(100) spans 0,200 to 120,300, the rectangle the grid fill is
  // checked against.
  TNameCellParams cell;
  cell.Left = 0;
  cell.Top = 200;
  cell.Right = 120;
  cell.Bottom = 200 + height;
  cell.GridColor = kGrid;
  cell.HighlightColor = kHighlight;
  return cell;
}

// One recorded TextOut cut down to what the tests compare; the defaulted == lets EXPECT_EQ compare
// whole vectors of them.
struct TText {
  int x, y;
  std::string text;
  TCanvasColor font, brush;
  bool operator==(const TText&) const = default;
};

// gtest finds this PrintTo by argument lookup and uses it to print a TText in failure messages,
// with the colours in hex.
void PrintTo(const TText& t, std::ostream* os) {
  *os << "(" << t.x << "," << t.y << ") \"" << t.text << "\" font " << std::hex << t.font
      << " brush " << t.brush;
}

// Keeps drawing order, which the tests rely on when they index name, units, then the two scale
// ends.
std::vector<TText> Texts(const TRecordingCanvas& c) {
  std::vector<TText> r;
  for (const auto& op : c.OfKind(TCanvasOp::TextOut))
    r.push_back({op.X1, op.Y1, op.Text, op.Font, op.Brush});
  return r;
}

// The curve has two samples at Times(2), with -200 and 12345.5 as its default scale ends. The
// tests pass the same height to Cell so the curve's height and the cell agree.
std::unique_ptr<TZirCurve> Named(TJelTip tip, int height, double minValue = -200,
                                 double maxValue = 12345.5) {
  auto c = MakeCurve(tip, {0, 1}, Times(2), {}, minValue, maxValue);
  c->SetName("IL1");
  c->SetUnits("kA");
  c->SetJelMagassag(height);
  return c;
}

}  // namespace

// With NevLathato false not even the background is filled.
TEST(DrawGridNameDrawCell, NothingWhileTheColumnIsHidden) {
  auto c = Named(JelTip_valos, 100);
  TZirGraph g(c.get());
  TNameCellParams cell = Cell(100);
  cell.NevLathato = false;
  TRecordingCanvas canvas;
  DrawGridNameDrawCell(canvas, g, cell);
  EXPECT_TRUE(canvas.Ops.empty());
}

// Each of a null graph, a hidden graph and a graph with curve 0 deleted gets exactly one FillRect
// of the whole cell in the grid colour, and no text.
TEST(DrawGridNameDrawCell, OnlyTheGridColourWithoutAShownCurve) {
  auto hiddenCurve = Named(JelTip_valos, 100);
  TZirGraph hidden(hiddenCurve.get());
  hidden.SetLathato(false);
  auto emptiedCurve = Named(JelTip_valos, 100);
  TZirGraph emptied(emptiedCurve.get());
  emptied.DeleteCurve(0);
  for (const TZirGraph* g : std::vector<const TZirGraph*>{nullptr, &hidden, &emptied}) {
    TRecordingCanvas canvas;
    DrawGridNameDrawCell(canvas, g, Cell(100));
    ASSERT_EQ(canvas.Ops.size(), 1u);
    EXPECT_EQ(canvas.Ops[0].Kind, TCanvasOp::FillRect);
    EXPECT_EQ(canvas.Ops[0].Brush, kGrid);
    EXPECT_EQ(
        std::vector<int>({canvas.Ops[0].X1, canvas.Ops[0].Y1, canvas.Ops[0].X2, canvas.Ops[0].Y2}),
        std::vector<int>({0, 200, 120, 300}));
  }
}

// With height 15, mid is 207 and the lone name is centred at 207 - 6. With height 30, the name
// sits one text height above mid 215 and the units start at mid. With height 100, the scale ends
// are added at top + 1 and at bottom - 13. A digital curve at height 15 shows only its name.
TEST(DrawGridNameDrawCell, TextsOfTheKinds) {
  // mid = 200 + height / 2; the text height is 13.
  const std::string maxText = SzamCsoportos(12345.5), minText = SzamCsoportos(-200);
  // The scale ends are right-aligned with a 3 px margin: a 4-character text would start at 120 -
  // 24 - 3 = 93.
  const int maxX = 120 - 6 * static_cast<int>(maxText.size()) - 3;
  const int minX = 120 - 6 * static_cast<int>(minText.size()) - 3;
  struct Case {
    TJelTip tip;
    int height;
    std::vector<TText> texts;
  };
  const Case cases[] = {
      {JelTip_valos, 15, {{2, 207 - 6, "IL1", 0, kGrid}}},
      {JelTip_valos, 30, {{2, 215 - 13, "IL1", 0, kGrid}, {2, 215, "kA", 0, kGrid}}},
      {JelTip_valos,
       100,
       {{2, 250 - 13, "IL1", 0, kGrid},
        {2, 250, "kA", 0, kGrid},
        {maxX, 201, maxText, 0, kGrid},
        {minX, 300 - 13, minText, 0, kGrid}}},
      {JelTip_digit, 15, {{2, 207 - 6, "IL1", 0, kGrid}}},
  };
  for (const Case& cs : cases) {
    auto c = Named(cs.tip, cs.height);
    TZirGraph g(c.get());
    TRecordingCanvas canvas;
    DrawGridNameDrawCell(canvas, g, Cell(cs.height));
    EXPECT_EQ(Texts(canvas), cs.texts) << cs.tip << " " << cs.height;
  }
}

TEST(DrawGridNameDrawCell, SelectionColoursLieBehindTheNamesOnly) {
  struct Case {
    bool selected, second;
    TCanvasColor font, brush;
  };
  // SecondSelected gives the same colours whether or not Selected is also set.
  const Case cases[] = {{false, false, 0x000000, kGrid},
                        {true, false, 0xFFFFFF, kHighlight},
                        {false, true, 0x00FFFF, kHighlight},
                        {true, true, 0x00FFFF, kHighlight}};
  for (const Case& cs : cases) {
    auto c = Named(JelTip_valos, 100);
    TZirGraph g(c.get());
    TNameCellParams cell = Cell(100);
    cell.Selected = cs.selected;
    cell.SecondSelected = cs.second;
    TRecordingCanvas canvas;
    // A distinct font colour set beforehand shows that the drawing restores the canvas's font
    // colour when it is done.
    canvas.SetFontColor(0x123456);
    DrawGridNameDrawCell(canvas, g, cell);
    EXPECT_EQ(canvas.Ops[0].Kind, TCanvasOp::FillRect);
    EXPECT_EQ(canvas.Ops[0].Brush, kGrid);
    const auto texts = Texts(canvas);
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 2; ++i) {  // name and units
      EXPECT_EQ(texts[static_cast<size_t>(i)].font, cs.font) << cs.selected << cs.second;
      EXPECT_EQ(texts[static_cast<size_t>(i)].brush, cs.brush) << cs.selected << cs.second;
    }
    for (int i = 2; i < 4; ++i) {  // the scale ends: black on the grid colour
      EXPECT_EQ(texts[static_cast<size_t>(i)].font, 0x000000);
      EXPECT_EQ(texts[static_cast<size_t>(i)].brush, kGrid);
    }
    EXPECT_EQ(canvas.FontColor(), 0x123456);
  }
}

TEST(DrawGridNameDrawCell, RowLines) {
  struct Case {
    bool last, printing;
    size_t lines;
  };
  // The top line is always drawn. The last visible row adds a line at Bottom - 1 (200 + 15 - 1 =
  // 214), but not when printing.
  const Case cases[] = {{false, false, 1}, {true, false, 2}, {true, true, 1}};
  for (const Case& cs : cases) {
    auto c = Named(JelTip_digit, 15);
    TZirGraph g(c.get());
    TNameCellParams cell = Cell(15);
    cell.LastVisible = cs.last;
    cell.Printing = cs.printing;
    TRecordingCanvas canvas;
    // Every line must use the pen in force before the call, so the drawing does not swap pens for
    // row lines.
    const TCanvasPen pen{0x0000FF, 1};
    canvas.SetPen(pen);
    DrawGridNameDrawCell(canvas, g, cell);
    const auto lines = canvas.OfKind(TCanvasOp::LineTo);
    ASSERT_EQ(lines.size(), cs.lines);
    EXPECT_EQ(std::vector<int>({lines[0].X1, lines[0].Y1, lines[0].X2, lines[0].Y2}),
              std::vector<int>({0, 200, 120, 200}));
    if (cs.lines == 2) {
      EXPECT_EQ(std::vector<int>({lines[1].X1, lines[1].Y1, lines[1].X2, lines[1].Y2}),
                std::vector<int>({0, 214, 120, 214}));
    }
    for (const auto& l : lines) EXPECT_EQ(l.Pen, pen);
  }
}
