// The strip selection of a record window as its name column keeps it: a range of rows with the
// current row, and one second selected strip apart from the range (the current strip and the
// second one are the two curves of the two-curve measurements).
#pragma once

#include "recordwindow/StripLayout.h"

namespace tavlon {

class TStripSelection {
 public:
  explicit TStripSelection(const TStripLayout& layout) : FLayout(layout) {}

  int CurrentRow() const { return FCurrentRow; }
  int FirstSel() const { return FSelTop; }
  int LastSel() const { return FSelBottom; }
  int Kiv2Ix() const { return FKiv2Ix; }
  TZirGraph* Kiv2Graph() const { return FLayout.Graph(FKiv2Ix); }
  int NamePopupRow() const { return FNamePopupRow; }
  void SetNamePopupRow(int row) { FNamePopupRow = row; }

  // After the strips were built: the row alone is selected, no second selection.
  void Reset(int row);
  // The range as the grid changes it (click, shift-click); no rules run.
  void SetSelection(int top, int bottom, int current);
  // The first visible strip of the range, -1 when none is.
  int AktSelected() const;
  // Selects row v alone (-1: row 0); a second selection on it goes.
  void SetAktSelected(int v);
  // Two or more visible strips in the range.
  bool MultiSel() const;
  // The second selection at row v (-1 none); a row inside the range leaves the range, which
  // shrinks at that end.
  void SetKiv2Ix(int v);
  // The second selection that the strip menu's toggle at its row gives.
  int Kiv2Toggled() const { return FNamePopupRow == FKiv2Ix ? -1 : FNamePopupRow; }
  // Puts back a saved selection as it was (no rules run).
  void Restore(int top, int bottom, int current, int kiv2) {
    FSelTop = top;
    FSelBottom = bottom;
    FCurrentRow = current;
    FKiv2Ix = kiv2;
  }
  // A second selection inside the range goes (after a click in the name column).
  void DropKiv2InRange();
  // True when the current row or the second selection changed since the last check.
  bool Check();

 private:
  const TStripLayout& FLayout;
  int FSelTop = -1, FSelBottom = -1, FCurrentRow = -1;
  int FKiv2Ix = -1;
  int FOldRow = -1, FOldKiv2 = -1;
  int FNamePopupRow = -1;
};

}  // namespace tavlon
