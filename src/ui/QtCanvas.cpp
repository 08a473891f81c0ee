/*
 * Implements the core's drawing interface on a QPainter. Colours travel as integers with red in
 * the low byte and blue in the third, and are converted to QColor only at draw time. The canvas
 * keeps its own pen, brush colour, font colour and current point, and applies them to the painter
 * on each call, because text output changes the painter's pen. Save and Restore push the painter's
 * state together with a parallel stack of those colours, so they must be called in pairs. The
 * value-box font, its measure and the print fonts are built here too.
 */
#include "ui/QtCanvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

#include <algorithm>

namespace tavlon::ui {

QColor ToQColor(TCanvasColor c) {
  // Byte 0 is red, byte 1 green and byte 2 blue, so 0x0000FF gives pure red.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TCanvasColor FromQColor(const QColor& c) {
  return static_cast<TCanvasColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QFont ValueLabelFont() {
  // A small font: two rows of boxes fit a strip of 30 px, the least height that shows both.
  QFont font = QGuiApplication::font();
  font.setPixelSize(11);
  return font;
}

TTextMeasureFn ValueLabelMeasure() {
  const QFontMetrics metrics(ValueLabelFont());
  // The metrics are captured by value, so the measure still works after this function returns.
  return [metrics](const std::string& text) {
    return TTextExtent{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
  };
}

QtCanvasFonts PrintFonts() {
  QFont normal(QStringLiteral("Arial"));
  normal.setPointSize(8);
  QFont bold = normal;
  bold.setPointSize(10);
  bold.setBold(true);
  return QtCanvasFonts{normal, bold, normal};
}

namespace {

// Normal and Bold both start from the painter's current font; only the bold flag differs.
QtCanvasFonts FontsOf(const QPainter& painter) {
  QtCanvasFonts fonts{painter.font(), painter.font(), ValueLabelFont()};
  fonts.Bold.setBold(true);
  return fonts;
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter) : QtCanvas(painter, FontsOf(painter)) {}

QtCanvas::QtCanvas(QPainter& painter, const QtCanvasFonts& fonts)
    : painter_(painter), fonts_(fonts) {
  // Gives qpen_ a value before anything is drawn.
  SetPen(TCanvasPen());
}

void QtCanvas::SetFont(TCanvasFont font) {
  switch (font) {
    case TCanvasFont::Bold:
      painter_.setFont(fonts_.Bold);
      break;
    case TCanvasFont::ValueBox:
      painter_.setFont(fonts_.ValueBox);
      break;
    // Normal and any other font kind fall back to the normal font.
    default:
      painter_.setFont(fonts_.Normal);
  }
}

void QtCanvas::Save() {
  painter_.save();
  // Only the colours are stacked here; the current point is not saved.
  saved_.push_back(State{qpen_, pen_, brush_, font_});
}

void QtCanvas::Restore() {
  // An unbalanced Restore does nothing, so the painter's stack is never popped past the canvas's
  // own stack.
  if (saved_.empty()) return;
  painter_.restore();
  const State& s = saved_.back();
  qpen_ = s.qpen;
  pen_ = s.pen;
  brush_ = s.brush;
  font_ = s.font;
  saved_.pop_back();
}

void QtCanvas::Translate(int dx, int dy) {
  painter_.translate(dx, dy);
  // Keeps the current point on the same device pixel: after MoveTo(10,5) and Translate(4,0), x_ is
  // 6 in the new coordinates.
  x_ -= dx;
  y_ -= dy;
}

void QtCanvas::IntersectClip(int left, int top, int right, int bottom) {
  // The first clip replaces; later ones only narrow it. An inverted rectangle has width 0 and
  // clips everything away.
  painter_.setClipRect(QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)),
                       painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtCanvas::SetPen(const TCanvasPen& pen) {
  pen_ = pen;
  qpen_ =
      QPen(ToQColor(pen.Color), pen.Width < 1 ? 1 : pen.Width,
           pen.Style == TPenStyle::Dot ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  // A cosmetic 1 px pen draws exactly the pixels of the integer line.
  if (pen.Width <= 1) qpen_.setWidth(0);
}

void QtCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void QtCanvas::LineTo(int x, int y) {
  // Qt's aliased lines already leave out their end point, as the canvas wants.
  if (x != x_ || y != y_) {
    // The pen is set again on every line because TextOut leaves the painter's pen in the font
    // colour.
    painter_.setPen(qpen_);
    painter_.drawLine(x_, y_, x, y);
  }
  x_ = x;
  y_ = y;
}

void QtCanvas::FillRect(int left, int top, int right, int bottom) {
  // Empty or inverted rectangles draw nothing.
  if (right <= left || bottom <= top) return;
  painter_.fillRect(left, top, right - left, bottom - top, ToQColor(brush_));
}

void QtCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  painter_.fillRect(left, top, right - left, bottom - top, ToQColor(brush_));
  painter_.setPen(qpen_);
  // Without NoBrush a brush left on the painter would fill the outline again.
  painter_.setBrush(Qt::NoBrush);
  // The outline is drawn one pixel smaller so that, with a 1 px pen, it stays inside the exclusive
  // right and bottom: Rectangle(0,0,10,10) outlines pixels 0 to 9.
  painter_.drawRect(left, top, right - left - 1, bottom - top - 1);
}

void QtCanvas::TextOut(int x, int y, const std::string& text) {
  const QString s = QString::fromStdString(text);
  const QFontMetrics fm = painter_.fontMetrics();
  // The text box is filled with the brush colour first, so text is opaque. y is the top of the box
  // and the baseline lies at y plus the ascent.
  painter_.fillRect(x, y, fm.horizontalAdvance(s), fm.height(), ToQColor(brush_));
  painter_.setPen(ToQColor(font_));
  painter_.drawText(x, y + fm.ascent(), s);
}

void QtCanvas::TextOutClipped(int left, int top, int right, int bottom, int x, int y,
                              const std::string& text) {
  if (right <= left || bottom <= top) return;
  // The narrower clip holds only for this one text.
  painter_.save();
  painter_.setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
  TextOut(x, y, text);
  painter_.restore();
}

void QtCanvas::TextRect(int left, int top, int right, int bottom, const std::string& text) {
  painter_.setPen(ToQColor(font_));
  // There is no background fill here, and the text may spill out of the rectangle.
  painter_.drawText(QRect(left, top, right - left, bottom - top),
                    Qt::AlignCenter | Qt::TextDontClip, QString::fromStdString(text));
}

int QtCanvas::TextWidth(const std::string& text) {
  return painter_.fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

int QtCanvas::TextHeight(const std::string& text) {
  (void)text;
  // Gives the line height of the current font, whatever the text.
  return painter_.fontMetrics().height();
}

}  // namespace tavlon::ui
