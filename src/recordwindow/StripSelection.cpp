/*
 * Keeps row indexes into a layout that it reads but does not own, so the layout must outlive it.
 * The indexes hold only as long as the layout's rows stay in place. The state is the range with
 * its current row, the second strip, and the values last seen by Check.
 */
#include "recordwindow/StripSelection.h"

#include <algorithm>

namespace tavlon {

void TStripSelection::Reset(int row) {
  FKiv2Ix = -1;
  FCurrentRow = FSelTop = FSelBottom = row;
  FOldRow = row;
}

void TStripSelection::SetSelection(int top, int bottom, int current) {
  const int n = FLayout.RowCount();
  if (n == 0) {
    FSelTop = FSelBottom = FCurrentRow = -1;
    return;
  }
  // The ends are sorted and clamped to the rows: (5, 2, 9) with 4 rows gives the range 2..3 with
  // current row 3.
  FSelTop = std::clamp(std::min(top, bottom), 0, n - 1);
  FSelBottom = std::clamp(std::max(top, bottom), 0, n - 1);
  FCurrentRow = std::clamp(current, 0, n - 1);
}

int TStripSelection::AktSelected() const {
  if (FLayout.RowCount() == 0 || FSelTop < 0) return -1;
  for (int r = FSelTop; r <= FSelBottom && r < FLayout.RowCount(); ++r)
    if (FLayout.Graph(r)->Lathato()) return r;
  return -1;
}

void TStripSelection::SetAktSelected(int v) {
  const int n = FLayout.RowCount();
  const int row = n == 0 ? -1 : (v == -1 ? 0 : std::clamp(v, 0, n - 1));
  FCurrentRow = FSelTop = FSelBottom = row;
  // This compares v itself, not the clamped row.
  if (v == FKiv2Ix) FKiv2Ix = -1;
}

bool TStripSelection::MultiSel() const {
  if (FSelTop < 0) return false;
  int n = 0;
  for (int r = FSelTop; r <= FSelBottom && r < FLayout.RowCount(); ++r)
    if (FLayout.Graph(r)->Lathato()) ++n;
  return n >= 2;
}

void TStripSelection::SetKiv2Ix(int v) {
  if (v >= FLayout.RowCount()) v = -1;
  // Making the only selected row the second selection clears the second selection instead.
  if (FSelTop == v && FSelBottom == v) {
    FKiv2Ix = -1;
    return;
  }
  if (v >= 0 && v >= FSelTop && v <= FSelBottom) {
    // The range is cut at v. Range 2..6 with v = 2 becomes 3..6, but v = 4 becomes 2..3, which
    // also drops rows 5 and 6.
    if (v == FSelTop)
      FSelTop = v + 1;
    else
      FSelBottom = v - 1;
    if (FCurrentRow < FSelTop || FCurrentRow > FSelBottom) FCurrentRow = FSelTop;
  }
  FKiv2Ix = v;
}

void TStripSelection::DropKiv2InRange() {
  if (FKiv2Ix >= 0 && FKiv2Ix >= FSelTop && FKiv2Ix <= FSelBottom) FKiv2Ix = -1;
}

bool TStripSelection::Check() {
  // Check both reports the change and records the current values, so a second call in a row
  // returns false.
  const bool changed = FCurrentRow != FOldRow || FKiv2Ix != FOldKiv2;
  FOldRow = FCurrentRow;
  FOldKiv2 = FKiv2Ix;
  return changed;
}

}  // namespace tavlon
