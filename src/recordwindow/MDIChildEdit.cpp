// Curve editing of a record window: cut, copy, paste and delete of strips through the curve
// clipboard, moving a curve into a strip of its own or into another strip (also from another
// record window), Paste Special, Separate Curves, Top Curve, Sort/Hide, the curve under the
// mouse for a drag, and the saved state an undo puts back.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "recordwindow/MDIChild.h"

namespace tavlon {

namespace {

int IndexIn(const TZirCurves& curves, const TZirCurve* c) {
  return curves.IndexOf(c);
}

// The question before the first change of an original record.
bool Megerosit(uint8_t fileTip, const TMDIChild::TMegerosit& confirm) {
  // Nonzero once any edit has run here, since every edit sets FFileTipSzerk to 1, so the question
  // comes only before the first change; a null callback lets the change go without asking.
  return fileTip != 0 || !confirm || confirm();
}

// Takes a curve out of its strip (GorbeLevesz); a strip left empty goes.
void GorbeLevesz(TStripLayout& layout, TZirCurve* c) {
  TZirGraph* g = layout.GraphOf(c);
  // A curve that is in no strip is left as it is.
  if (!g) return;
  g->DeleteCurve(g->IndexOfCurve(c));
  // A strip is never left empty: once its last curve is taken, the whole strip goes from the
  // layout.
  if (g->CurveCount() == 0) layout.RemoveGraph(layout.IndexOfGraph(g));
}

}  // namespace

bool TMDIChild::Kivagas(TCurveClipboard& clip, const TMegerosit& confirm) {
  const int akt = AktSelected();
  if (akt < 0) return false;
  if (!Megerosit(FFileTipSzerk, confirm)) return false;
  clip.Clear();
  // A null source marks a cut, so MoveToSelected and CombineWithSelected, which need this window
  // as the source, refuse these curves; only Beillesztes places them.
  clip.SetCopyFrom(nullptr);
  const TZirGraph* kiv2 = Kiv2Graph();
  const int top = FirstSel(), bottom = LastSel();
  // The strips are gathered before any removal, because removing a strip shifts the row numbers of
  // the rows below it.
  std::vector<TZirGraph*> strips;
  for (int r = top; r <= bottom; ++r)
    if (TZirGraph* g = FLayout.Graph(r)) strips.push_back(g);
  for (TZirGraph* g : strips) {
    for (int i = 0; i < g->CurveCount(); ++i) {
      TZirCurve* c = g->ZirCurve(i);
      // Every curve after a strip's first is flagged, so that Beillesztes puts it back into the
      // same strip as the curve before it.
      c->SetElozoGorben(i > 0);
      // Ownership moves from the window to the clipboard; the strip still points at the curve
      // until its strip is removed below.
      clip.Curves().Adopt(FZirCurves.Extract(IndexIn(FZirCurves, c)));
    }
  }
  for (TZirGraph* g : strips) FLayout.RemoveGraph(FLayout.IndexOfGraph(g));
  FFileTipSzerk = 1;
  SelectAfterRemoval(top, kiv2);
  UpdateCurves();
  EditDone();
  return true;
}

void TMDIChild::SelectAfterRemoval(int oldTop, const TZirGraph* kiv2) {
  if (RowCount() == 0) {
    FSelection.Reset(-1);
    return;
  }
  // The old top row is clamped to the last row and then moved to a visible strip. Example: with 5
  // rows, cutting rows 3 and 4 leaves 3 rows, so min(3, 2) = 2 becomes the current row.
  const int row = std::max(0, FLayout.LathatoGraphIx(std::min(oldTop, RowCount() - 1)));
  FSelection.Reset(row);
  const int k = FLayout.IndexOfGraph(kiv2);
  // A second strip that is now the current row is not kept as the second one.
  FSelection.SetKiv2Ix(k == row ? -1 : k);
}

bool TMDIChild::Masolas(TCurveClipboard& clip) {
  if (AktSelected() < 0) return false;
  clip.Clear();
  // This window is named as the source, and the copies are deep (Assign), so the originals and the
  // file type stay untouched and no question is asked.
  clip.SetCopyFrom(this);
  for (int r = FirstSel(); r <= LastSel(); ++r) {
    const TZirGraph* g = FLayout.Graph(r);
    if (!g) continue;
    for (int i = 0; i < g->CurveCount(); ++i) {
      auto c = std::make_unique<TZirCurve>();
      c->Assign(*g->ZirCurve(i));
      c->SetElozoGorben(i > 0);
      clip.Curves().Adopt(std::move(c));
    }
  }
  UpdateCurves();
  return true;
}

bool TMDIChild::Beillesztes(TCurveClipboard& clip, const TMegerosit& confirm, int at) {
  if (clip.Empty()) return false;
  if (!Megerosit(FFileTipSzerk, confirm)) return false;
  // An explicit row is clamped to the row count, which appends at the end; otherwise the curves go
  // at the current row, or at row 0 when nothing is selected.
  int row = at >= 0 ? std::min(at, RowCount()) : std::max(AktSelected(), 0);
  const TZirGraph* kiv2 = Kiv2Graph();
  int min = MinRelIdo(), max = MaxRelIdo();
  TZirGraph* last = nullptr;
  // The curves move over in their copied arrangement, each keeping its own samples and
  // times (curves of a record with other rates stay as they were).
  while (clip.Count() > 0) {
    TZirCurve& c = FZirCurves.Adopt(clip.Curves().Extract(0));
    // A flagged curve rejoins the strip just made while that strip has fewer than three curves;
    // otherwise, and always for the first curve since last is still null, it starts a new strip.
    if (c.ElozoGorben() && last && last->CurveCount() < 3) {
      last->AddCurve(&c);
    } else {
      last = FLayout.InsertGraph(row, &c);
      // Advancing the row keeps the strips in their copied order.
      ++row;
    }
    // Identifiers are capped at 65535 to fit in 16 bits.
    FJelIDMax = std::min(FJelIDMax + 1, 65535);
    c.SetJelID(static_cast<uint16_t>(FJelIDMax));
    c.SetElozoGorben(false);
    IdoHatarBovit(c, min, max);
  }
  FFileTipSzerk = 1;
  // The time scale is reset only when a pasted curve widened the limits.
  if (min != MinRelIdo() || max != MaxRelIdo()) FTimeScale.SetLimits(min, max);
  // Inserting shifts the rows, so the second strip's row is found again by its pointer.
  if (kiv2) FSelection.SetKiv2Ix(FLayout.IndexOfGraph(kiv2));
  UpdateCurves();
  EditDone();
  return true;
}

bool TMDIChild::Torles(TCurveClipboard& clip, const TMegerosit& confirm) {
  if (AktSelected() < 0) return false;
  if (!Megerosit(FFileTipSzerk, confirm)) return false;
  const TZirGraph* kiv2 = Kiv2Graph();
  const int top = FirstSel(), bottom = LastSel();
  std::vector<TZirGraph*> strips;
  for (int r = top; r <= bottom; ++r)
    if (TZirGraph* g = FLayout.Graph(r)) strips.push_back(g);
  for (TZirGraph* g : strips) {
    std::vector<TZirCurve*> curves;
    for (int i = 0; i < g->CurveCount(); ++i) curves.push_back(g->ZirCurve(i));
    // The strip goes before its curves are deleted, so the layout never points at a deleted curve.
    FLayout.RemoveGraph(FLayout.IndexOfGraph(g));
    for (TZirCurve* c : curves) FZirCurves.Delete(IndexIn(FZirCurves, c));
  }
  FFileTipSzerk = 1;
  SelectAfterRemoval(top, kiv2);
  UpdateCurves();
  // Emptied even though the deleted curves never went into it.
  clip.Clear();
  EditDone();
  return true;
}

bool TMDIChild::DropAccepted(const TZirGraph* target, const TZirGraph* source) {
  // A strip holds at most three curves, so a drop needs an analog target with one or two curves
  // that differs from the source strip.
  return target && source && target != source && target->CurveCount() > 0 && target->IsAnalog() &&
         target->CurveCount() < 3;
}

// Takes the dragged curve out of the source window (and into this one, with the next
// identifier, when they differ). Null when nothing may change.
TZirCurve* TMDIChild::HozzaVesz(TMDIChild& source, TZirGraph* from, int curveIx,
                                const TZirGraph* target, const TMegerosit& confirm) {
  if (!from || curveIx < 0 || curveIx >= from->CurveCount() || !target) return nullptr;
  // The target strip must survive the curve's leaving.
  if (target == from && from->CurveCount() == 1) return nullptr;
  const bool other = &source != this;
  // Only a different window's original record asks its question; a move within this window asks
  // nothing.
  if (other && !Megerosit(source.FFileTipSzerk, confirm)) return nullptr;
  TZirCurve* c = from->ZirCurve(curveIx);
  // The source's current and second strips and its top row are taken before the removal, which can
  // delete the source strip.
  const TZirGraph* srcAkt = source.FLayout.Graph(source.AktSelected());
  const TZirGraph* srcKiv2 = source.Kiv2Graph();
  const int srcTop = source.FirstSel();
  GorbeLevesz(source.FLayout, c);
  // Within one window the curve stays in the collection without a strip; the caller places it.
  if (!other) return c;
  TZirCurve& moved = FZirCurves.Adopt(source.FZirCurves.Extract(IndexIn(source.FZirCurves, c)));
  // The source window keeps its selection on the strips that are left.
  const int akt = source.FLayout.IndexOfGraph(srcAkt);
  if (akt >= 0) {
    source.FSelection.Reset(akt);
    const int k = source.FLayout.IndexOfGraph(srcKiv2);
    source.FSelection.SetKiv2Ix(k == akt ? -1 : k);
  } else {
    source.SelectAfterRemoval(srcTop, srcKiv2);
  }
  // The source's own edit is complete here: it is marked as changed and redrawn before this window
  // takes the curve.
  source.FFileTipSzerk = 1;
  source.UpdateCurves();
  source.EditDone();
  FJelIDMax = std::min(FJelIDMax + 1, 65535);
  moved.SetJelID(static_cast<uint16_t>(FJelIDMax));
  int min = MinRelIdo(), max = MaxRelIdo();
  // The time limits widen only as far as the moved curve needs.
  IdoHatarBovit(moved, min, max);
  if (min != MinRelIdo() || max != MaxRelIdo()) FTimeScale.SetLimits(min, max);
  FFileTipSzerk = 1;
  return &moved;
}

bool TMDIChild::MoveHere(TMDIChild& source, TZirGraph* from, int curveIx, TZirGraph* target,
                         const TMegerosit& confirm) {
  TZirCurve* c = HozzaVesz(source, from, curveIx, target, confirm);
  if (!c) return false;
  c->SetElozoGorben(false);
  // The curve's new strip takes the target's row, so it sits just above the target; HozzaVesz made
  // sure the target is still there.
  TZirGraph* g = FLayout.InsertGraph(FLayout.IndexOfGraph(target), c);
  FSelection.Reset(FLayout.IndexOfGraph(g));
  UpdateCurves();
  EditDone();
  return true;
}

bool TMDIChild::CombineCurves(TMDIChild& source, TZirGraph* from, int curveIx, TZirGraph* target,
                              const TMegerosit& confirm) {
  // Checked before HozzaVesz, so a refused drop takes nothing out of its strip.
  if (!DropAccepted(target, from)) return false;
  TZirCurve* c = HozzaVesz(source, from, curveIx, target, confirm);
  if (!c) return false;
  target->AddCurve(c);
  target->GiveDistinctColor(*c);
  FSelection.Reset(FLayout.IndexOfGraph(target));
  UpdateCurves();
  EditDone();
  return true;
}

bool TMDIChild::MoveToSelected(TCurveClipboard& clip) {
  TZirGraph* s = FLayout.Graph(AktSelected());
  if (clip.Empty() || clip.CopyFrom() != this || !s) return false;
  const TZirCurve& cc = clip.Curves().Items(0);
  int ix;
  TZirCurve* o = GetZirCurveByID(cc.JelID(), ix);
  // A curve already in the selected strip is not moved; otherwise the original goes and its copy
  // from the clipboard takes its place, which turns a copy into a move.
  if (o && FLayout.GraphOf(o) == s) return false;
  if (o) {
    GorbeLevesz(FLayout, o);
    FZirCurves.Delete(IndexIn(FZirCurves, o));
  }
  TZirCurve& moved = FZirCurves.Adopt(clip.Curves().Extract(0));
  moved.SetElozoGorben(false);
  // The new strip goes in above the selected one, which moves down a row; the selection then
  // follows the selected strip, not the new one.
  FLayout.InsertGraph(FLayout.IndexOfGraph(s), &moved);
  FSelection.Reset(FLayout.IndexOfGraph(s));
  clip.Clear();
  UpdateCurves();
  EditDone();
  return true;
}

bool TMDIChild::CombineWithSelected(TCurveClipboard& clip) {
  TZirGraph* s = FLayout.Graph(AktSelected());
  // The selected strip must be analog and have room for a third curve, and the copied curve must
  // be a real-valued one.
  if (clip.Empty() || clip.CopyFrom() != this || !s || s->CurveCount() > 2 || !s->IsAnalog() ||
      clip.Curves().Items(0).JelTip() != JelTip_valos)
    return false;
  const TZirCurve& cc = clip.Curves().Items(0);
  int ix;
  TZirCurve* o = GetZirCurveByID(cc.JelID(), ix);
  if (o && FLayout.GraphOf(o) == s) return false;
  if (o) {
    GorbeLevesz(FLayout, o);
    FZirCurves.Delete(IndexIn(FZirCurves, o));
  }
  TZirCurve& moved = FZirCurves.Adopt(clip.Curves().Extract(0));
  s->AddCurve(&moved);
  s->GiveDistinctColor(moved);
  FSelection.Reset(FLayout.IndexOfGraph(s));
  clip.Clear();
  UpdateCurves();
  EditDone();
  return true;
}

bool TMDIChild::Separate() {
  // A hidden strip, or one of a single curve, has nothing to separate.
  TZirGraph* g = FLayout.Graph(FirstSel());
  if (!g || !g->Lathato() || g->CurveCount() < 2) return false;
  // The first curve leaves for a strip of its own just above the remaining curves; the same window
  // is the source, so no question is asked.
  return MoveHere(*this, g, 0, g, nullptr);
}

bool TMDIChild::SetTopCurve(int ix) {
  TZirGraph* g = FLayout.Graph(AktSelected());
  // Index 0 is already the top curve, so only 1 up to the last index is accepted.
  if (!g || ix <= 0 || ix >= g->CurveCount()) return false;
  g->Csere(ix, 0);
  MarkersUpdate();
  Changed();
  EditDone();
  return true;
}

void TMDIChild::Sorrend(const std::vector<TZirGraph*>& order, const std::vector<bool>& visible) {
  // The current and second strips are held as pointers because the reordering changes their rows.
  const TZirGraph* p = FLayout.Graph(AktSelected());
  const TZirGraph* q = Kiv2Graph();
  FLayout.SetOrder(order);
  // Visibility flags pair with the order by position; flags beyond the order's length are ignored.
  for (size_t i = 0; i < visible.size() && i < order.size(); ++i) {
    TZirGraph* g = FLayout.Graph(FLayout.IndexOfGraph(order[i]));
    if (g && g->Lathato() != visible[i]) g->SetLathato(visible[i]);
  }
  auto shown = [this](const TZirGraph* g) {
    const int ix = FLayout.IndexOfGraph(g);
    return ix >= 0 && FLayout.Graph(ix)->Lathato() ? ix : -1;
  };
  const int kiv2 = shown(q);
  const int a = shown(p);
  // A current strip that is hidden, gone, or the same as the second one gives way to the first
  // visible row, or to row 0.
  if (a < 0 || a == kiv2) {
    FSelection.Reset(std::max(FLayout.LathatoGraphIx(0), 0));
  } else {
    // The second strip is cleared first and then set to its new row, or to -1 when it is hidden or
    // gone.
    FSelection.SetKiv2Ix(-1);
    FSelection.SetKiv2Ix(kiv2);
  }
  UpdateCurves();
  EditDone();
}

int TMDIChild::DraggedCurveIx(const TZirGraph& strip, int x, int y) const {
  if (!strip.IsAnalog() || strip.Height <= 0) return -1;
  const double t = PozToIdo(x - AblakPozicio());
  // The time one pixel spans, because XFelb is pixels per time unit.
  const double pixel = 1.0 / XFelb();
  for (int k = 0; k < strip.CurveCount(); ++k) {
    const TZirCurve& c = *strip.ZirCurve(k);
    const int n = c.PointCount();
    if (n < 3 || t < c.X(0) || t > c.X(n - 1)) continue;
    const double span = c.MaxValue() - c.MinValue();
    // Written so that a NaN span is skipped as well as a zero or negative one.
    if (!(span > 0)) continue;
    const double s = strip.Height / span;
    // Row 0 is the strip's top at MaxValue. Example: max 10, min -10 and height 100 give s = 5, so
    // the value 0 lands on row 50.
    auto row = [&](int j) { return std::lround((c.MaxValue() - c.Y(j)) * s); };
    const int i = c.FirstAtOrAfter(t);
    // A neighbour is needed on both sides of the sample at or after t.
    if (i <= 0 || i >= n - 1) continue;
    long lo = std::min({row(i - 1), row(i), row(i + 1)});
    long hi = std::max({row(i - 1), row(i), row(i + 1)});
    // One pixel's time on either side.
    for (int j = i + 2; j < n && c.X(j) < t + pixel; ++j) {
      lo = std::min(lo, row(j));
      hi = std::max(hi, row(j));
    }
    for (int j = i - 2; j >= 1 && c.X(j) > t - pixel; --j) {
      lo = std::min(lo, row(j));
      hi = std::max(hi, row(j));
    }
    // The first curve in strip order whose drawn rows come within two pixels of y wins.
    if (lo - 2 < y && y < hi + 2) return k;
  }
  return -1;
}

TMDIChild::TEditAllapot TMDIChild::Allapot() const {
  TEditAllapot a;
  for (int i = 0; i < FZirCurves.Count(); ++i) {
    auto c = std::make_shared<TZirCurve>();
    c->Assign(FZirCurves.Items(i));
    a.Gorbek.push_back(std::move(c));
  }
  // Each curve's place found once, not by a search per curve.
  std::unordered_map<const TZirCurve*, int> at;
  at.reserve(static_cast<size_t>(FZirCurves.Count()));
  for (int i = 0; i < FZirCurves.Count(); ++i) at.emplace(&FZirCurves.Items(i), i);
  for (const auto& g : FLayout.ZirGraphs()) {
    std::vector<int> ix;
    for (int k = 0; k < g->CurveCount(); ++k) {
      const auto found = at.find(g->ZirCurve(k));
      ix.push_back(found != at.end() ? found->second : -1);
    }
    a.Savok.push_back(std::move(ix));
    a.Lathato.push_back(g->Lathato());
  }
  a.SelTop = FSelection.FirstSel();
  a.SelBottom = FSelection.LastSel();
  a.Current = FSelection.CurrentRow();
  a.Kiv2 = FSelection.Kiv2Ix();
  a.FileTip = FFileTipSzerk;
  a.JelIDMax = FJelIDMax;
  a.MinRelIdo = MinRelIdo();
  a.MaxRelIdo = MaxRelIdo();
  a.Roles = FRoles;
  a.LineJson = FLineJson;
  a.ReverseCurrent = FReverseCurrent;
  return a;
}

void TMDIChild::Visszaallit(const TEditAllapot& a) {
  FZirCurves.BeginUpdate();
  // The curves are rebuilt before the strips, because the strips take pointers to the new items.
  FZirCurves.Clear();
  for (const auto& saved : a.Gorbek) FZirCurves.Add().Assign(*saved);
  FZirCurves.EndUpdate();
  std::vector<std::vector<TZirCurve*>> groups;
  for (const auto& strip : a.Savok) {
    std::vector<TZirCurve*> g;
    for (int ix : strip)
      if (ix >= 0 && ix < FZirCurves.Count()) g.push_back(&FZirCurves.Items(ix));
    groups.push_back(std::move(g));
  }
  FLayout.BuildGroups(groups, a.Lathato);
  FTimeScale.SetLimits(a.MinRelIdo, a.MaxRelIdo);
  FSelection.Restore(a.SelTop, a.SelBottom, a.Current, a.Kiv2);
  FFileTipSzerk = a.FileTip;
  FJelIDMax = a.JelIDMax;
  FRoles = a.Roles;
  FLineJson = a.LineJson;
  FReverseCurrent = a.ReverseCurrent;
  UpdateCurves();
  EditDone();
}

}  // namespace tavlon
