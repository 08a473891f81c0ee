// The credits scroller on screen: paints the lines of a TListRollerW with their alignment,
// style and colour, and drives the model with a timer. A click is reported to the owner
// (the About box pauses and resumes the scrolling with it).
#pragma once

#include <QTimer>
#include <QWidget>

#include "support/ListRoller.h"

namespace tavlon::ui {

class ListRollerView : public QWidget, private TListRollerHost {
  Q_OBJECT

 public:
  explicit ListRollerView(QWidget* parent = nullptr);
  ~ListRollerView() override;

  TListRollerW& Roller() { return roller_; }
  bool TimerActive() const { return timer_.isActive(); }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void TimerChanged(bool running, unsigned interval) override;
  void Repaint() override { update(); }
  void ScrollUp(int step) override { scroll(0, -step); }

  TListRollerW roller_;
  QTimer timer_;
};

}  // namespace tavlon::ui
