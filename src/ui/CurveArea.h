// The curve area of a record window: one scrollable viewport that paints the visible part of
// every visible strip, the markers with their value boxes and the time axis (no widget per
// strip or box: a strip can be millions of pixels wide). Its scroll bars drive the model's view
// position; the mouse goes to the model's marker gestures.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRubberBand>
#include <QTimer>

#include "recordwindow/MDIChild.h"

namespace tavlon::ui {

class CurveArea : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CurveArea(QWidget* parent = nullptr);

  void SetModel(TMDIChild* model);
  // Brings the scroll bars in line with the model after it changed.
  void SyncScrollBars();
  // While a curve format is being copied a left click here does nothing, under the
  // not-allowed cursor.
  void SetFormatCopy(bool on);

  // The curve being dragged (from this or another record window), if any.
  struct DragSource {
    QPointer<CurveArea> Area;
    TZirGraph* Strip = nullptr;
    int CurveIx = -1;
  };
  static const DragSource& Dragged() { return dragged_; }
  // The strip under a point of the view, null for none.
  TZirGraph* StripAt(QPoint viewPos) const;
  // Scrolls up or down every 100 ms while a curve is dragged near an edge (or over the
  // toolbar); stops when told.
  void StartDragScroll(bool up);
  void StopDragScroll();

  // The status-line read-out again for where the mouse stands now (after the view moved).
  void RefreshReadout();

 signals:
  void VerticalPositionChanged();
  // A dragged curve was dropped on a strip that takes it: the drop menu opens at globalPos.
  void CurveDropped(TZirGraph* target, QPoint globalPos);
  // The right button on the time axis (the window parameters open).
  void TimeAxisRightClicked();
  // The right button on a strip: its menu for that row at globalPos.
  void StripMenuRequested(int row, QPoint globalPos);
  // The mouse over the curves: the time under it and, over an analog strip, its top curve's
  // value there ("" elsewhere); left: the mouse left the area.
  void MouseReadout(double ms, const QString& value);
  void MouseLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void EmitReadout(QPoint pos);
  TMDIChild* model_ = nullptr;
  bool syncing_ = false;
  bool formatCopy_ = false;
  QTimer dragScroll_;
  bool dragScrollUp_ = false;
  static DragSource dragged_;
  // A rubber band dragged along the time axis: the span it covers is zoomed to.
  QRubberBand* band_ = nullptr;
  int bandStart_ = -1;

  // Picks up the curve under the point and drags it; false when there is none.
  bool StartCurveDrag(QPoint viewPos);
  QPixmap DragImage(const TZirGraph& strip, int curveIx) const;

  // The resize cursor and the read-out hint while a marker is under the mouse at pos, the
  // pointing finger over a curve that can be picked up.
  void ShowMarkerCursor(QPoint pos);
};

}  // namespace tavlon::ui
