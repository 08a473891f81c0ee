// Record-level settings of a record window: the trigger shift of curves, the station name and
// the window's time range.
#include <string>

#include "recordwindow/MDIChild.h"

namespace tavlon {

bool TMDIChild::EltolasRogzIdo(TRogzIdo& ido) const {
  const int first = FirstSel();
  const auto& graphs = ZirGraphs();
  if (first < 0 || first >= static_cast<int>(graphs.size())) return false;
  const TZirGraph& g = *graphs[static_cast<size_t>(first)];
  if (g.CurveCount() == 0) return false;
  ido = g.ZirCurve(0)->RogzIdo();
  return true;
}

bool TMDIChild::RogzIdoEltolas(int s) {
  const int first = FirstSel(), last = LastSel();
  const auto& graphs = ZirGraphs();
  if (first < 0) return false;
  int min = MinRelIdo(), max = MaxRelIdo();
  for (int i = first; i <= last && i < static_cast<int>(graphs.size()); ++i) {
    TZirGraph& g = *graphs[static_cast<size_t>(i)];
    // Only the top curve of a combined strip moves.
    if (g.CurveCount() == 0) continue;
    TZirCurve& c = *g.ZirCurve(0);
    c.SetRogzIdo(RogzIdoNovel(c.RogzIdo(), s));
    c.ShiftCurve(s);
    // Every shifted curve stays within reach of the scroll bar.
    IdoHatarBovit(c, min, max);
  }
  FTimeScale.SetLimits(min, max);
  EditDone();
  Ujrarajzol();
  return true;
}

void TMDIChild::SetAllomas(const std::string& allomasNev, const std::string& devID) {
  SetAllomasNev(allomasNev);
  SetDevID(devID);
}

bool TMDIChild::AblakPozEltolas(int balIdo, int jobbIdo) {
  if (int64_t{jobbIdo} < int64_t{balIdo} + 100) return false;
  FTimeScale.SetLimits(balIdo, jobbIdo);
  // A range too wide for the scroll bar at this resolution takes the finest one that fits.
  if (!FTimeScale.Fits(XFelbIx())) {
    const int ix = FTimeScale.WidestFitting(XFelbIx());
    FTimeScale.SetZoom(ix);
    SetXFelb(TTimeScale::ZoomAt(ix));
  } else {
    Ujrarajzol();
  }
  return true;
}

}  // namespace tavlon
