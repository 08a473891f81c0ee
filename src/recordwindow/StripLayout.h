// The strips of a record window stacked in its curve area: built from the curves (a curve that
// goes with the one before joins its strip, up to three), their tops and heights, which one is
// the last visible, and the vertical scroll position over them. It also answers which strip
// shows a curve: the curves themselves do not know their strips.
#pragma once

#include <memory>
#include <vector>

#include "curves/ZirCurves.h"
#include "recordwindow/XTengely.h"
#include "recordwindow/ZirGraph.h"

namespace tavlon {

class TStripLayout {
 public:
  TStripLayout() = default;
  TStripLayout(const TStripLayout&) = delete;
  TStripLayout& operator=(const TStripLayout&) = delete;

  const std::vector<std::unique_ptr<TZirGraph>>& ZirGraphs() const { return FZirGraphs; }
  int RowCount() const { return static_cast<int>(FZirGraphs.size()); }
  TZirGraph* Graph(int ix) const {
    return ix >= 0 && ix < RowCount() ? FZirGraphs[static_cast<size_t>(ix)].get() : nullptr;
  }

  // New strips for the curves, in their order.
  void Build(const TZirCurves& curves);
  // Strips of the given curves, one group a strip, with their visibility (restoring a saved
  // arrangement).
  void BuildGroups(const std::vector<std::vector<TZirCurve*>>& groups,
                   const std::vector<bool>& visible);
  // A new strip with one curve at row ix (the end when ix is out of range); returns it.
  TZirGraph* InsertGraph(int ix, TZirCurve* first);
  // Frees the strip at row ix (its curves live on).
  void RemoveGraph(int ix);
  // The same strips in a new order (every strip once).
  void SetOrder(const std::vector<TZirGraph*>& order);
  void Clear() { FZirGraphs.clear(); }
  // Hides the digital strips that cannot be visible (unchanged signals, when they are to be
  // hidden).
  void ConstantGraphsHide(bool hideNotChanged);
  // Stacks the strips from the top; every strip is stripWidth wide. The vertical position
  // stays within the new range.
  void Layout(int64_t stripWidth);
  void SetWidth(int64_t stripWidth);
  void SetAreaHeight(int areaHeight) { FAreaHeight = areaHeight < 0 ? 0 : areaHeight; }

  // The first visible strip at ix or after it, else the nearest visible one before; -1.
  int LathatoGraphIx(int ix) const;
  int UtolsoLathGraphIx() const { return FUtolsoLathGraphIx; }
  // Summed heights of the strips.
  int TotalHeight() const { return FTotalHeight; }
  int AnalogGraphDb() const;
  // The first analog curve of the last strip that has one (the keyboard steps of a marker
  // follow its samples); null without an analog curve.
  TZirCurve* ElsoValosCurve() const;
  // The strip that shows a curve, null when none does.
  TZirGraph* GraphOf(const TZirCurve* curve) const;
  int IndexOfGraph(const TZirGraph* graph) const;

  // --- Vertical scrolling over a curve area of AreaHeight -----------------------------------
  int AreaHeight() const { return FAreaHeight; }
  int VertPos() const { return FVertPos; }
  // False when the limited position is the one already held.
  bool SetVertPos(int pos);
  int VertRange() const { return FVertRange; }
  bool VertScrollVisible() const { return FVertRange > FAreaHeight; }
  int VertScrollMax() const;
  // Top of the time axis in the view.
  int XTengelyTop() const { return FAreaHeight - kXTengelyHeight; }
  // The markers' lines run over the whole scrolled height.
  int MarkerHeight() const { return VertScrollVisible() ? FVertRange : FAreaHeight; }
  int MarkerTop() const { return VertScrollVisible() ? -FVertPos : 0; }

 private:
  std::vector<std::unique_ptr<TZirGraph>> FZirGraphs;
  int FUtolsoLathGraphIx = -1;
  int FTotalHeight = 0;
  int FAreaHeight = 600;
  int FVertPos = 0, FVertRange = 0;
};

}  // namespace tavlon
