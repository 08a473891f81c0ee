// The cell of a strip in the name column: the top curve's name (and for an analog curve its
// units and, when tall enough, its scale ends) on the selection colours, with the row lines.
#pragma once

#include "recordwindow/Canvas.h"
#include "recordwindow/ZirGraph.h"

namespace tavlon {

struct TNameCellParams {
  // The cell rectangle in canvas coordinates.
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool NevLathato = true;       // the name column is shown
  bool Selected = false;        // the row lies in the selection range
  bool SecondSelected = false;  // the row is the second selection (wins over Selected)
  bool LastVisible = false;     // the row of the last visible strip: a line along its bottom
  bool Printing = false;
  TCanvasColor GridColor = 0xC8D0D4;
  TCanvasColor HighlightColor = 0x6A240A;
};

// Draws the cell of the strip (null: a row without a strip). The row lines use the canvas's
// pen; pen, brush and font colour are as before afterwards.
void DrawGridNameDrawCell(TCanvas& canvas, const TZirGraph* graph, const TNameCellParams& cell);
inline void DrawGridNameDrawCell(TCanvas& canvas, const TZirGraph& graph,
                                 const TNameCellParams& cell) {
  DrawGridNameDrawCell(canvas, &graph, cell);
}

}  // namespace tavlon
