/*
 * Keeps the list of curves shown in one graph strip, with the top curve first, and draws them. The
 * strip only points at the curves and never frees them. Adding a curve copies the top curve's
 * vertical zoom onto it, and visibility and height are pushed down to every curve in the list.
 * `Height` is the strip's layout height, which is 0 while hidden. DrawGraph draws the top border,
 * a dotted grid for analog strips, every curve clipped to the window's time range, and a closing
 * line under the last visible strip.
 */
#include "recordwindow/ZirGraph.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "recordwindow/CurveDrawing.h"

namespace tavlon {

namespace {

constexpr TCanvasColor kBlack = 0x000000;

}  // namespace

TZirGraph::TZirGraph(TZirCurve* first) {
  // The list is empty at this point, so AddCurve copies no zoom onto the first curve. `first` must
  // not be null.
  AddCurve(first);
  FLathato = !first->NemLathato();
  // The height follows the curve even while hidden; the window's layout sets hidden strips
  // to 0.
  Height = first->JelMagassag();
}

TZirGraph::~TZirGraph() = default;

bool TZirGraph::IsAnalog() const {
  const TZirCurve* top = TopCurve();
  return top != nullptr && top->JelTip() == JelTip_valos;
}

void TZirGraph::AddCurve(TZirCurve* curve) {
  if (!FZirCurves.empty()) curve->SetJelNagyitas(FZirCurves.front()->JelNagyitas());
  FZirCurves.push_back(curve);
}

void TZirGraph::DeleteCurve(int ix) {
  if (ix < 0 || ix >= CurveCount()) throw std::out_of_range("TZirGraph::DeleteCurve");
  FZirCurves.erase(FZirCurves.begin() + ix);
}

// Moves the curve at `ix` to `newIx` and shifts the curves between them by one. For example, with
// A,B,C,D, Csere(0,2) gives B,C,A,D, and Csere(3,1) gives A,D,B,C.
void TZirGraph::Csere(int ix, int newIx) {
  if (ix < 0 || ix >= CurveCount() || newIx < 0 || newIx >= CurveCount())
    throw std::out_of_range("TZirGraph::Csere");
  auto from = FZirCurves.begin() + ix;
  auto to = FZirCurves.begin() + newIx;
  if (ix < newIx)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
}

int TZirGraph::IndexOfCurve(const TZirCurve* curve) const {
  const auto it = std::find(FZirCurves.begin(), FZirCurves.end(), curve);
  return it == FZirCurves.end() ? -1 : static_cast<int>(it - FZirCurves.begin());
}

void TZirGraph::SetLathato(bool value) {
  FLathato = value;
  for (TZirCurve* c : FZirCurves) c->SetNemLathato(!value);
  Height = value && !FZirCurves.empty() ? FZirCurves.front()->JelMagassag() : 0;
}

int TZirGraph::Magassag() const {
  return FLathato && !FZirCurves.empty() ? FZirCurves.front()->JelMagassag() : 0;
}

void TZirGraph::SetMagassag(int value) {
  for (TZirCurve* c : FZirCurves) c->SetJelMagassag(value);
  // Every curve keeps the new height even while the strip is hidden, so SetLathato(true) later
  // restores it.
  Height = FLathato ? value : 0;
}

bool TZirGraph::CanVisible(bool hideNotChanged) const {
  const TZirCurve* top = TopCurve();
  if (top == nullptr) return false;
  if (top->JelTip() == JelTip_valos) return true;
  return !hideNotChanged || ValtozoJel(*top);
}

void TZirGraph::DrawGraph(TCanvas& canvas, const TGraphPaintParams& p) const {
  // The saver puts the canvas state back on every return, including the early return for an empty
  // strip.
  const TCanvasStateSaver saved(canvas);
  if (FZirCurves.empty()) return;

  canvas.MoveTo(p.L, p.T);
  canvas.LineTo(p.R, p.T);

  if (p.VisibleGrid && IsAnalog()) {
    // The gaps of the dotted lines show the brush.
    if (!p.Printing) canvas.SetBrushColor(p.BackColor);
    canvas.SetPen(TCanvasPen{kBlack, 1, TPenStyle::Dot});
    const int h = p.B - p.T;
    // The grid lines sit at a quarter, a half and three quarters of the strip. With T=100 and
    // B=180, h=80 gives lines at y=120, 140 and 160.
    for (const int y : {p.T + h / 4, p.T + h / 2, p.T + (3 * h) / 4}) {
      canvas.MoveTo(p.L, y);
      canvas.LineTo(p.R, y);
    }
    canvas.SetPen(saved.SavedPen());
  }

  // From the last curve to the first, so that the top curve lies over the others; only
  // within the window's time range.
  const TCanvasScope range(canvas);
  // The clip is narrowed only when at least one bound is finite. An infinite bound falls back to
  // the strip's edge. The clamp keeps far-off times from overflowing `int`. For example, with
  // L=10, MinIdo=0, XRes=2 and MaxTime=50, x gives 110, and the +1 keeps that last pixel column.
  if (std::isfinite(p.MinTime) || std::isfinite(p.MaxTime)) {
    auto x = [&p](double t, int beyond) {
      if (!std::isfinite(t)) return beyond;
      const double v = p.L + (t - p.MinIdo) * p.XRes;
      return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
    };
    canvas.IntersectClip(std::max(p.L, x(p.MinTime, p.L)), p.T,
                         std::min(p.R, x(p.MaxTime, p.R) + 1), p.B);
  }
  for (int ix = CurveCount() - 1; ix >= 0; --ix) {
    const TZirCurve& c = *FZirCurves[static_cast<size_t>(ix)];
    TCanvasPen pen;
    // The top curve is drawn last, so it lies on top, and it is 2 px wide only when it shares the
    // strip with another curve.
    pen.Width = ix == 0 && CurveCount() >= 2 ? 2 : 1;
    // On a printer without colour, every curve is drawn in black.
    pen.Color = p.Printing && !p.ColorPrinter ? kBlack : c.Pen().Color;
    canvas.SetPen(pen);
    DrawCurve(ix, canvas, p);
  }

  if (!p.Printing && p.LastVisible) {
    canvas.SetPen(saved.SavedPen());
    canvas.MoveTo(p.L, p.B - 1);
    canvas.LineTo(p.R, p.B - 1);
  }
}

void TZirGraph::DrawCurve(int ix, TCanvas& canvas, const TGraphPaintParams& p) const {
  if (ix < 0 || ix >= CurveCount()) return;
  DrawZirCurve(*FZirCurves[static_cast<size_t>(ix)], canvas, p);
}

void TZirGraph::GiveDistinctColor(TZirCurve& curve) const {
  // The curve being coloured is skipped, so its own colour does not count as taken. If all six
  // colours are in use, the curve keeps its colour.
  auto used = [this, &curve](int32_t color) {
    for (const TZirCurve* c : FZirCurves)
      if (c != &curve && c->Pen().Color == color) return true;
    return false;
  };
  if (!used(curve.Pen().Color)) return;
  // Red, blue, dark green, magenta, orange, teal (red in the low byte).
  static constexpr int32_t kColors[] = {0x0000FF, 0xFF0000, 0x008000, 0xFF00FF, 0x0080FF, 0x808000};
  for (int32_t color : kColors) {
    if (used(color)) continue;
    TCurvePen pen = curve.Pen();
    pen.Color = color;
    curve.SetPen(pen);
    return;
  }
}

bool ValtozoJel(const TZirCurve& curve) {
  const int n = curve.PointCount();
  // Two or fewer samples count as unchanged even when their values differ.
  if (n <= 2) return false;
  const double first = curve.Y(0);
  for (int i = 1; i < n; ++i)
    if (curve.Y(i) != first) return true;
  return false;
}

}  // namespace tavlon
