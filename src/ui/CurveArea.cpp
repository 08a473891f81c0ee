/*
 * Draws one record window's strips, markers and time axis into a single scrollable viewport, and
 * turns mouse, wheel and drag-and-drop input into calls on a TMDIChild model. The model's view
 * position and the scroll bars are kept equal in both directions: SyncScrollBars writes model to
 * bars, and scrollContentsBy writes bars to model. The syncing_ flag stops the two from feeding
 * each other. Curve drags pass between windows through the static dragged_, which every instance
 * reads in its drop handlers. Until SetModel gives a non-null model, nearly every handler returns
 * at once.
 */
#include "ui/CurveArea.h"

#include "curves/CurveText.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "recordwindow/RecordView.h"
#include "ui/QtCanvas.h"

namespace tavlon::ui {

namespace {

// What a drag carries between record windows: the curve itself is in CurveArea::Dragged().
const QString kCurveMime = QStringLiteral("application/x-tavlon-curve");

}  // namespace

// Shared by all curve areas. StartCurveDrag fills it only while its QDrag runs and clears it
// afterwards, so a drop in any window can find the dragged strip and curve here.
CurveArea::DragSource CurveArea::dragged_;

CurveArea::CurveArea(QWidget* parent) : QAbstractScrollArea(parent) {
  viewport()->setAcceptDrops(true);
  dragScroll_.setInterval(100);
  // Each tick moves the vertical bar one kVertScrollStep towards dragScrollUp_'s direction and
  // stops at 0 or VertScrollMax. Setting the bar's value reaches the model through
  // scrollContentsBy.
  connect(&dragScroll_, &QTimer::timeout, this, [this] {
    if (!model_ || !model_->VertScrollVisible()) return;
    const int pos = model_->VertPos();
    if (dragScrollUp_ ? pos > 0 : pos < model_->VertScrollMax())
      verticalScrollBar()->setValue(pos + (dragScrollUp_ ? -kVertScrollStep : kVertScrollStep));
  });
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::StyledPanel);
  // Qt does not erase the viewport before paintEvent, so paintEvent has to paint the whole exposed
  // rectangle itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The cursor and the hint follow the markers also without a button pressed.
  viewport()->setMouseTracking(true);
  horizontalScrollBar()->setSingleStep(kHorzScrollStep);
  verticalScrollBar()->setSingleStep(kVertScrollStep);
}

// A null model is accepted and paints as plain background. The model gets the viewport size before
// SyncScrollBars reads its ranges and positions.
void CurveArea::SetModel(TMDIChild* model) {
  model_ = model;
  if (model_) model_->SetCurveAreaSize(viewport()->width(), viewport()->height());
  SyncScrollBars();
  viewport()->update();
}

// setRange and setValue call back into scrollContentsBy, which returns early while syncing_ is
// set, so a bar being rebuilt is never written back to the model. The horizontal maximum is 64-bit
// in the model and is clamped to the bar's int: a maximum of 5,000,000,000 becomes 2,147,483,647.
// Page steps stay at least 1 for a zero-sized viewport.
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
  // QRect's right() and bottom() are inclusive and the clip bounds are exclusive: a rectangle at x
  // 10, 20 wide, has right() 29 and gives ClipRight 30.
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

// The offsets are ignored. Both absolute bar values are copied into the model. The signal fires
// only when the model's vertical position, read back after SetVertPos, really differs from before.
void CurveArea::scrollContentsBy(int, int) {
  if (!model_ || syncing_) return;
  const int oldV = model_->VertPos();
  model_->SetAblakPozicio(horizontalScrollBar()->value());
  model_->SetVertPos(verticalScrollBar()->value());
  viewport()->update();
  if (oldV != model_->VertPos()) emit VerticalPositionChanged();
}

