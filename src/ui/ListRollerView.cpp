/*
 * Paints a scrolling list of formatted lines and gives the roller model its clock. The model calls
 * back through the host interface to start or stop the timer, to repaint, or to scroll the widget
 * contents. The timer's ticks drive the model in turn. Left clicks are passed on as a signal.
 */
#include "ui/ListRollerView.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/QtCanvas.h"

namespace tavlon::ui {

ListRollerView::ListRollerView(QWidget* parent) : QWidget(parent), roller_(this) {
  // Opaque: the paint fills every pixel, so the scrolled content needs no background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(30, 30);
  // Each timeout advances the model one step, and the model answers through ScrollUp or Repaint.
  connect(&timer_, &QTimer::timeout, this, [this] { roller_.Tick(); });
}

ListRollerView::~ListRollerView() {
  // The host is cleared first, so the roller no longer points at this view while the view's
  // members are torn down.
  roller_.SetHost(nullptr);
}

// The model sets the interval and the running state together; QTimer takes the interval as an int.
void ListRollerView::TimerChanged(bool running, unsigned interval) {
  timer_.setInterval(static_cast<int>(interval));
  if (running)
    timer_.start();
  else
    timer_.stop();
}

void ListRollerView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  const QFont base = font();
  // The text height of "W" is the font's full line height, as for any other text.
  const int lineHeight = roller_.LineHeight(QFontMetrics(base).height());
  // Only slots whose row meets the dirty rectangle are drawn, so a scroll repaints just the strip
  // it uncovered.
  for (const TRollerSlot& slot : roller_.Slots(height(), lineHeight)) {
    const QRect r(0, slot.Top, width(), lineHeight);
    if (!r.intersects(event->rect())) continue;
    const TRollerLine line = roller_.LineFormat(slot.Line);
    QFont f = base;
    // The toggles flip the widget font's style rather than set it, so a line marked bold comes out
    // plain when the widget's own font is already bold.
    if (line.ToggleBold) f.setBold(!base.bold());
    if (line.ToggleItalic) f.setItalic(!base.italic());
    if (line.ToggleUnderline) f.setUnderline(!base.underline());
    if (line.ToggleStrikeOut) f.setStrikeOut(!base.strikeOut());
    painter.setFont(f);
    // A line without a colour of its own uses the palette's text colour.
    painter.setPen(line.Color ? ToQColor(static_cast<TCanvasColor>(*line.Color))
                              : palette().color(QPalette::Text));
    int align = Qt::AlignLeft;
    if (line.Align == TRollerAlign::Center) align = Qt::AlignHCenter;
    if (line.Align == TRollerAlign::Right) align = Qt::AlignRight;
    painter.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                     QString::fromStdString(line.Text));
  }
}

void ListRollerView::mousePressEvent(QMouseEvent* event) {
  // Only the left button is reported, and the base handler still runs for every press.
  if (event->button() == Qt::LeftButton) emit Clicked();
  QWidget::mousePressEvent(event);
}

}  // namespace tavlon::ui
