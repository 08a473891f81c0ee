// The one picture of a record window: the name column, the visible part of every visible strip,
// the markers with their value boxes and the time axis, composed on the abstract canvas. The
// screen, `tavlon-cli render` and printing draw it; only the canvas differs.
#pragma once

#include <climits>

#include "recordwindow/Canvas.h"

namespace tavlon {

class TMDIChild;

// Colours of the window around the curves.
struct TRecordViewColors {
  TCanvasColor Grid = 0xD4D0C8;       // the name column and the axis (inactive border)
  TCanvasColor Highlight = 0x6A240A;  // selected names
  TCanvasColor AxisText = 0x000000;
};

struct TRecordViewOptions {
  // The name column from x = 0, NamesWidth wide (0: none), NamesHeight high; the curve area
  // Gap pixels to its right (at x = 0 without a name column), as large as the window's curve
  // area.
  int NamesWidth = 0;
  int NamesHeight = 0;
  int Gap = 0;
  bool Curves = true;
  // On paper: the selection of the names column is the screen's and is left out.
  bool Printing = false;
  // The part of the curve area to draw, in its own coordinates (all of it by default).
  int ClipLeft = INT_MIN / 2, ClipTop = INT_MIN / 2, ClipRight = INT_MAX / 2,
      ClipBottom = INT_MAX / 2;
  TRecordViewColors Colors;
};

void PaintRecordView(TCanvas& canvas, const TMDIChild& window, const TRecordViewOptions& options);

}  // namespace tavlon