void CurveArea::wheelEvent(QWheelEvent* event) {
  // The event is always accepted, so the wheel never also scrolls a parent widget.
  event->accept();
  if (!model_) return;
  const QPoint delta = event->angleDelta();
  const int x = static_cast<int>(event->position().x());
  // Ctrl: zoom around the time under the mouse.
  if (event->modifiers() & Qt::ControlModifier) {
    if (delta.y() != 0) model_->ZoomAround(delta.y() > 0, x);
    return;
  }
  // Shift or a sideways wheel: pan along the time axis, a tenth of the view a notch.
  const int along = delta.x() != 0                             ? delta.x()
                    : (event->modifiers() & Qt::ShiftModifier) ? delta.y()
                                                               : 0;
  // Panning moves the view by at least 40 px per notch of 120: an 800 px view gives a step of 80,
  // so one notch with along 120 lowers the position by 80. A 300 px view uses 40.
  if (along != 0) {
    const int64_t step = std::max(40, viewport()->width() / 10);
    model_->SetAblakPozicio(model_->AblakPozicio() - along * step / 120);
    return;
  }
  if (!model_->VertScrollVisible()) return;
  // Plain vertical wheel movement scrolls by the raw delta in pixels, through the bar, so the
  // usual scrollContentsBy path updates the model.
  verticalScrollBar()->setValue(model_->VertPos() - delta.y());
}

void CurveArea::SetFormatCopy(bool on) {
  formatCopy_ = on;
  if (on)
    viewport()->setCursor(Qt::ForbiddenCursor);
  else
    viewport()->unsetCursor();
}

// The right button is handled first and never reaches the base class once a model is set. For the
// left button the order is: format copy swallows the press, then a band on the time axis, then a
// marker, then a curve drag, and last the marker press itself.
void CurveArea::mousePressEvent(QMouseEvent* event) {
  if (model_ && event->button() == Qt::RightButton) {
    const QPoint pos = event->position().toPoint();
    if (pos.y() >= model_->XTengelyTop()) {
      emit TimeAxisRightClicked();
    } else if (TZirGraph* strip = StripAt(pos)) {
      emit StripMenuRequested(model_->Layout().IndexOfGraph(strip),
                              event->globalPosition().toPoint());
    }
    return;
  }
  if (!model_ || event->button() != Qt::LeftButton)
    return QAbstractScrollArea::mousePressEvent(event);
  if (formatCopy_) return;
  // On the time axis: a rubber band for the span to zoom to.
  if (event->position().y() >= model_->XTengelyTop() &&
      !model_->MarkerKeres(event->position().toPoint().x())) {
    bandStart_ = event->position().toPoint().x();
    // The band is created once, as a child of the viewport, and then reused.
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    band_->setGeometry(QRect(bandStart_, 0, 1, viewport()->height()));
    band_->show();
    return;
  }
  const QPoint pos = event->position().toPoint();
  // A marker comes first; otherwise a curve under the mouse is picked up.
  if (!model_->MarkerKeres(pos.x()) && StartCurveDrag(pos)) return;
  model_->SBoxCurveMouseDown(pos.x());
  ShowMarkerCursor(pos);
}

// View y is turned into content y by adding the vertical position. Strips with zero height are
// skipped. The first strip in ZirGraphs order that contains y is returned.
TZirGraph* CurveArea::StripAt(QPoint viewPos) const {
  if (!model_) return nullptr;
  const int y = viewPos.y() + model_->VertPos();
  if (viewPos.y() >= model_->XTengelyTop()) return nullptr;  // the time axis lies over them
  for (const auto& g : model_->ZirGraphs())
    if (g->Height > 0 && y >= g->Top && y < g->Top + g->Height) return g.get();
  return nullptr;
}

