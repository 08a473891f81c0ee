// Calculated curves and the common scale per units of a record window.
#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/KepzettGorbe.h"
#include "recordwindow/CurveNames.h"
#include "recordwindow/MDIChild.h"
#include "support/TextFileCodec.h"

namespace tavlon {

TZirCurve* TMDIChild::KepzettGorbeKeszit(const TKepzesLeiro& d) {
  if (d.KepzesTipus == ktNincs) return nullptr;
  int ix;
  const TZirCurve* s1 = GetZirCurveByID(d.ForrasID1, ix);
  const TZirCurve* s2 = KetForras(d.KepzesTipus) ? GetZirCurveByID(d.ForrasID2, ix) : nullptr;
  if (!s1 || (KetForras(d.KepzesTipus) && !s2)) return nullptr;
  // Computed apart: a curve that cannot be made never enters the collection.
  auto c = std::make_unique<TZirCurve>();
  if (!KepzettMintak(d, *s1, s2, *c)) return nullptr;
  c->SetPen({FSettings.DefCalcColor, 1});
  return &FZirCurves.Adopt(std::move(c));
}

TZirCurve* TMDIChild::KepzettGorbe(const TKepzesLeiro& d, const std::string& name,
                                   const std::string& units, bool atEnd) {
  TZirCurve* c = KepzettGorbeKeszit(d);
  if (!c) return nullptr;
  FJelIDMax = std::min(FJelIDMax + 1, 65535);
  c->SetJelID(static_cast<uint16_t>(FJelIDMax));
  c->SetName(name);
  c->SetUnits(units);
  c->SetElozoGorben(false);

  // Its strip follows the first selected row: the curve follows that strip's last curve in
  // the collection, from which the strips are built.
  const int row = atEnd ? -1 : FirstSel();
  const auto& graphs = ZirGraphs();
  int at = FZirCurves.Count() - 1;
  if (row >= 0 && row < static_cast<int>(graphs.size()) &&
      graphs[static_cast<size_t>(row)]->CurveCount() > 0) {
    const TZirGraph& g = *graphs[static_cast<size_t>(row)];
    const TZirCurve* last = g.ZirCurve(g.CurveCount() - 1);
    for (int i = 0; i < FZirCurves.Count(); ++i)
      if (&FZirCurves.Items(i) == last) at = i + 1;
  }
  const TZirGraph* kiv2 = FSelection.Kiv2Graph();
  const TZirCurve* kiv2Curve = kiv2 && kiv2->CurveCount() > 0 ? kiv2->ZirCurve(0) : nullptr;
  FZirCurves.Move(FZirCurves.Count() - 1, std::min(at, FZirCurves.Count() - 1));
  // The new strip goes right after the selected row; every other strip stays as the user
  // arranged it (sorted, combined, pasted or separated).
  const int newRow = row >= 0 && row < FLayout.RowCount() ? row + 1 : FLayout.RowCount();
  FLayout.InsertGraph(newRow, c);
  SetCurves(false);
  FSelection.Reset(newRow);
  // The second strip chosen before is found again; the new strip is never it.
  const int kiv2Row = kiv2Curve ? FLayout.IndexOfGraph(FLayout.GraphOf(kiv2Curve)) : -1;
  FSelection.SetKiv2Ix(kiv2Row == newRow ? -1 : kiv2Row);
  UpdateCurves();
  return c;
}

std::vector<TZirCurve*> TMDIChild::InsertCurves(std::vector<std::unique_ptr<TZirCurve>> curves) {
  std::vector<TZirCurve*> made;
  if (curves.empty()) return made;
  // The strips follow the first selected row, as a calculated curve's does: the curves follow
  // that strip's last curve in the collection, from which the strips are built.
  const int row = FirstSel();
  const auto& graphs = ZirGraphs();
  int at = FZirCurves.Count();
  if (row >= 0 && row < static_cast<int>(graphs.size()) &&
      graphs[static_cast<size_t>(row)]->CurveCount() > 0) {
    const TZirGraph& g = *graphs[static_cast<size_t>(row)];
    const TZirCurve* last = g.ZirCurve(g.CurveCount() - 1);
    for (int i = 0; i < FZirCurves.Count(); ++i)
      if (&FZirCurves.Items(i) == last) at = i + 1;
  }
  const TZirGraph* kiv2 = FSelection.Kiv2Graph();
  const TZirCurve* kiv2Curve = kiv2 && kiv2->CurveCount() > 0 ? kiv2->ZirCurve(0) : nullptr;
  for (auto& curve : curves) {
    FJelIDMax = std::min(FJelIDMax + 1, 65535);
    curve->SetJelID(static_cast<uint16_t>(FJelIDMax));
    const std::string name = curve->Name();
    // Room for a number after the whole name: a second RMS(IA) is RMS(IA)0.
    curve->SetName(SetUniqueName(FZirCurves, name, name.size() + 4));
    TZirCurve& c = FZirCurves.Adopt(std::move(curve));
    FZirCurves.Move(FZirCurves.Count() - 1, std::min(at++, FZirCurves.Count() - 1));
    made.push_back(&c);
  }
  const int first = row >= 0 && row < FLayout.RowCount() ? row + 1 : FLayout.RowCount();
  for (size_t k = 0; k < made.size(); ++k)
    FLayout.InsertGraph(first + static_cast<int>(k), made[k]);
  SetCurves(false);
  FSelection.Reset(first);
  FSelection.SetSelection(first, first + static_cast<int>(made.size()) - 1, first);
  const int kiv2Row = kiv2Curve ? FLayout.IndexOfGraph(FLayout.GraphOf(kiv2Curve)) : -1;
  FSelection.SetKiv2Ix(
      kiv2Row >= first && kiv2Row < first + static_cast<int>(made.size()) ? -1 : kiv2Row);
  UpdateCurves();
  return made;
}

void TMDIChild::SameMinMax() {
  // The widest scale per units (without regard to case), from the scales as shown.
  std::vector<std::pair<std::string, double>> widest;
  auto group = [&widest](const std::string& units) -> double& {
    for (auto& [u, m] : widest)
      if (SameTextNoCase(u, units)) return m;
    return widest.emplace_back(units, 0.0).second;
  };
  for (int i = 0; i < FZirCurves.Count(); ++i) {
    const TZirCurve& c = FZirCurves.Items(i);
    if (c.JelTip() != JelTip_valos) continue;
    double& w = group(c.Units());
    w = std::max(w, std::max(std::fabs(c.MinValue()), std::fabs(c.MaxValue())));
  }
  for (int i = 0; i < FZirCurves.Count(); ++i) {
    TZirCurve& c = FZirCurves.Items(i);
    if (c.JelTip() != JelTip_valos) continue;
    const double m = group(c.Units());
    c.SetMaxValue(m);
    c.SetMinValue(-m);
  }
  Changed();
}

}  // namespace tavlon
