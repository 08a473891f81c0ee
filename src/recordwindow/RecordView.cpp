#include "recordwindow/RecordView.h"

#include <algorithm>

#include "recordwindow/MDIChild.h"
#include "recordwindow/NameCell.h"
#include "recordwindow/XTengely.h"

namespace tavlon {

namespace {

struct TRect {
  int L, T, R, B;
  TRect Intersect(const TRect& o) const {
    return {std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B)};
  }
  bool Empty() const { return R <= L || B <= T; }
};

// The name column: one cell per strip at the strip's height.
void PaintNames(TCanvas& canvas, const TMDIChild& window, const TRecordViewOptions& o) {
  const TCanvasScope scope(canvas);
  canvas.IntersectClip(0, 0, o.NamesWidth, o.NamesHeight);
  canvas.SetBrushColor(o.Colors.Grid);
  canvas.FillRect(0, 0, o.NamesWidth, o.NamesHeight);
  if (!window.NevLathato()) return;
  const auto& graphs = window.ZirGraphs();
  for (size_t i = 0; i < graphs.size(); ++i) {
    const TZirGraph& g = *graphs[i];
    const int y = g.Top - window.VertPos();
    if (g.Height <= 0 || y + g.Height <= 0 || y >= o.NamesHeight) continue;
    TNameCellParams cell;
    cell.Left = 0;
    cell.Top = y;
    cell.Right = o.NamesWidth;
    cell.Bottom = y + g.Height;
    cell.NevLathato = window.NevLathato();
    const int row = static_cast<int>(i);
    cell.Selected = !o.Printing && row >= window.FirstSel() && row <= window.LastSel();
    cell.SecondSelected = !o.Printing && row == window.Kiv2Ix();
    cell.LastVisible = row == window.UtolsoLathGraphIx();
    cell.GridColor = o.Colors.Grid;
    cell.HighlightColor = o.Colors.Highlight;
    DrawGridNameDrawCell(canvas, g, cell);
  }
}

// The curve area: strips at their places under the vertical scroll position, the markers with
// their value boxes over them, the axis at the bottom. The origin is the area's top-left corner.
void PaintCurves(TCanvas& canvas, const TMDIChild& window, const TRecordViewOptions& o) {
  const int width = window.CurveAreaWidth(), height = window.CurveAreaHeight();
  const TRect view{0, 0, width, height};
  const TRect clip = TRect{o.ClipLeft, o.ClipTop, o.ClipRight, o.ClipBottom}.Intersect(view);
  if (clip.Empty()) return;
  const TCanvasScope scope(canvas);
  canvas.IntersectClip(clip.L, clip.T, clip.R, clip.B);
  canvas.SetBrushColor(window.Settings().DefBackColor);
  canvas.FillRect(clip.L, clip.T, clip.R, clip.B);
  const auto& graphs = window.ZirGraphs();
  for (size_t i = 0; i < graphs.size(); ++i) {
    const TZirGraph& g = *graphs[i];
    if (!g.Lathato() || g.Height <= 0) continue;
    const int y = g.Top - window.VertPos();
    const TRect strip = clip.Intersect({0, y, width, y + g.Height});
    if (strip.Empty()) continue;
    const TCanvasScope stripScope(canvas);
    canvas.Translate(0, y);
    canvas.IntersectClip(strip.L, strip.T - y, strip.R, strip.B - y);
    canvas.SetPen(TCanvasPen());
    canvas.SetBrushColor(window.Settings().DefBackColor);
    g.DrawGraph(canvas, window.StripPaintParams(static_cast<int>(i)));
  }
  // The markers and their boxes lie over the strips.
  {
    const TCanvasScope markers(canvas);
    canvas.SetFont(TCanvasFont::ValueBox);
    window.PaintMarkers(canvas);
  }
  // The axis lies over the strips and the markers at the bottom of the visible area.
  const TCanvasScope axisScope(canvas);
  canvas.Translate(0, window.XTengelyTop());
  canvas.IntersectClip(0, 0, width, kXTengelyHeight);
  TXTengelyParams axis;
  // Exactly the view: a label that would stand across one of its edges is left out.
  axis.LPos = 0;
  axis.RPos = width;
  axis.TPos = 0;
  axis.BPos = kXTengelyHeight;
  axis.XRes = window.XFelb();
  axis.MinIdo = window.PozToIdo(0);
  axis.WindowXFelb = window.XFelb();
  axis.MinRelIdo = window.MinRelIdo();
  axis.MaxRelIdo = window.MaxRelIdo();
  axis.FillColor = o.Colors.Grid;
  axis.FontColor = o.Colors.AxisText;
  XTengelyDraw(canvas, axis);
}

}  // namespace

void PaintRecordView(TCanvas& canvas, const TMDIChild& window, const TRecordViewOptions& options) {
  const TCanvasStateSaver saved(canvas);
  int curvesLeft = 0;
  if (options.NamesWidth > 0) {
    PaintNames(canvas, window, options);
    curvesLeft = options.NamesWidth + options.Gap;
    if (options.Gap > 0) {
      canvas.SetBrushColor(options.Colors.Grid);
      canvas.FillRect(options.NamesWidth, 0, curvesLeft,
                      std::max(options.NamesHeight, window.CurveAreaHeight()));
    }
  }
  if (!options.Curves) return;
  const TCanvasScope scope(canvas);
  canvas.Translate(curvesLeft, 0);
  PaintCurves(canvas, window, options);
}

}  // namespace tavlon