bool CurveArea::StartCurveDrag(QPoint viewPos) {
  TZirGraph* strip = StripAt(viewPos);
  if (!strip) return false;
  // The position is turned into content coordinates: x adds the horizontal offset, and y is
  // measured from the strip's top.
  const int x = static_cast<int>(viewPos.x() + model_->AblakPozicio());
  const int y = viewPos.y() + model_->VertPos() - strip->Top;
  const int ix = model_->DraggedCurveIx(*strip, x, y);
  if (ix < 0) return false;
  // This must be set before exec, because dragEnterEvent and dropEvent in any window check
  // dragged_.Strip. The MIME data is empty and only marks the format.
  dragged_ = {this, strip, ix};
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kCurveMime, QByteArray());
  drag->setMimeData(mime);
  const QPixmap image = DragImage(*strip, ix);
  drag->setPixmap(image);
  // The hot spot lies left of the pixmap, so the image appears 12 px to the right of the pointer
  // and is centred vertically on it.
  drag->setHotSpot(QPoint(-12, image.height() / 2));
  drag->setDragCursor(QCursor(Qt::ClosedHandCursor).pixmap(), Qt::MoveAction);
  // exec blocks until the drop or cancel. Only after that are the drag scroll, the shared source
  // and the cursor reset.
  drag->exec(Qt::MoveAction);
  StopDragScroll();
  dragged_ = {};
  viewport()->unsetCursor();
  return true;
}

QPixmap CurveArea::DragImage(const TZirGraph& strip, int curveIx) const {
  // The first 150 px of the curve at the window's resolution in a dotted frame open at the
  // right.
  const int w = 150, h = std::max(strip.Height, 15);
  QPixmap pixmap(w, h);
  pixmap.fill(QColor(255, 255, 255, 200));
  QPainter painter(&pixmap);
  QPen frame(Qt::black, 1, Qt::DotLine);
  painter.setPen(frame);
  painter.drawLine(w, 0, 0, 0);
  painter.drawLine(0, 0, 0, h - 1);
  painter.drawLine(0, h - 1, w, h - 1);
  const TZirCurve& c = *strip.ZirCurve(curveIx);
  if (c.PointCount() > 0) {
    QtCanvas canvas(painter);
    TGraphPaintParams p;
    p.L = 0;
    p.T = 0;
    p.R = w;
    p.B = h;
    p.XRes = model_->XFelb();
    // The drawing starts at the curve's first point, whatever part of the curve the window is
    // showing.
    p.MinIdo = c.X(0);
    p.VisibleGrid = false;
    strip.DrawCurve(curveIx, canvas, p);
  }
  return pixmap;
}

// A running timer is not restarted, so repeated drag moves do not push back the next tick, while
// the direction can still change between ticks.
void CurveArea::StartDragScroll(bool up) {
  if (!model_ || !model_->VertScrollVisible()) return;
  dragScrollUp_ = up;
  if (!dragScroll_.isActive()) dragScroll_.start();
}

void CurveArea::StopDragScroll() {
  dragScroll_.stop();
}

void CurveArea::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags in this program's curve format are accepted, and only while a source curve is
  // recorded.
  if (event->mimeData()->hasFormat(kCurveMime) && dragged_.Strip) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void CurveArea::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint pos = event->position().toPoint();
  // Near the top, or over the time axis, the strips scroll.
  if (pos.y() < kVertScrollStep)
    StartDragScroll(true);
  else if (model_ && pos.y() >= model_->XTengelyTop())
    StartDragScroll(false);
  else
    StopDragScroll();
  TZirGraph* target = StripAt(pos);
  // The target may be null, for example over the time axis, and DropAccepted gets it as it is.
  if (TMDIChild::DropAccepted(target, dragged_.Strip))
    event->acceptProposedAction();
  else
    event->ignore();
}

void CurveArea::dragLeaveEvent(QDragLeaveEvent* event) {
  StopDragScroll();
  QAbstractScrollArea::dragLeaveEvent(event);
}

void CurveArea::dropEvent(QDropEvent* event) {
  StopDragScroll();
  TZirGraph* target = StripAt(event->position().toPoint());
  if (!target || !dragged_.Strip) return event->ignore();
  event->acceptProposedAction();
  // The drop only reports the target and the global point. Whatever happens to the curve is left
  // to the signal's receiver.
  emit CurveDropped(target, viewport()->mapToGlobal(event->position().toPoint()));
}

