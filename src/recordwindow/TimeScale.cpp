/*
 * Maps record time to strip pixels at a zoom taken from a zoom table, and keeps the horizontal
 * window position. The zoom index sets FXFelb, the pixels per time unit. The strip width is the
 * record's span times FXFelb, and the window position is kept between 0 and strip width minus view
 * width. Fits rejects any zoom whose strip width would exceed the maximum scroll range.
 */
#include "recordwindow/TimeScale.h"

#include <algorithm>
#include <cmath>

#include "support/TextHelpers.h"

namespace tavlon {

TTimeScale::TTimeScale(int zoomIx) {
  // An invalid index falls back to 3.
  SetZoom(ValidZoomIx(zoomIx) ? zoomIx : 3);
}

void TTimeScale::SetLimits(int minRelIdo, int maxRelIdo) {
  FMinRelIdo = minRelIdo;
  FMaxRelIdo = maxRelIdo;
}

void TTimeScale::IdoHatarBovit(double first, double last, int& min, int& max) {
  // The limits only widen, rounded outward to multiples of 100: first = -37.5 with min = 0 gives
  // -100, and last = 1230 gives 1300. Non-finite values are ignored.
  if (std::isfinite(first) && first < min)
    min = static_cast<int>(std::clamp(std::floor(first / 100) * 100, -2.0e9, 2.0e9));
  if (std::isfinite(last) && last > max)
    max = static_cast<int>(std::clamp(std::ceil(last / 100) * 100, -2.0e9, 2.0e9));
}

void TTimeScale::SetZoom(int ix) {
  FXFelbIx = ix;
  FXFelb = ZoomAt(ix);
}

bool TTimeScale::Fits(int ix) const {
  return ValidViewZoomIx(ix) && RoundHalfEven(static_cast<double>(Span()) * ZoomAt(ix)) <=
                                    static_cast<double>(FMaxScrollRange);
}

int TTimeScale::WidestFitting(int ix) const {
  while (ix > kCoarsestZoomIx && !Fits(ix)) --ix;
  return ix;
}

int TTimeScale::FinestWithin(double span, int64_t pixels) const {
  int ix = static_cast<int>(kZoomTable.size()) - 1;
  // The search starts at the finest zoom and steps coarser until the span fits within pixels.
  while (ix > kCoarsestZoomIx && (!Fits(ix) || span * ZoomAt(ix) > static_cast<double>(pixels)))
    --ix;
  return ix;
}

bool TTimeScale::SzethuzLehet() const {
  return FXFelbIx < static_cast<int>(kZoomTable.size()) - 1 && Fits(FXFelbIx + 1);
}

int64_t TTimeScale::StripWidth() const {
  return static_cast<int64_t>(RoundHalfEven(static_cast<double>(Span()) * FXFelb));
}

int64_t TTimeScale::HorzScrollMax() const {
  return std::max<int64_t>(0, StripWidth() - FViewWidth);
}

int64_t TTimeScale::SetAblakPozicio(int64_t pos) {
  const int64_t clamped = std::clamp<int64_t>(pos, 0, HorzScrollMax());
  // The return value is the movement actually made after clamping, so the caller can scroll by it.
  const int64_t delta = clamped - FAblakPozicio;
  FAblakPozicio = clamped;
  return delta;
}

double TTimeScale::PozToIdo(int64_t poz) const {
  // The time is rounded to three decimals.
  return RoundHalfEven((static_cast<double>(poz + FAblakPozicio) / FXFelb + FMinRelIdo) * 1000) /
         1000;
}

int64_t TTimeScale::IdoToPoz(double ido, int64_t ablakPoz) const {
  const double p = RoundHalfEven((ido - FMinRelIdo) * FXFelb);
  // Far outside the record a marker or view time still gives a usable pixel.
  const double limit = 4.0e15;
  return static_cast<int64_t>(std::clamp(p, -limit, limit)) - ablakPoz;
}

int64_t TTimeScale::AblakIgazit(double anchorIdo, int64_t anchorPixel) const {
  const int64_t m = StripWidth() - FViewWidth;
  // This places anchorIdo at anchorPixel in the view, limited to the scrollable range; a strip no
  // wider than the view gives 0.
  if (m <= 0) return 0;
  return std::clamp<int64_t>(IdoToPoz(anchorIdo, 0) - anchorPixel, 0, m);
}

}  // namespace tavlon
