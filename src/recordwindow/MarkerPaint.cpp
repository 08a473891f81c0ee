// Painting of the markers' value boxes on the screen, and of a marker with its boxes on a
// printed strip.
#include <cmath>

#include "recordwindow/Marker.h"
#include "support/TextHelpers.h"

namespace tavlon {

void DrawValueLabel(TCanvas& canvas, const TValueLabel& box, int x, int y) {
  if (box.Width <= 0 || box.Height <= 0) return;
  TCanvasStateSaver saver(canvas);
  canvas.SetPen(TCanvasPen{kMarkerLineColor, 1, TPenStyle::Solid});
  canvas.SetBrushColor(box.Color);
  canvas.SetFontColor(kMarkerLineColor);
  // The rectangle's outline is the frame (right and bottom edges excluded: width-1, height-1).
  canvas.Rectangle(x, y, x + box.Width, y + box.Height);
  canvas.TextOutClipped(x + 1, y + 1, x + box.Width - 1, y + box.Height - 1, x + 2 * kBoxBorderX,
                        y + kBoxBorderY, box.Text);
}

void TMarker::Print(TCanvas& Canvas, double XRes, double MinIdo, const TPrintRect& R, bool Valos,
                    int Index, int YDelta, bool KetMeres, const TMarkerPrintScale& Scale) const {
  const double fx = RoundHalfEven((FPozicioIdo - MinIdo) * XRes);
  if (!std::isfinite(fx) || std::fabs(fx) > 1e9) return;
  const int x = static_cast<int>(fx) + R.Left;
  Canvas.MoveTo(x, R.Top);
  Canvas.LineTo(x, R.Bottom);
  if (!Valos) return;
  for (int r = 0; r < (KetMeres ? 2 : 1); ++r) {
    // A box without a value (hidden on the screen) is left out; the other row keeps its place.
    if (!GetVisible(Index, r)) continue;
    const std::string text = GetText(Index, r);
    const int w = Canvas.TextWidth(text);
    const int h = Canvas.TextHeight(text);
    const int left = PrintLeft(x, Scale.Gap, w);
    const int bottom = R.Bottom - YDelta - (r == 0 ? 0 : h);
    const int top = bottom - h;
    const int right = left + Scale.Edge + w;
    if (left < R.Left || right > R.Right) break;
    Canvas.TextOutClipped(left, top, right, bottom, left, top, text);
    Canvas.Frame(left, top, right, bottom);
  }
}

}  // namespace tavlon
