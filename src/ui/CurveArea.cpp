#include "ui/CurveArea.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "recordwindow/RecordView.h"
#include "ui/QtCanvas.h"

namespace tavlon::ui {

CurveArea::CurveArea(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::StyledPanel);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The cursor and the hint follow the markers also without a button pressed.
  viewport()->setMouseTracking(true);
  horizontalScrollBar()->setSingleStep(kHorzScrollStep);
  verticalScrollBar()->setSingleStep(kVertScrollStep);
}

void CurveArea::SetModel(TMDIChild* model) {
  model_ = model;
  if (model_) model_->SetCurveAreaSize(viewport()->width(), viewport()->height());
  SyncScrollBars();
  viewport()->update();
}

void CurveArea::SyncScrollBars() {
  if (!model_ || syncing_) return;
  syncing_ = true;
  QScrollBar* h = horizontalScrollBar();
  h->setPageStep(std::max(1, viewport()->width()));
  h->setRange(0, static_cast<int>(std::min<int64_t>(model_->HorzScrollMax(), INT32_MAX)));
  h->setValue(static_cast<int>(model_->AblakPozicio()));
  QScrollBar* v = verticalScrollBar();
  v->setPageStep(std::max(1, viewport()->height()));
  v->setRange(0, model_->VertScrollMax());
  v->setValue(model_->VertPos());
  syncing_ = false;
  viewport()->update();
}

void CurveArea::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (!model_) {
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    return;
  }
  QtCanvas canvas(painter);
  TRecordViewOptions options;
  const QRect r = event->rect();
  options.ClipLeft = r.left();
  options.ClipTop = r.top();
  options.ClipRight = r.right() + 1;
  options.ClipBottom = r.bottom() + 1;
  PaintRecordView(canvas, *model_, options);
}

void CurveArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (!model_) return;
  model_->SetCurveAreaSize(viewport()->width(), viewport()->height());
  SyncScrollBars();
}

void CurveArea::scrollContentsBy(int, int) {
  if (!model_ || syncing_) return;
  const int oldV = model_->VertPos();
  model_->SetAblakPozicio(horizontalScrollBar()->value());
  model_->SetVertPos(verticalScrollBar()->value());
  viewport()->update();
  if (oldV != model_->VertPos()) emit VerticalPositionChanged();
}

void CurveArea::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (!model_ || !model_->VertScrollVisible()) return;
  verticalScrollBar()->setValue(model_->VertPos() - event->angleDelta().y());
}

void CurveArea::SetFormatCopy(bool on) {
  formatCopy_ = on;
  if (on)
    viewport()->setCursor(Qt::ForbiddenCursor);
  else
    viewport()->unsetCursor();
}

void CurveArea::mousePressEvent(QMouseEvent* event) {
  if (!model_ || event->button() != Qt::LeftButton)
    return QAbstractScrollArea::mousePressEvent(event);
  if (formatCopy_) return;
  model_->SBoxCurveMouseDown(event->position().toPoint().x());
  ShowMarkerCursor();
}

void CurveArea::mouseMoveEvent(QMouseEvent* event) {
  if (!model_) return QAbstractScrollArea::mouseMoveEvent(event);
  // A moved marker repaints through the model's change notice.
  model_->SBoxCurveMouseMove(event->position().toPoint().x());
  ShowMarkerCursor();
}

void CurveArea::mouseReleaseEvent(QMouseEvent* event) {
  if (!model_ || event->button() != Qt::LeftButton)
    return QAbstractScrollArea::mouseReleaseEvent(event);
  model_->SBoxCurveMouseUp(event->position().toPoint().x());
  ShowMarkerCursor();
}

void CurveArea::ShowMarkerCursor() {
  if (formatCopy_) return;
  if (model_->MarkerUnderMouse() || model_->MarkerDragged())
    viewport()->setCursor(Qt::SizeHorCursor);
  else
    viewport()->unsetCursor();
  viewport()->setToolTip(QString::fromStdString(model_->MarkerHint()));
}

}  // namespace tavlon::ui