void CurveArea::EmitReadout(QPoint pos) {
  // The read-out under the mouse: the time, and the top curve's value (a digital one as 0/1).
  const double ms = model_->PozToIdo(pos.x());
  QString value;
  if (const TZirGraph* strip = StripAt(pos); strip && strip->CurveCount() > 0) {
    const TZirCurve& c = *strip->ZirCurve(0);
    if (strip->IsAnalog()) {
      const TCurveValueAt v = c.ValueAtTime(ms);
      if (v.Kind == TCurveValueAt::Valid)
        value = QString::fromStdString(c.Name() + " = " + MeasuredText(v.Value, c.Units()));
    } else if (c.PointCount() > 0 && c.IdopontInCurve(ms)) {
      // A digital channel holds its state from each change on.
      int k = 0;
      const bool exact = c.Kereses(ms, k);
      const int at = exact ? k : k - 1;
      if (at >= 0) value = QString::fromStdString(c.Name() + " = " + (c.Y(at) != 0 ? "1" : "0"));
    }
  }
  emit MouseReadout(ms, value);
}

// This is skipped while a rubber band is being dragged, and when the pointer is outside the
// viewport.
void CurveArea::RefreshReadout() {
  // After a zoom, scroll or pan the mouse stands over another time: the read-out follows
  // without waiting for it to move.
  if (!model_ || !underMouse()) return;
  const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
  if (viewport()->rect().contains(pos) && bandStart_ < 0) EmitReadout(pos);
}

void CurveArea::mouseMoveEvent(QMouseEvent* event) {
  if (!model_) return QAbstractScrollArea::mouseMoveEvent(event);
  const QPoint pos = event->position().toPoint();
  // While a band is dragged, only its rectangle follows the pointer, across the full height. The
  // read-out and the markers wait until release.
  if (bandStart_ >= 0) {
    band_->setGeometry(QRect(QPoint(std::min(bandStart_, pos.x()), 0),
                             QPoint(std::max(bandStart_, pos.x()), viewport()->height())));
    return;
  }
  EmitReadout(pos);
  // A moved marker repaints through the model's change notice.
  model_->SBoxCurveMouseMove(event->position().toPoint().x());
  ShowMarkerCursor(event->position().toPoint());
}

void CurveArea::leaveEvent(QEvent* event) {
  emit MouseLeft();
  QAbstractScrollArea::leaveEvent(event);
}

void CurveArea::mouseReleaseEvent(QMouseEvent* event) {
  if (!model_ || event->button() != Qt::LeftButton)
    return QAbstractScrollArea::mouseReleaseEvent(event);
  // bandStart_ is reset before the zoom, so RefreshReadout works again afterwards. A drag from 100
  // to 102 px stays under the 4 px threshold and does nothing. A drag from 100 to 180 zooms to the
  // times at those two x positions, passed in drag order.
  if (bandStart_ >= 0) {
    const int from = bandStart_, to = event->position().toPoint().x();
    bandStart_ = -1;
    band_->hide();
    // A click without a drag zooms nowhere.
    if (std::abs(to - from) >= 4) model_->ZoomToSpan(model_->PozToIdo(from), model_->PozToIdo(to));
    return;
  }
  model_->SBoxCurveMouseUp(event->position().toPoint().x());
  ShowMarkerCursor(event->position().toPoint());
}

void CurveArea::ShowMarkerCursor(QPoint pos) {
  if (formatCopy_) return;
  // A curve that can be picked up shows the pointing finger.
  if (!model_->MarkerUnderMouse() && !model_->MarkerDragged()) {
    if (TZirGraph* strip = StripAt(pos)) {
      const int x = static_cast<int>(pos.x() + model_->AblakPozicio());
      if (model_->DraggedCurveIx(*strip, x, pos.y() + model_->VertPos() - strip->Top) >= 0) {
        viewport()->setCursor(Qt::PointingHandCursor);
        viewport()->setToolTip(QString());
        return;
      }
    }
  }
  if (model_->MarkerUnderMouse() || model_->MarkerDragged())
    viewport()->setCursor(Qt::SizeHorCursor);
  else
    viewport()->unsetCursor();
  viewport()->setToolTip(QString::fromStdString(model_->MarkerHint()));
}

}  // namespace tavlon::ui
