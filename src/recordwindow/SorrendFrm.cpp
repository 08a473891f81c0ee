/*
 * Holds the editable state of two strip dialogs; Open copies it from the window, and the caller
 * reads it back afterwards. TSorrendFrm keeps one item per strip: the strip pointer, the first
 * curve's name, and the shown, can-be-shown and selected flags. Up, Down, Show and Hide edit the
 * items, and the *Enabled queries tell which buttons apply. Order and Visible return the result in
 * the dialog's current order. TSelSecondFrm lists the candidate strips by row index and keeps a
 * choice that indexes that list.
 */
#include "recordwindow/SorrendFrm.h"

#include "recordwindow/MDIChild.h"
#include "recordwindow/ZirGraph.h"

namespace tavlon {

bool TSorrendFrm::Open(const TMDIChild* window, bool hideNotChanged) {
  FItems.clear();
  // The items are cleared before this check, so an Open that fails leaves an empty list.
  if (!window || window->RowCount() == 0) return false;
  const auto& graphs = window->ZirGraphs();
  for (size_t i = 0; i < graphs.size(); ++i) {
    TItem it;
    it.Strip = graphs[i].get();
    // A strip with no curves gets an empty name.
    it.Nev = it.Strip->CurveCount() > 0 ? it.Strip->ZirCurve(0)->Name() : std::string();
    it.Checked = it.Strip->Lathato();
    // Enabled is fixed at Open. SetChecked, Show and Hide never change Checked on an item that is
    // not enabled.
    it.Enabled = it.Strip->CanVisible(hideNotChanged);
    const int row = static_cast<int>(i);
    it.Selected = row >= window->FirstSel() && row <= window->LastSel();
    FItems.push_back(std::move(it));
  }
  return true;
}

void TSorrendFrm::SetSelected(int ix, bool v) {
  if (ix >= 0 && ix < static_cast<int>(FItems.size())) FItems[static_cast<size_t>(ix)].Selected = v;
}

void TSorrendFrm::SetChecked(int ix, bool v) {
  if (ix < 0 || ix >= static_cast<int>(FItems.size())) return;
  TItem& it = FItems[static_cast<size_t>(ix)];
  if (it.Enabled) it.Checked = v;
}

void TSorrendFrm::Up() {
  // A selected top item blocks the whole move. The forward scan swaps each selected item with the
  // one above it. From A B C D with C and D selected, the result is A C D B: the block stays
  // together and B ends up below it.
  if (FItems.empty() || FItems.front().Selected) return;
  for (size_t i = 1; i < FItems.size(); ++i)
    if (FItems[i].Selected) std::swap(FItems[i], FItems[i - 1]);
}

void TSorrendFrm::Down() {
  // The mirror of Up: the scan runs backward from the second-to-last item, so each selected item
  // passes the unselected one below it.
  if (FItems.empty() || FItems.back().Selected) return;
  for (size_t i = FItems.size() - 1; i-- > 0;)
    if (FItems[i].Selected) std::swap(FItems[i], FItems[i + 1]);
}

void TSorrendFrm::Show() {
  for (TItem& it : FItems)
    if (it.Selected && it.Enabled) it.Checked = true;
}

void TSorrendFrm::Hide() {
  for (TItem& it : FItems)
    if (it.Selected && it.Enabled) it.Checked = false;
}

bool TSorrendFrm::UpEnabled() const {
  return FItems.size() >= 2 && !FItems.front().Selected;
}
bool TSorrendFrm::DownEnabled() const {
  return FItems.size() >= 2 && !FItems.back().Selected;
}

bool TSorrendFrm::ShowEnabled() const {
  for (const TItem& it : FItems)
    if (it.Selected && it.Enabled && !it.Checked) return true;
  return false;
}

bool TSorrendFrm::HideEnabled() const {
  for (const TItem& it : FItems)
    if (it.Selected && it.Enabled && it.Checked) return true;
  return false;
}

// Order and Visible are parallel: entry k of each describes the same item.
std::vector<TZirGraph*> TSorrendFrm::Order() const {
  std::vector<TZirGraph*> out;
  for (const TItem& it : FItems) out.push_back(it.Strip);
  return out;
}

std::vector<bool> TSorrendFrm::Visible() const {
  std::vector<bool> out;
  for (const TItem& it : FItems) out.push_back(it.Checked);
  return out;
}

void TSelSecondFrm::Open(const TMDIChild* window) {
  FNames.clear();
  FRows.clear();
  FChoice = -1;
  // Both rows are recorded even when there are too few candidates; without a window both are -1.
  FSelected = window ? window->AktSelected() : -1;
  FKiv2 = window ? window->Kiv2Ix() : -1;
  if (!window) return;
  const auto& graphs = window->ZirGraphs();
  for (size_t i = 0; i < graphs.size(); ++i) {
    const TZirGraph& g = *graphs[i];
    if (g.Lathato() && g.CurveCount() > 0 && g.IsAnalog()) {
      FNames.push_back(g.ZirCurve(0)->Name());
      FRows.push_back(static_cast<int>(i));
    }
  }
  // With fewer than two candidates both lists are emptied. Choice stays -1, so OK stays off.
  if (FRows.size() < 2) {
    FNames.clear();
    FRows.clear();
    return;
  }
  // The choice is an index into the candidates, not a row. With candidate rows 0, 2 and 5, a
  // second strip at row 5 gives choice 2.
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i] == FKiv2) FChoice = static_cast<int>(i);
  // With no earlier second strip among the candidates, the first candidate is chosen, unless it is
  // the selected strip. With rows 0, 2 and 5 and row 0 selected, the choice is 1.
  if (FChoice < 0) FChoice = FRows[0] == FSelected ? 1 : 0;
}

void TSelSecondFrm::Choose(int ix) {
  if (ix >= 0 && ix < static_cast<int>(FRows.size())) FChoice = ix;
}

bool TSelSecondFrm::OkEnabled() const {
  if (FChoice < 0 || FChoice >= static_cast<int>(FRows.size())) return false;
  const int row = FRows[static_cast<size_t>(FChoice)];
  // OK stays off when the choice is the selected strip or the current second strip. Reopening and
  // confirming the same second strip is therefore not possible.
  return row != FSelected && row != FKiv2;
}

int TSelSecondFrm::SelSecondGraphIx() const {
  return OkEnabled() ? FRows[static_cast<size_t>(FChoice)] : -1;
}

}  // namespace tavlon
