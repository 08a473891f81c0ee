/*
 * Draws and handles input for a column of rows that mirror the strips of a TMDIChild model. It
 * paints through the shared record-view painter with curves switched off. Mouse presses turn a y
 * coordinate into a row using each strip's top and height, change the model's selection and emit
 * signals. Keys and the wheel never move a row: they emit scroll requests or resize the selected
 * strips. Nothing is drawn or handled until SetModel supplies a model.
 */
#include "ui/NameColumn.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "recordwindow/RecordView.h"
#include "ui/QtCanvas.h"

namespace tavlon::ui {

NameColumn::NameColumn(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent covers the whole widget in both of its branches, so Qt can skip erasing the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumWidth(0);
}

// Adds the vertical scroll position to turn a widget y into a document y, then returns the first
// strip whose range [Top, Top + Height) holds it. Strips of zero height never match. For example,
// with VertPos 100 and y 20 the document y is 120, which falls in a strip with Top 110 and Height
// 30.
int NameColumn::RowAt(int y) const {
  if (!model_) return -1;
  const int abs = y + model_->VertPos();
  const auto& graphs = model_->ZirGraphs();
  for (size_t i = 0; i < graphs.size(); ++i)
    if (graphs[i]->Height > 0 && abs >= graphs[i]->Top && abs < graphs[i]->Top + graphs[i]->Height)
      return static_cast<int>(i);
  return -1;
}

void NameColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!model_) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  QtCanvas canvas(painter);
  TRecordViewOptions options;
  // The painter is given the widget's own size as the names area, so it lays out only this column.
  options.NamesWidth = width();
  options.NamesHeight = height();
  options.Curves = false;
  PaintRecordView(canvas, *model_, options);
}

void NameColumn::mousePressEvent(QMouseEvent* event) {
  if (!model_) return;
  const int row = RowAt(event->position().toPoint().y());
  if (event->button() == Qt::RightButton) {
    // The menu acts on the strip clicked: it becomes the selection unless it is part of it.
    if (row >= 0 && (row < model_->FirstSel() || row > model_->LastSel())) {
      // The anchor moves here, so a later Shift-click extends the selection from this row.
      anchor_ = row;
      model_->SetSelection(row, row, row);
      emit SelectionChanged(false);
      update();
    }
    // row is -1 when the click lands below the last strip; the popup is still requested with that
    // row.
    model_->SetNamePopupRow(row);
    emit PopupRequested(row, event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton || row < 0) return;
  // Shift extends from the anchor only once an earlier click has set it; without an anchor the
  // click starts a new one-row selection.
  if ((event->modifiers() & Qt::ShiftModifier) && anchor_ >= 0) {
    model_->SetSelection(anchor_, row, row);
  } else {
    anchor_ = row;
    model_->SetSelection(row, row, row);
  }
  emit SelectionChanged(model_->NameColumnClicked());
  update();
}

void NameColumn::mouseReleaseEvent(QMouseEvent* event) {
  // Other buttons, or no model, go to the base handler.
  if (!model_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const int row = RowAt(event->position().toPoint().y());
  if (row >= 0) emit RowReleased(row);
}

void NameColumn::keyPressEvent(QKeyEvent* event) {
  if (!model_) return QWidget::keyPressEvent(event);
  if (event->key() == Qt::Key_Escape) {
    emit EscapePressed();
    event->accept();
    return;
  }
  // One page step is the height of the curve area.
  const int page = model_->CurveAreaHeight();
  switch (event->key()) {
    case Qt::Key_Up:
      emit ScrollRequested(0, -kVertScrollStep);
      break;
    case Qt::Key_Down:
      emit ScrollRequested(0, kVertScrollStep);
      break;
    case Qt::Key_PageUp:
      emit ScrollRequested(0, -page);
      break;
    case Qt::Key_PageDown:
      emit ScrollRequested(0, page);
      break;
    case Qt::Key_Home:
      emit ScrollToRequested(0);
      break;
    case Qt::Key_End:
      emit ScrollToRequested(model_->VertScrollMax());
      break;
    case Qt::Key_Left:
      emit ScrollRequested(-kHorzScrollStep, 0);
      break;
    case Qt::Key_Right:
      emit ScrollRequested(kHorzScrollStep, 0);
      break;
    default:
      // Keys not handled here go to the base class, which passes them on to the parent.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void NameColumn::wheelEvent(QWheelEvent* event) {
  // The wheel is always accepted, so it never reaches the parent, even though a plain wheel does
  // nothing here.
  event->accept();
  // Ctrl: the selected strips taller or lower.
  if (model_ && (event->modifiers() & Qt::ControlModifier) && event->angleDelta().y() != 0 &&
      model_->ChangeStripHeight(event->angleDelta().y() > 0))
    update();
}

}  // namespace tavlon::ui
