// The time axis under the strips, read like a ruler: labels at round times counted from the
// trigger (a 1-2-5 step chosen so that they never crowd; seconds with their unit once the
// labels are a second or more apart), ticks between them, drawn on the screen or, in the
// printing variant, on a printer page.
#pragma once

#include "recordwindow/Canvas.h"

namespace tavlon {

inline constexpr int kXTengelyHeight = 22;

struct TXTengelyParams {
  // The rectangle to draw, in canvas coordinates; x = LPos is the time MinIdo, XRes px per ms.
  int LPos = 0, TPos = 0, RPos = 0, BPos = kXTengelyHeight;
  double XRes = 1.0;
  double MinIdo = 0;
  // The window's zoom and time limits: ticks and labels lie within MinRelIdo … MaxRelIdo.
  double WindowXFelb = 1.0;
  int MinRelIdo = 0, MaxRelIdo = 0;
  // While printing, the tick and label sizes (screen pixels) are scaled by the printer's
  // resolution over the window's pixels per inch.
  bool Printing = false;
  int PrinterDpiX = 96, PrinterDpiY = 96, ScreenPpi = 96;
  // Screen variant: the pen, the font and the fill.
  TCanvasColor FillColor = 0xC8D0D4;
  TCanvasColor FontColor = 0x000000;
  // The window's copy for printing: keeps the canvas's pen and brush, fills nothing, and
  // labels with the grouped number text.
  bool PrintVariant = false;
};

// Draws the axis; pen, brush and font colour are as before afterwards. The cost follows the
// drawn width, not the position of LPos on the axis.
void XTengelyDraw(TCanvas& canvas, const TXTengelyParams& a);

}  // namespace tavlon
