// Moving through a record the way waveform viewers do: the whole record or the span between
// the markers in the view, zooming around a point, jumps to the start, the trigger and the
// end, and strips scaled and sized to their data.
#include <algorithm>
#include <cmath>

#include "recordwindow/MDIChild.h"

namespace tavlon {

namespace {
// The share of the view that the span between the markers takes at most.
constexpr double kMarkerSpanShare = 0.9;
// One step of a strip's height, in percent of its zoom.
constexpr double kHeightStep = 1.25;
constexpr int kMinStripZoom = 10, kMaxStripZoom = 2000;
}  // namespace

void TMDIChild::ZoomTo(int ix, double ido, int64_t pixel) {
  if (!TTimeScale::ValidViewZoomIx(ix)) return;
  FZooming = true;
  FTimeScale.SetXFelbIx(ix);
  SetXFelbAt(TTimeScale::ZoomAt(ix), ido, pixel);
  FZooming = false;
}

bool TMDIChild::SamplesSpan(double& first, double& last) const {
  bool any = false;
  for (int i = 0; i < FZirCurves.Count(); ++i) {
    const TZirCurve& c = FZirCurves.Items(i);
    if (c.PointCount() == 0) continue;
    first = any ? std::min(first, c.X(0)) : c.X(0);
    last = any ? std::max(last, c.X(c.PointCount() - 1)) : c.X(c.PointCount() - 1);
    any = true;
  }
  return any;
}

void TMDIChild::ZoomToFit() {
  // The samples themselves, not the window's limits (which a short record pads to 600 ms).
  double first = 0, last = 0;
  if (!SamplesSpan(first, last) || !(last > first)) {
    first = MinRelIdo();
    last = MaxRelIdo();
  }
  // Exactly the samples' span across the view: a resolution between the table's steps, kept
  // as the nearest step's index (what files and settings store, and where zooming goes on).
  const double span = last - first;
  const int width = CurveAreaWidth();
  const int ix = FTimeScale.FinestWithin(span, width);
  if (width <= 0 || !(span > 0)) return ZoomTo(ix, first, 0);
  double r = static_cast<double>(width) / span;
  const int finer = ix + 1;
  const bool finerUsable = TTimeScale::ValidViewZoomIx(finer) && FTimeScale.Fits(finer);
  r = std::max(r, TTimeScale::ZoomAt(ix));
  r = std::min(r, finerUsable ? TTimeScale::ZoomAt(finer) : TTimeScale::ZoomAt(ix));
  const bool nearerFiner =
      finerUsable && std::log(TTimeScale::ZoomAt(finer) / r) < std::log(r / TTimeScale::ZoomAt(ix));
  FZooming = true;
  FTimeScale.SetXFelbIx(nearerFiner ? finer : ix);
  SetXFelbAt(r, first, 0);
  FZooming = false;
}

bool TMDIChild::ZoomToSpan(double t1, double t2) {
  if (!std::isfinite(t1) || !std::isfinite(t2) || t1 == t2) return false;
  const double span = std::fabs(t2 - t1);
  const int ix =
      FTimeScale.FinestWithin(span, static_cast<int64_t>(CurveAreaWidth() * kMarkerSpanShare));
  ZoomTo(ix, (t1 + t2) / 2, CurveAreaWidth() / 2);
  return true;
}

bool TMDIChild::ZoomToMarkers() {
  const TMarker* bal = BalMarker();
  const TMarker* jobb = JobbMarker();
  if (!bal || !jobb) return false;
  return ZoomToSpan(bal->PozicioIdo(), jobb->PozicioIdo());
}

bool TMDIChild::ZoomAround(bool in, int64_t pixel) {
  const int ix = XFelbIx() + (in ? 1 : -1);
  if (!FTimeScale.Fits(ix)) return false;
  ZoomTo(ix, PozToIdo(pixel), pixel);
  return true;
}

void TMDIChild::GoToTrigger() {
  SetAblakPozicio(IdoToPoz(0, 0) - CurveAreaWidth() / 2);
}

bool TMDIChild::FitScaleToData() {
  const auto& graphs = ZirGraphs();
  bool changed = false;
  for (int i = std::max(FirstSel(), 0); i <= LastSel() && i < static_cast<int>(graphs.size());
       ++i) {
    const TZirGraph& g = *graphs[static_cast<size_t>(i)];
    if (!g.IsAnalog()) continue;
    // One scale for the strip: the range of all its curves.
    double lo = 0, hi = 0;
    bool any = false;
    for (int k = 0; k < g.CurveCount(); ++k) {
      const TZirCurve& c = *g.ZirCurve(k);
      double l, h;
      if (c.JelTip() != JelTip_valos || !c.ValidValueRange(0, c.PointCount(), l, h)) continue;
      lo = any ? std::min(lo, l) : l;
      hi = any ? std::max(hi, h) : h;
      any = true;
    }
    if (!any) continue;
    if (hi - lo <= std::fabs(hi) * 1e-12) {
      // A flat curve: a band around its value.
      const double pad = std::max(std::fabs(hi) * 0.1, 1.0);
      lo -= pad;
      hi += pad;
    }
    for (int k = 0; k < g.CurveCount(); ++k) {
      TZirCurve& c = *g.ZirCurve(k);
      if (c.JelTip() != JelTip_valos) continue;
      c.SetMinValue(lo);
      c.SetMaxValue(hi);
    }
    changed = true;
  }
  if (!changed) return false;
  EditDone();
  SetCurves(false);
  MarkersUpdate();
  return true;
}

bool TMDIChild::ChangeStripHeight(bool taller) {
  const auto& graphs = ZirGraphs();
  bool changed = false;
  for (int i = std::max(FirstSel(), 0); i <= LastSel() && i < static_cast<int>(graphs.size());
       ++i) {
    const TZirGraph& g = *graphs[static_cast<size_t>(i)];
    if (!g.IsAnalog() || g.CurveCount() == 0) continue;
    const int now = g.ZirCurve(0)->JelNagyitas();
    const int next =
        std::clamp(static_cast<int>(std::lround(taller ? now * kHeightStep : now / kHeightStep)),
                   kMinStripZoom, kMaxStripZoom);
    if (next == now) continue;
    for (int k = 0; k < g.CurveCount(); ++k) g.ZirCurve(k)->SetJelNagyitas(next);
    changed = true;
  }
  if (!changed) return false;
  SetCurves(false);
  MarkersUpdate();
  return true;
}

}  // namespace tavlon
