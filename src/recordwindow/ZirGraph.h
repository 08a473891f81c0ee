// A graph strip: one to three curves of the record window's collection drawn in one horizontal
// band (the first curve is the top curve: it names the row and sets the strip's kind and
// height). The strip owns only the list; the curves belong to the window.
#pragma once

#include <limits>

#include <cstdint>
#include <vector>

#include "curves/ZirCurve.h"
#include "recordwindow/Canvas.h"

namespace tavlon {

// What one drawing of a strip needs besides the strip: the rectangle to draw (x = L is the
// time MinIdo), the resolution, and the window's and settings' state that the drawing reads.
struct TGraphPaintParams {
  int L = 0, T = 0, R = 0, B = 0;
  double XRes = 1.0;  // pixels per ms
  double MinIdo = 0;  // the time at x = L
  bool Printing = false;
  bool ColorPrinter = true;
  bool VisibleGrid = true;
  TCanvasColor BackColor = 0xFFFFFF;
  bool LastVisible = false;  // the last visible strip of the window: a closing line below it
  // The window's time range: no curve is drawn outside it (a narrowed window ends its curves
  // where its time axis ends).
  double MinTime = -std::numeric_limits<double>::infinity();
  double MaxTime = std::numeric_limits<double>::infinity();
  // Dense curves draw per pixel column from their envelopes; false draws every sample (the
  // picture is the same).
  bool UseEnvelopes = true;
};

class TZirGraph {
 public:
  // The strip with its first curve (Init): visible unless the curve is hidden.
  explicit TZirGraph(TZirCurve* first);
  // Lets go of its curves; the curves live on.
  ~TZirGraph();
  TZirGraph(const TZirGraph&) = delete;
  TZirGraph& operator=(const TZirGraph&) = delete;

  int CurveCount() const { return static_cast<int>(FZirCurves.size()); }
  TZirCurve* ZirCurve(int ix) const { return FZirCurves[static_cast<size_t>(ix)]; }
  TZirCurve* TopCurve() const { return FZirCurves.empty() ? nullptr : FZirCurves.front(); }
  bool IsAnalog() const;

  // A curve added to a non-empty strip takes the top curve's vertical zoom.
  void AddCurve(TZirCurve* curve);
  // A curve combined into the strip that has the colour of one already there gets the first
  // colour of a short list that no curve of the strip has, so that each can be told apart.
  void GiveDistinctColor(TZirCurve& curve) const;
  void DeleteCurve(int ix);
  void Csere(int ix, int newIx);
  int IndexOfCurve(const TZirCurve* curve) const;

  bool Lathato() const { return FLathato; }
  // Also sets every curve's hidden flag; a hidden strip is 0 px high.
  void SetLathato(bool value);
  // The top curve's pixel height while visible, else 0.
  int Magassag() const;
  void SetMagassag(int value);
  // An analog strip can always be visible; a digital one not when unchanged signals are to
  // be hidden and its curve does not change.
  bool CanVisible(bool hideNotChanged) const;

  // Position in the curve area, set by the window's layout (absolute pixels, before
  // scrolling).
  int Top = 0;
  int Height = 0;
  int64_t Width = 0;

  void DrawGraph(TCanvas& canvas, const TGraphPaintParams& p) const;
  void DrawCurve(int ix, TCanvas& canvas, const TGraphPaintParams& p) const;

 private:
  std::vector<TZirCurve*> FZirCurves;
  bool FLathato = true;
};

// A digital curve changes: more than two samples and a value that differs from the first.
bool ValtozoJel(const TZirCurve& curve);

}  // namespace tavlon
