/*
 * Draws one cell of the name column. When NevLathato is false nothing is drawn. Otherwise the cell
 * is filled with the grid colour. For a strip that has curves and passes Lathato, it then writes
 * text on a background and font colour chosen by the selection flags, and draws the row lines. The
 * text is the top curve's name, or, for a JelTip_valos curve whose JelNagyitas is not 15, every
 * curve name and the units, plus the scale ends when JelNagyitas exceeds 30.
 */
#include "recordwindow/NameCell.h"

#include <string>

#include "curves/CurveText.h"

namespace tavlon {

namespace {

constexpr TCanvasColor kBlack = 0x000000;
constexpr TCanvasColor kWhite = 0xFFFFFF;
constexpr TCanvasColor kYellow = 0x00FFFF;

// Empty strings are skipped, so TextOut is never called with nothing to draw.
void Text(TCanvas& canvas, int x, int y, const std::string& text) {
  if (!text.empty()) canvas.TextOut(x, y, text);
}

}  // namespace

void DrawGridNameDrawCell(TCanvas& canvas, const TZirGraph* graph, const TNameCellParams& cell) {
  // A hidden name column draws nothing at all, not even the background.
  if (!cell.NevLathato) return;
  const TCanvasStateSaver saved(canvas);
  canvas.SetBrushColor(cell.GridColor);
  canvas.FillRect(cell.Left, cell.Top, cell.Right, cell.Bottom);
  // A row without a strip, or with an empty or non-Lathato graph, gets only the filled background
  // and no row lines, because the lines are drawn after this return.
  if (graph == nullptr || graph->CurveCount() == 0 || !graph->Lathato()) return;

  // The highlight lies only behind the texts: the brush is their background.
  if (cell.SecondSelected) {
    canvas.SetFontColor(kYellow);
    canvas.SetBrushColor(cell.HighlightColor);
  } else if (cell.Selected) {
    canvas.SetFontColor(kWhite);
    canvas.SetBrushColor(cell.HighlightColor);
  } else {
    canvas.SetFontColor(kBlack);
    canvas.SetBrushColor(cell.GridColor);
  }

  const TZirCurve& c = *graph->TopCurve();
  const std::string& name = c.Name();
  // A sample text stands in for an empty name, so line spacing still has a real height.
  const int th = canvas.TextHeight(name.empty() ? std::string("Hp") : name);
  const int x = cell.Left + 2;
  const int mid = (cell.Bottom - cell.Top) / 2 + cell.Top;
  if (c.JelTip() == JelTip_valos && c.JelNagyitas() != 15) {
    // Every curve's name, each below the other (a combined strip's others in their own pen
    // colours unless the row is highlighted), then the top curve's units.
    const int lines = graph->CurveCount() + 1;
    // The block is centred on mid. For example, 3 curves with th 12 give 4 lines, so y starts 24
    // above mid.
    int y = mid - lines * th / 2;
    for (int i = 0; i < graph->CurveCount(); ++i, y += th) {
      const TZirCurve& curve = *graph->ZirCurve(i);
      if (i > 0 && !cell.Selected && !cell.SecondSelected) canvas.SetFontColor(curve.Pen().Color);
      Text(canvas, x, y, curve.Name());
    }
    // The loop may have left the last curve's pen colour as the font, so the units line goes back
    // to black unless the row is highlighted.
    if (!cell.Selected && !cell.SecondSelected) canvas.SetFontColor(kBlack);
    Text(canvas, x, y, c.Units());
    // Scale ends are always black on the grid colour, right-aligned 3 pixels from the right edge:
    // the maximum at the top, the minimum one text height above the bottom.
    if (c.JelNagyitas() > 30) {
      canvas.SetFontColor(kBlack);
      canvas.SetBrushColor(cell.GridColor);
      const std::string maxText = SzamCsoportos(c.MaxValue());
      const std::string minText = SzamCsoportos(c.MinValue());
      Text(canvas, cell.Right - canvas.TextWidth(maxText) - 3, cell.Top + 1, maxText);
      Text(canvas, cell.Right - canvas.TextWidth(minText) - 3, cell.Bottom - th, minText);
    }
  } else {
    Text(canvas, x, mid - th / 2, name);
  }

  canvas.MoveTo(cell.Left, cell.Top);
  canvas.LineTo(cell.Right, cell.Top);
  // The bottom line sits at Bottom - 1, so it stays inside the cell rectangle.
  if (!cell.Printing && cell.LastVisible) {
    canvas.MoveTo(cell.Left, cell.Bottom - 1);
    canvas.LineTo(cell.Right, cell.Bottom - 1);
  }
}

}  // namespace tavlon
