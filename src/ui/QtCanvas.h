// The drawing surface of the core's strips, axis and name cells on a QPainter: the screen,
// images and printer pages all draw through it.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>

#include <vector>

#include "recordwindow/Canvas.h"
#include "recordwindow/Marker.h"

namespace tavlon::ui {

QColor ToQColor(TCanvasColor c);
TCanvasColor FromQColor(const QColor& c);

// The font of the markers' value boxes, and its text measure for the window's boxes: the
// window and `tavlon-cli render` size and paint the boxes with the same font.
QFont ValueLabelFont();
TTextMeasureFn ValueLabelMeasure();

// The three fonts of a picture: the window's, its bold form, and the value boxes'.
struct QtCanvasFonts {
  QFont Normal, Bold, ValueBox;
};

// The fonts of printed pages: Arial 8 points, bold 10 points for the title, the boxes in
// 8 points; sized by the device they draw on.
QtCanvasFonts PrintFonts();

class QtCanvas : public TCanvas {
 public:
  // The painter's font, its bold form and ValueLabelFont().
  explicit QtCanvas(QPainter& painter);
  // Given fonts; the painter need not be active yet.
  QtCanvas(QPainter& painter, const QtCanvasFonts& fonts);

  TCanvasPen Pen() const override { return pen_; }
  void SetPen(const TCanvasPen& pen) override;
  TCanvasColor BrushColor() const override { return brush_; }
  void SetBrushColor(TCanvasColor color) override { brush_ = color; }
  TCanvasColor FontColor() const override { return font_; }
  void SetFontColor(TCanvasColor color) override { font_ = color; }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void FillRect(int left, int top, int right, int bottom) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextOutClipped(int left, int top, int right, int bottom, int x, int y,
                      const std::string& text) override;
  void TextRect(int left, int top, int right, int bottom, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  void SetFont(TCanvasFont font) override;
  void Save() override;
  void Restore() override;
  void Translate(int dx, int dy) override;
  void IntersectClip(int left, int top, int right, int bottom) override;

 private:
  struct State {
    QPen qpen;
    TCanvasPen pen;
    TCanvasColor brush, font;
  };
  QPainter& painter_;
  QPen qpen_;
  TCanvasPen pen_;
  TCanvasColor brush_ = 0xFFFFFF;
  TCanvasColor font_ = 0;
  int x_ = 0, y_ = 0;
  QtCanvasFonts fonts_;
  std::vector<State> saved_;
};

}  // namespace tavlon::ui
