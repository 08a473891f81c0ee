// The curve area of a record window: one scrollable viewport that paints the visible part of
// every visible strip, the markers with their value boxes and the time axis (no widget per
// strip or box: a strip can be millions of pixels wide). Its scroll bars drive the model's view
// position; the mouse goes to the model's marker gestures.
#pragma once

#include <QAbstractScrollArea>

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

 signals:
  void VerticalPositionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TMDIChild* model_ = nullptr;
  bool syncing_ = false;
  bool formatCopy_ = false;

  // The resize cursor and the read-out hint while a marker is under the mouse.
  void ShowMarkerCursor();
};

}  // namespace tavlon::ui
