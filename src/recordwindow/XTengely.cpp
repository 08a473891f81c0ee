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

  if (!(a.XRes > 0) || !std::isfinite(a.XRes) || !std::isfinite(a.MinIdo) || a.RPos <= a.LPos)
    return;
  const double px = a.XRes;  // pixels per ms on this canvas
  // The text of a label: ms, or seconds with their unit once the labels are a second apart.
  auto labelText = [&](double t, double labelStep) {
    // Whole multiples of the step: no rounding noise in the text, and no "-0".
    const double q = std::nearbyint(t * 1e6) / 1e6;
    const double v = q == 0 ? 0.0 : q;
    if (labelStep >= 1000) {
      const double sec = v / 1000;
      return (a.PrintVariant ? SzamCsoportos(sec) : ErtekSzoveg(sec)) + " s";
    }
    return a.PrintVariant ? SzamCsoportos(v) : ErtekSzoveg(v);
  };

  // The label step: the smallest of 1, 2, 5 x 10^n ms whose labels, counted from the trigger
  // (0 ms), stand apart by at least two half-widths and the widest label with a gap.
  const double tLeft = a.MinIdo;
  const double tRight = a.MinIdo + (a.RPos - a.LPos) / px;
  double labelStep = std::pow(10.0, std::floor(std::log10(2.0 * half / px)));
  for (int guard = 0; guard < 60; ++guard) {
    const double mant = labelStep / std::pow(10.0, std::floor(std::log10(labelStep) + 1e-9));
    const int wide =
        std::max(canvas.TextWidth(labelText(std::floor(tLeft / labelStep) * labelStep, labelStep)),
                 canvas.TextWidth(labelText(std::ceil(tRight / labelStep) * labelStep, labelStep)));
    if (labelStep * px >= 2.0 * half && labelStep * px >= wide + half) break;
    labelStep *= mant < 1.5 ? 2.0 : mant < 3.0 ? 2.5 : 2.0;
  }
  // Ticks between the labels: fifths, halves or none, at least 5 px apart.
  const int perLabel = labelStep / 5 * px >= minorTick + 2   ? 5
                       : labelStep / 2 * px >= minorTick + 2 ? 2
                                                             : 1;
  const double step = labelStep / perLabel;

  // The ticks that lie within the time limits and the drawn width.
  const double from = std::max<double>(a.MinRelIdo, tLeft);
  const double to = std::min<double>(a.MaxRelIdo, tRight);
  auto tickX = [&](double t) { return a.LPos + std::nearbyint((t - a.MinIdo) * px); };
  if (from <= to && (to - from) / step < 1e7) {
    const int64_t k0 = static_cast<int64_t>(std::ceil(from / step - 1e-9));
    const int64_t k1 = static_cast<int64_t>(std::floor(to / step + 1e-9));
    for (int64_t k = k0; k <= k1; ++k) {
      const double t = static_cast<double>(k) * step;
      const double xd = tickX(t);
      if (xd < a.LPos || xd > a.RPos) continue;
      const int x = static_cast<int>(xd);
      const bool major = k % perLabel == 0;
      canvas.MoveTo(x, a.TPos);
      canvas.LineTo(x, a.TPos + (major ? majorTick : minorTick));
      if (!major) continue;
      // A label drawn whole or not at all.
      const std::string label = labelText(t, labelStep);
      const int w = std::max(canvas.TextWidth(label) / 2 + 1, 1);
      if (x - w >= a.LPos && x + w <= a.RPos)
        canvas.TextRect(x - std::max(w, half), a.TPos + bandTop, x + std::max(w, half),
                        a.TPos + bandBottom, label);
    }
  }

  // The base line runs to the end of the time limits (or of the drawn width).
  const double xEnd = std::min<double>(tickX(a.MaxRelIdo), a.RPos);
  if (xEnd > a.LPos) {
    canvas.MoveTo(a.LPos, a.TPos);
    canvas.LineTo(static_cast<int>(std::min(xEnd, double{INT_MAX})), a.TPos);
  }
}

}  // namespace tavlon
