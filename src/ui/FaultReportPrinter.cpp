#include "ui/FaultReportPrinter.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>

#include <cmath>

namespace tavlon::ui {

namespace {

// The picture's fonts on paper: no ligatures, and the unhinted widths a scaled painter draws,
// so that a value box measured with them holds its text.
QFont PaperFont(QFont font) {
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// The strips' picture is drawn for screen pixels and scaled onto the page; its fonts are sized
// in those pixels so that they scale with it.
QtCanvasFonts PictureFonts() {
  QFont normal = QGuiApplication::font();
  normal.setPixelSize(12);
  QFont bold = normal;
  bold.setBold(true);
  return QtCanvasFonts{PaperFont(normal), PaperFont(bold), PaperFont(ValueLabelFont())};
}

}  // namespace

QtCanvasFonts ReportFonts() {
  QFont normal(QStringLiteral("Arial"));
  normal.setPointSizeF(9);
  // Without ligatures: "fi" stays two letters in the text layer, so a search finds "file".
  normal.setStyleStrategy(QFont::PreferNoShaping);
  QFont bold = normal;
  bold.setPointSizeF(11);
  bold.setBold(true);
  QFont small = normal;
  small.setPointSizeF(7.5);
  return QtCanvasFonts{normal, bold, small};
}

QtReportPrinter::QtReportPrinter(QPrinter& printer, QPainter& painter, TPaperSize paper)
    : printer_(printer), painter_(painter), canvas_(painter, ReportFonts()) {
  printer_.setPageSize(QPageSize(paper == TPaperSize::Letter ? QPageSize::Letter : QPageSize::A4));
  printer_.setPageOrientation(QPageLayout::Portrait);
  printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  const QRect area = printer_.pageLayout().paintRectPixels(printer_.resolution());
  portraitWidth_ = area.width();
  portraitHeight_ = area.height();
}

QtReportPrinter::~QtReportPrinter() {
  End();
}

bool QtReportPrinter::NewPage(bool landscape) {
  // A new layout applies to the page begun after it.
  printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!started_) {
    started_ = true;
    if (!painter_.begin(&printer_)) return false;
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    return true;
  }
  return printer_.newPage();
}

void QtReportPrinter::DrawPicture(int left, int top, int right, int bottom, int width, int height,
                                  const std::function<void(TCanvas&)>& draw) {
  if (width <= 0 || height <= 0 || right <= left || bottom <= top) return;
  painter_.save();
  painter_.setClipRect(QRect(left, top, right - left, bottom - top));
  painter_.translate(left, top);
  painter_.scale(static_cast<double>(right - left) / width,
                 static_cast<double>(bottom - top) / height);
  {
    QtCanvas canvas(painter_, PictureFonts());
    canvas.SetFont(TCanvasFont::Normal);
    draw(canvas);
  }
  painter_.restore();
}

TTextMeasureFn QtReportPrinter::PictureTextMeasure() {
  const QFontMetricsF metrics(PaperFont(ValueLabelFont()));
  return [metrics](const std::string& text) {
    return TTextExtent{
        static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromStdString(text)))),
        static_cast<int>(std::ceil(metrics.height()))};
  };
}

bool QtReportPrinter::End() {
  // Ending twice (the destructor after the caller) changes nothing.
  if (painter_.isActive()) return painter_.end();
  return started_;
}

}  // namespace tavlon::ui
