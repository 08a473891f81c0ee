// The drawing surface of the core's strips, axis and name cells on a QPainter: the screen,
// images and printer pages all draw through it.
#pragma once

#include <QColor>
#include <QPainter>

#include "recordwindow/Canvas.h"

namespace tavlon::ui {

QColor ToQColor(TCanvasColor c);
TCanvasColor FromQColor(const QColor& c);

class QtCanvas : public TCanvas {
 public:
  explicit QtCanvas(QPainter& painter);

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

 private:
  QPainter& painter_;
  QPen qpen_;
  TCanvasPen pen_;
  TCanvasColor brush_ = 0xFFFFFF;
  TCanvasColor font_ = 0;
  int x_ = 0, y_ = 0;
};

}  // namespace tavlon::ui
