#include "recordwindow/XTengely.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "curves/CurveText.h"

namespace tavlon {

namespace {

// Screen pixels to printer pixels: multiplied, then divided with rounding.
int Scaled(int px, int dpi, int ppi) {
  if (ppi <= 0) return px;
  return static_cast<int>(std::lround(static_cast<double>(px) * dpi / ppi));
}

}  // namespace

void XTengelyDraw(TCanvas& canvas, const TXTengelyParams& a) {
  const TCanvasStateSaver saved(canvas);
  if (!a.PrintVariant) {
    canvas.SetPen(TCanvasPen{a.FontColor, 1, TPenStyle::Solid});
    canvas.SetBrushColor(a.FillColor);
    canvas.SetFontColor(a.FontColor);
    canvas.FillRect(a.LPos, a.TPos, a.RPos, a.BPos);
  }

  int minorTick = 3, majorTick = 6, bandTop = 6, bandBottom = 18, half = 25;
  if (a.Printing) {
    minorTick = Scaled(minorTick, a.PrinterDpiY, a.ScreenPpi);
    majorTick = Scaled(majorTick, a.PrinterDpiY, a.ScreenPpi);
    bandTop = Scaled(bandTop, a.PrinterDpiY, a.ScreenPpi);
    bandBottom = Scaled(bandBottom, a.PrinterDpiY, a.ScreenPpi);
    half = Scaled(half, a.PrinterDpiX, a.ScreenPpi);
  }

  const double step = 10.0 / a.WindowXFelb;
  if (!(step > 0) || !std::isfinite(step) || !(a.XRes > 0) || !std::isfinite(a.XRes) ||
      !std::isfinite(a.MinIdo))
    return;
  // Each tick time from its index, so that no error accumulates along the axis.
  auto tickTime = [&](int64_t k) { return a.MinRelIdo + static_cast<double>(k) * step; };
  auto tickX = [&](int64_t k) {
    return a.LPos + std::nearbyint((tickTime(k) - a.MinIdo) * a.XRes);
  };

  // The ticks run from 0 to the first one after MaxRelIdo (kEnd).
  const double span = static_cast<double>(a.MaxRelIdo) - a.MinRelIdo;
  // No window is that wide (2^31 px hold 2 x 10^8 ticks); the count must stay exact.
  if (span / step > 1e13) return;
  int64_t kEnd = span < 0 ? 0 : static_cast<int64_t>(std::floor(span / step));
  while (tickTime(kEnd) <= a.MaxRelIdo) ++kEnd;
  while (kEnd > 0 && tickTime(kEnd - 1) > a.MaxRelIdo) --kEnd;
  // The first tick at or after LPos: tick positions grow with k.
  int64_t lo = 0, hi = kEnd;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (tickX(mid) < a.LPos)
      lo = mid + 1;
    else
      hi = mid;
  }

  int64_t k = lo;
  for (; k < kEnd; ++k) {
    const double xd = tickX(k);
    if (xd > a.RPos) break;
    const int x = static_cast<int>(xd);
    const bool major = k % 5 == 0;
    canvas.MoveTo(x, a.TPos);
    canvas.LineTo(x, a.TPos + (major ? majorTick : minorTick));
    if (!major) continue;
    const double t = tickTime(k);
    const std::string label = a.PrintVariant ? SzamCsoportos(t) : ErtekSzoveg(t);
    if (x > a.LPos + half && canvas.TextWidth(label) <= 2 * half && x + half < a.RPos)
      canvas.TextRect(x - half, a.TPos + bandTop, x + half, a.TPos + bandBottom, label);
  }

  // The base line ends at the tick that ended the ticks (as if the axis were drawn from its
  // start: nothing when that tick lies left of LPos).
  const double xEnd = tickX(k);
  if (xEnd > a.LPos) {
    canvas.MoveTo(a.LPos, a.TPos);
    canvas.LineTo(static_cast<int>(std::min(xEnd, double{INT_MAX})), a.TPos);
  }
}

}  // namespace tavlon
