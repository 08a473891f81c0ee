// The record window's marker and selection operations: each goes to its part, then the window
// re-measures what depends on it and tells the view.
#include <algorithm>
#include <cstdint>

#include "recordwindow/MDIChild.h"

namespace tavlon {

// --- Markers -----------------------------------------------------------------------------------

void TMDIChild::BalMarkerCreate(bool letrehoz, int64_t poz) {
  FMarkers.BalMarkerCreate(letrehoz, poz);
  // Each marker operation ends by telling the view through Changed, the same as the other calls
  // here.
  Changed();
}

void TMDIChild::JobbMarkerCreate(bool letrehoz, int64_t poz) {
  FMarkers.JobbMarkerCreate(letrehoz, poz);
  Changed();
}

void TMDIChild::MarkersUpdate() {
  FMarkers.Update();
  Changed();
}

void TMDIChild::UpdateCurves() {
  SetCurves(false);
  // After SetCurves rebuilds the strips, the markers are recreated at their own times and
  // positions; a missing marker passes zeros, and with neither marker nothing is recreated.
  const TMarker* bal = BalMarker();
  const TMarker* jobb = JobbMarker();
  if (bal || jobb)
    FMarkers.Recreate(bal, bal ? bal->PozicioIdo() : 0, bal ? bal->Pozicio() : 0, jobb,
                      jobb ? jobb->PozicioIdo() : 0, jobb ? jobb->Pozicio() : 0);
  MPozCtrlsRefresh();
  Changed();
}

void TMDIChild::SetIdoTartInMs(bool v) {
  // Only the position fields change here, so the view is not told.
  FMarkers.SetIdoTartInMs(v);
  MPozCtrlsRefresh();
}

TMeresKornyezet TMDIChild::MeresKornyezet() const {
  TMeresKornyezet k;
  // 1000 divided by the used frequency: 50 gives 20, the period in milliseconds when the frequency
  // is in hertz.
  k.EgyPeriodus = 1000.0 / UsedFrequency();
  FMarkers.Kornyezet(k);
  return k;
}

void TMDIChild::SetTextMeasure(TTextMeasureFn fn) {
  FMarkers.SetTextMeasure(std::move(fn));
  Changed();
}

void TMDIChild::MarkerLeptetes(bool bal, bool balra) {
  // The view is told only when the marker actually stepped.
  if (FMarkers.Leptetes(bal, balra)) Changed();
}

void TMDIChild::MarkerLepesUtan() {
  // The horizontal-scroll reaction at the unchanged position: the markers re-measure.
  FMarkers.VizszGorgetes(0);
  Changed();
}

std::string TMDIChild::MarkerPozValasz(bool bal, const std::string& text) {
  std::string error = FMarkers.PozValasz(bal, text);
  // The view is told only when the text was accepted and that marker exists.
  if (error.empty() && (bal ? BalMarker() != nullptr : JobbMarker() != nullptr)) Changed();
  return error;
}

void TMDIChild::MarkerIdoBeallit(bool bal, double ido) {
  FMarkers.IdoBeallit(bal, ido);
  Changed();
}

int64_t TMDIChild::DataEndPixel() const {
  // -1e300 stands below any sample time; while it stays, no curve has samples, and INT64_MAX means
  // there is no data end.
  double last = -1e300;
  for (int i = 0; i < FZirCurves.Count(); ++i) {
    const TZirCurve& c = FZirCurves.Items(i);
    if (c.PointCount() > 0) last = std::max(last, c.X(c.PointCount() - 1));
  }
  if (last == -1e300) return INT64_MAX;
  return IdoToPoz(last, AblakPozicio());
}

bool TMDIChild::SBoxCurveMouseMove(int64_t x) {
  if (!FMarkers.MouseMove(x)) return false;
  Changed();
  return true;
}

// --- Selection ---------------------------------------------------------------------------------

void TMDIChild::SetSelection(int top, int bottom, int current) {
  FSelection.SetSelection(top, bottom, current);
  // With no rows there is nothing to redraw.
  if (RowCount() > 0) Changed();
}

void TMDIChild::SetAktSelected(int v) {
  FSelection.SetAktSelected(v);
  Changed();
}

void TMDIChild::SetKiv2Ix(int v) {
  FSelection.SetKiv2Ix(v);
  Changed();
}

void TMDIChild::TwoCurveValuesFollowSelection() {
  // The second position is set to the left marker's own position.
  if (TBalMarker* bal = BalMarker()) bal->SetPozicio2(bal->Pozicio());
}

bool TMDIChild::Kiv2Sel() {
  SetKiv2Ix(FSelection.Kiv2Toggled());
  // Toggling the second strip closes any name popup.
  FSelection.SetNamePopupRow(-1);
  const bool changed = FSelection.Check();
  if (changed) TwoCurveValuesFollowSelection();
  return changed;
}

bool TMDIChild::NameColumnClicked() {
  FSelection.DropKiv2InRange();
  const bool changed = FSelection.Check();
  // The two-curve values follow the selection.
  if (changed && (KetGorbesMerTip(GetMertip(0)) || KetGorbesMerTip(GetMertip(1))))
    TwoCurveValuesFollowSelection();
  Changed();
  return changed;
}

}  // namespace tavlon
