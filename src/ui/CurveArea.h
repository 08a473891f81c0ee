// The curve area of a record window: one scrollable viewport that paints the visible part of
// every visible strip and the time axis (no widget per strip: a strip can be millions of
// pixels wide). Its scroll bars drive the model's view position.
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

 signals:
  void VerticalPositionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TMDIChild* model_ = nullptr;
  bool syncing_ = false;
};

}  // namespace tavlon::ui
