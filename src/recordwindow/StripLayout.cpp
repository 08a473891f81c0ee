/*
 * Owns the strips as unique pointers in row order and works out their vertical geometry and scroll
 * state. Build and BuildGroups replace all strips. Layout must run after any change to the strips,
 * their heights or the area height: it sets each strip's Top, Height and Width, the last visible
 * row, the total height and the scroll range, and it clamps the scroll position. Lookups scan the
 * list linearly and report how many slots they visited through CountSteps.
 */
#include "recordwindow/StripLayout.h"

#include <algorithm>

#include "support/StepCounts.h"

namespace tavlon {

void TStripLayout::Build(const TZirCurves& curves) {
  FZirGraphs.clear();
  for (int i = 0; i < curves.Count(); ++i) {
    TZirCurve* curve = &curves.Items(i);
    // A curve joins the previous strip when it is marked as going with the one before and that
    // strip holds fewer than three curves. A fourth such curve starts a new strip, and the first
    // curve always does.
    if (i > 0 && curve->ElozoGorben() && !FZirGraphs.empty() && FZirGraphs.back()->CurveCount() < 3)
      FZirGraphs.back()->AddCurve(curve);
    else
      FZirGraphs.push_back(std::make_unique<TZirGraph>(curve));
  }
}

void TStripLayout::BuildGroups(const std::vector<std::vector<TZirCurve*>>& groups,
                               const std::vector<bool>& visible) {
  FZirGraphs.clear();
  for (size_t i = 0; i < groups.size(); ++i) {
    // An empty group makes no strip but still uses up its entry in visible, because visible is
    // indexed by group. Groups past the end of visible keep their default visibility.
    if (groups[i].empty()) continue;
    auto g = std::make_unique<TZirGraph>(groups[i].front());
    for (size_t k = 1; k < groups[i].size(); ++k) g->AddCurve(groups[i][k]);
    if (i < visible.size()) g->SetLathato(visible[i]);
    FZirGraphs.push_back(std::move(g));
  }
}

TZirGraph* TStripLayout::InsertGraph(int ix, TZirCurve* first) {
  // An index equal to RowCount appends as well.
  if (ix < 0 || ix > RowCount()) ix = RowCount();
  auto it = FZirGraphs.insert(FZirGraphs.begin() + ix, std::make_unique<TZirGraph>(first));
  return it->get();
}

void TStripLayout::RemoveGraph(int ix) {
  if (ix >= 0 && ix < RowCount()) FZirGraphs.erase(FZirGraphs.begin() + ix);
}

void TStripLayout::SetOrder(const std::vector<TZirGraph*>& order) {
  // Only a reordering of the very strips held: anything else changes nothing.
  if (order.size() != FZirGraphs.size()) return;
  std::vector<size_t> from;
  for (TZirGraph* g : order) {
    // Every pointer must be one that is held, and must appear only once. A missing or repeated
    // pointer returns before anything moves. from[k] is the old row of new row k.
    const int ix = IndexOfGraph(g);
    if (ix < 0 || std::find(from.begin(), from.end(), static_cast<size_t>(ix)) != from.end())
      return;
    from.push_back(static_cast<size_t>(ix));
  }
  std::vector<std::unique_ptr<TZirGraph>> sorted;
  for (size_t ix : from) sorted.push_back(std::move(FZirGraphs[ix]));
  FZirGraphs = std::move(sorted);
}

void TStripLayout::ConstantGraphsHide(bool hideNotChanged) {
  // This only hides strips; it never shows one.
  for (auto& g : FZirGraphs)
    if (g->Lathato() && !g->CanVisible(hideNotChanged)) g->SetLathato(false);
}

void TStripLayout::Layout(int64_t stripWidth) {
  int y = 0;
  FUtolsoLathGraphIx = -1;
  for (size_t i = 0; i < FZirGraphs.size(); ++i) {
    TZirGraph& g = *FZirGraphs[i];
    // Every strip, visible or hidden, is stacked at its Magassag height. Heights of 100 and 60
    // give tops 0 and 100 and a total of 160.
    g.Top = y;
    g.Height = g.Magassag();
    g.Width = stripWidth;
    y += g.Height;
    if (g.Lathato()) FUtolsoLathGraphIx = static_cast<int>(i);
  }
  FTotalHeight = y;
  // The axis height is added only when the area cannot hold the strips and the axis together. Then
  // the range exceeds the area, scrolling appears, and the last strip can be brought above the
  // axis.
  FVertRange = FAreaHeight >= y + kXTengelyHeight ? y : y + kXTengelyHeight;
  // The old position is clamped again, because a smaller range could leave it past the new
  // maximum.
  FVertPos = std::clamp(FVertPos, 0, VertScrollMax());
}

void TStripLayout::SetWidth(int64_t stripWidth) {
  for (auto& g : FZirGraphs) g->Width = stripWidth;
}

int TStripLayout::LathatoGraphIx(int ix) const {
  const int n = RowCount();
  // The forward search includes ix, and a negative ix starts it at row 0. With 5 rows and only
  // rows 1 and 4 visible, ix 2 gives 4, and ix 5 searches backward and also gives 4.
  for (int i = std::max(ix, 0); i < n; ++i)
    if (FZirGraphs[static_cast<size_t>(i)]->Lathato()) return i;
  for (int i = std::min(ix, n) - 1; i >= 0; --i)
    if (FZirGraphs[static_cast<size_t>(i)]->Lathato()) return i;
  return -1;
}

int TStripLayout::AnalogGraphDb() const {
  int n = 0;
  for (const auto& g : FZirGraphs)
    if (g->Lathato() && g->IsAnalog()) ++n;
  return n;
}

TZirCurve* TStripLayout::ElsoValosCurve() const {
  // The first analog curve of each strip in turn; the last strip that has one wins.
  TZirCurve* result = nullptr;
  for (const auto& g : FZirGraphs) {
    for (int i = 0; i < g->CurveCount(); ++i) {
      if (g->ZirCurve(i)->JelTip() == JelTip_valos) {
        result = g->ZirCurve(i);
        break;
      }
    }
  }
  return result;
}

TZirGraph* TStripLayout::GraphOf(const TZirCurve* curve) const {
  for (size_t i = 0; i < FZirGraphs.size(); ++i) {
    if (FZirGraphs[i]->IndexOfCurve(curve) >= 0) {
      // The count is the number of slots visited: i + 1 on a hit, the whole list on a miss.
      CountSteps(TStep::ListSlot, i + 1);
      return FZirGraphs[i].get();
    }
  }
  CountSteps(TStep::ListSlot, FZirGraphs.size());
  return nullptr;
}

int TStripLayout::IndexOfGraph(const TZirGraph* graph) const {
  for (size_t i = 0; i < FZirGraphs.size(); ++i) {
    if (FZirGraphs[i].get() == graph) {
      CountSteps(TStep::ListSlot, i + 1);
      return static_cast<int>(i);
    }
  }
  CountSteps(TStep::ListSlot, FZirGraphs.size());
  return -1;
}

bool TStripLayout::SetVertPos(int pos) {
  // Without a scroll bar the position is forced to 0.
  const int clamped = VertScrollVisible() ? std::clamp(pos, 0, VertScrollMax()) : 0;
  if (clamped == FVertPos) return false;
  FVertPos = clamped;
  return true;
}

int TStripLayout::VertScrollMax() const {
  // A range of 760 over an area of 600 gives a maximum of 160.
  return std::max(0, FVertRange - FAreaHeight);
}

}  // namespace tavlon
