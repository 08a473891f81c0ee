// The drawing surface of strips, time axis, markers and pages: the few primitives they use, with
// an origin and a clip, so that the same routines draw on the screen, into images and on printer
// pages.
#pragma once

#include <cstdint>
#include <string>

namespace tavlon {

// Colours are 0x00BBGGRR values (red in the low byte), as records and settings store them.
using TCanvasColor = int32_t;

enum class TPenStyle : uint8_t { Solid, Dot };

// The fonts of the pictures: the window's own, its bold form, and the small one of the markers'
// value boxes.
enum class TCanvasFont : uint8_t { Normal, ValueBox, Bold };

struct TCanvasPen {
  TCanvasColor Color = 0;
  int Width = 1;
  TPenStyle Style = TPenStyle::Solid;
  bool operator==(const TCanvasPen&) const = default;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  virtual TCanvasPen Pen() const = 0;
  virtual void SetPen(const TCanvasPen& pen) = 0;
  virtual TCanvasColor BrushColor() const = 0;
  virtual void SetBrushColor(TCanvasColor color) = 0;
  virtual TCanvasColor FontColor() const = 0;
  virtual void SetFontColor(TCanvasColor color) = 0;

  // A line from the pen position to (x, y), leaving out the end point; the pen moves there.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // The outline of left..right x top..bottom with the pen (all four corners drawn), nothing
  // filled; the pen ends at (left, top).
  void Frame(int left, int top, int right, int bottom) {
    MoveTo(left, top);
    LineTo(right, top);
    LineTo(right, bottom);
    LineTo(left, bottom);
    LineTo(left, top);
  }
  // Fills left..right-1 x top..bottom-1 with the brush.
  virtual void FillRect(int left, int top, int right, int bottom) = 0;
  // Fills with the brush and outlines with the pen, right and bottom edges excluded.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  // Text with its top-left corner at (x, y) on the brush colour.
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // Text with its top-left corner at (x, y) on the brush colour, cut to the rectangle
  // left..right-1 x top..bottom-1. A canvas that cannot clip draws it whole.
  virtual void TextOutClipped(int left, int top, int right, int bottom, int x, int y,
                              const std::string& text) {
    (void)left, (void)top, (void)right, (void)bottom;
    TextOut(x, y, text);
  }
  // Text centred in the rectangle (not clipped to it).
  virtual void TextRect(int left, int top, int right, int bottom, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  virtual void SetFont(TCanvasFont font) = 0;

  // Parts of a picture: Save keeps the origin, the clip, the pen, the brush and the font;
  // Restore brings back what the last Save kept. Translate moves the origin; IntersectClip
  // narrows the clip to a rectangle (left..right-1 x top..bottom-1) in current coordinates.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Translate(int dx, int dy) = 0;
  virtual void IntersectClip(int left, int top, int right, int bottom) = 0;
};

// Save and Restore around a block, also when it ends early.
class TCanvasScope {
 public:
  explicit TCanvasScope(TCanvas& canvas) : canvas_(canvas) { canvas_.Save(); }
  ~TCanvasScope() { canvas_.Restore(); }
  TCanvasScope(const TCanvasScope&) = delete;
  TCanvasScope& operator=(const TCanvasScope&) = delete;

 private:
  TCanvas& canvas_;
};

// Saves the pen, brush and font colour and puts them back when it goes, also when drawing
// stops early.
class TCanvasStateSaver {
 public:
  explicit TCanvasStateSaver(TCanvas& canvas)
      : canvas_(canvas),
        pen_(canvas.Pen()),
        brush_(canvas.BrushColor()),
        font_(canvas.FontColor()) {}
  ~TCanvasStateSaver() {
    canvas_.SetPen(pen_);
    canvas_.SetBrushColor(brush_);
    canvas_.SetFontColor(font_);
  }
  TCanvasStateSaver(const TCanvasStateSaver&) = delete;
  TCanvasStateSaver& operator=(const TCanvasStateSaver&) = delete;
  const TCanvasPen& SavedPen() const { return pen_; }

 private:
  TCanvas& canvas_;
  TCanvasPen pen_;
  TCanvasColor brush_;
  TCanvasColor font_;
};

}  // namespace tavlon
