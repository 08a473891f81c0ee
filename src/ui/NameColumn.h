// The name column of a record window: one owner-drawn row per strip at the strip's height,
// with range selection; its keys scroll the curve area instead of moving the row.
#pragma once

#include <QWidget>

#include "recordwindow/MDIChild.h"

namespace tavlon::ui {

class NameColumn : public QWidget {
  Q_OBJECT

 public:
  explicit NameColumn(QWidget* parent = nullptr);
  void SetModel(TMDIChild* model) {
    model_ = model;
    update();
  }

 signals:
  void ScrollRequested(int dx, int dy);  // pixels, as the keys ask
  void ScrollToRequested(int vertical);  // Home / End
  void SelectionChanged(bool rowOrSecondChanged);
  void PopupRequested(int row, QPoint globalPos);
  // The left button released over a row (the format copy paints onto it), Esc pressed.
  void RowReleased(int row);
  void EscapePressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int RowAt(int y) const;

  TMDIChild* model_ = nullptr;
  int anchor_ = -1;
};

}  // namespace tavlon::ui
