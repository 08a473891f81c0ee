// A canvas that writes what is drawn on it as an SVG document: lines, rectangles and texts as
// vector elements, clips as clip paths. Pictures drawn through the canvas (the R-X diagram)
// become scalable drawings without a toolkit of their own.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "recordwindow/Canvas.h"
#include "recordwindow/MarkerHost.h"

namespace tavlon {

// A font as the SVG names it; the ascent places a text's baseline below the top the canvas
// gives.
struct SvgFont {
  std::string family = "sans-serif";
  double pixelSize = 12;
  double ascent = 10;
  bool bold = false;
};

class SvgCanvas : public TCanvas {
 public:
  // How wide and high a text is in a font, in pixels; without one the widths are estimated.
  using Measure = std::function<TTextExtent(TCanvasFont, const std::string&)>;
  // The fonts in the order of TCanvasFont: Normal, ValueBox, Bold.
  SvgCanvas(int width, int height, std::array<SvgFont, 3> fonts, Measure measure = {});

  // The whole document, a white page of width x height pixels with everything drawn so far.
  std::string Document();

  TCanvasPen Pen() const override { return state_.pen; }
  void SetPen(const TCanvasPen& pen) override { state_.pen = pen; }
  TCanvasColor BrushColor() const override { return state_.brush; }
  void SetBrushColor(TCanvasColor color) override { state_.brush = color; }
  TCanvasColor FontColor() const override { return state_.fontColor; }
  void SetFontColor(TCanvasColor color) override { state_.fontColor = color; }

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
  void SetFont(TCanvasFont font) override { state_.font = font; }
  void Save() override;
  void Restore() override;
  void Translate(int dx, int dy) override;
  void IntersectClip(int left, int top, int right, int bottom) override;

 private:
  struct Rect {
    int left, top, right, bottom;
  };
  struct State {
    TCanvasPen pen;
    TCanvasColor brush = 0xFFFFFF;
    TCanvasColor fontColor = 0;
    TCanvasFont font = TCanvasFont::Normal;
    int dx = 0, dy = 0;
    std::optional<Rect> clip;  // in page coordinates
    int clipId = -1;
  };
  const SvgFont& Font() const;
  // Ends a polyline being collected and puts the elements that follow into the current clip.
  void Flush();
  void EnterClip();
  void Text(int x, int y, const std::string& text, bool centred);

  int width_, height_;
  std::array<SvgFont, 3> fonts_;
  Measure measure_;
  State state_;
  std::vector<State> saved_;
  int x_ = 0, y_ = 0;  // the pen position, current coordinates
  std::string body_, defs_;
  std::string path_;  // the polyline being collected
  TCanvasPen pathPen_;
  int pathX_ = 0, pathY_ = 0;  // its last point, page coordinates
  int openClip_ = -1;          // the clip of the group open in body_
  int clips_ = 0;
};

// A text as SVG and XML take it: markup characters escaped, control characters and bytes that
// are not UTF-8 replaced.
std::string SvgText(const std::string& text);

}  // namespace tavlon
