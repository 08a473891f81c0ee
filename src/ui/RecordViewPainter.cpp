#include "ui/RecordViewPainter.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

#include "recordwindow/NameCell.h"
#include "recordwindow/XTengely.h"
#include "ui/QtCanvas.h"

namespace tavlon::ui {

QFont ValueLabelFont() {
  // A small font: two rows of boxes fit a strip of 30 px, the least height that shows both.
  QFont font = QGuiApplication::font();
  font.setPixelSize(11);
  return font;
}

TTextMeasureFn ValueLabelMeasure() {
  const QFontMetrics metrics(ValueLabelFont());
  return [metrics](const std::string& text) {
    return TTextExtent{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
  };
}

void PaintCurveArea(QPainter& painter, const TMDIChild& window, const QRect& clip,
                    const RecordViewColors& colors) {
  painter.fillRect(clip, ToQColor(window.Settings().DefBackColor));
  QtCanvas canvas(painter);
  const int top = window.VertPos();
  const int height = window.CurveAreaHeight();
  const auto& graphs = window.ZirGraphs();
  for (size_t i = 0; i < graphs.size(); ++i) {
    const TZirGraph& g = *graphs[i];
    if (!g.Lathato() || g.Height <= 0) continue;
    const int y = g.Top - top;
    if (y + g.Height <= clip.top() || y >= std::min(height, clip.bottom() + 1)) continue;
    painter.save();
    painter.translate(0, y);
    painter.setClipRect(QRect(clip.left(), 0, clip.width(), g.Height)
                            .intersected(QRect(0, -y, window.CurveAreaWidth(), height)));
    canvas.SetPen(TCanvasPen());
    canvas.SetBrushColor(window.Settings().DefBackColor);
    g.DrawGraph(canvas, window.StripPaintParams(static_cast<int>(i)));
    painter.restore();
  }
  // The markers and their boxes lie over the strips.
  painter.save();
  painter.setClipRect(QRect(0, 0, window.CurveAreaWidth(), height).intersected(clip));
  painter.setFont(ValueLabelFont());
  window.PaintMarkers(canvas);
  painter.restore();
  // The axis lies over the strips and the markers at the bottom of the visible area.
  painter.save();
  const int axisTop = window.XTengelyTop();
  painter.translate(0, axisTop);
  painter.setClipRect(QRect(0, 0, window.CurveAreaWidth(), kXTengelyHeight));
  TXTengelyParams axis;
  // Labels that stand across the view's edges are drawn in part, as on a full-width axis: the
  // axis is laid out a little wider than the view (never past its own ends) and clipped.
  constexpr int64_t kMargin = 60;
  const int64_t before = std::min(kMargin, window.AblakPozicio());
  const int64_t after = std::clamp<int64_t>(
      window.StripWidth() - window.AblakPozicio() - window.CurveAreaWidth(), 0, kMargin);
  axis.LPos = static_cast<int>(-before);
  axis.RPos = static_cast<int>(window.CurveAreaWidth() + after);
  axis.TPos = 0;
  axis.BPos = kXTengelyHeight;
  axis.XRes = window.XFelb();
  axis.MinIdo = window.PozToIdo(-before);
  axis.WindowXFelb = window.XFelb();
  axis.MinRelIdo = window.MinRelIdo();
  axis.MaxRelIdo = window.MaxRelIdo();
  axis.FillColor = colors.Grid;
  axis.FontColor = colors.AxisText;
  XTengelyDraw(canvas, axis);
  painter.restore();
}

void PaintNameColumn(QPainter& painter, const TMDIChild& window, int width, int height,
                     const RecordViewColors& colors) {
  painter.fillRect(0, 0, width, height, ToQColor(colors.Grid));
  if (!window.NevLathato()) return;
  QtCanvas canvas(painter);
  const auto& graphs = window.ZirGraphs();
  for (size_t i = 0; i < graphs.size(); ++i) {
    const TZirGraph& g = *graphs[i];
    const int y = g.Top - window.VertPos();
    if (g.Height <= 0 || y + g.Height <= 0 || y >= height) continue;
    TNameCellParams cell;
    cell.Left = 0;
    cell.Top = y;
    cell.Right = width;
    cell.Bottom = y + g.Height;
    cell.NevLathato = window.NevLathato();
    const int row = static_cast<int>(i);
    cell.Selected = row >= window.FirstSel() && row <= window.LastSel();
    cell.SecondSelected = row == window.Kiv2Ix();
    cell.LastVisible = row == window.UtolsoLathGraphIx();
    cell.GridColor = colors.Grid;
    cell.HighlightColor = colors.Highlight;
    DrawGridNameDrawCell(canvas, g, cell);
  }
}

}  // namespace tavlon::ui
