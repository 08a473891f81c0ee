// A canvas for tests that keeps every primitive it receives with the pen, brush and font colour
// in force, and measures text as fixed-size cells; plus a rasteriser of the recorded lines and
// rectangles into pixels, for comparing pictures rather than primitive lists.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "recordwindow/Canvas.h"

namespace tavlon::test {

struct TCanvasOp {
  enum TKind { MoveTo, LineTo, FillRect, Rectangle, TextOut, TextRect };
  TKind Kind;
  // LineTo: from (X1, Y1) to (X2, Y2); MoveTo: to (X2, Y2); rectangles: X1, Y1, X2, Y2;
  // TextOut: at (X1, Y1).
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::string Text;
  TCanvasPen Pen;
  TCanvasColor Brush = 0;
  TCanvasColor Font = 0;
  // The clip in force, in the recorded coordinates.
  int ClipL = -1000000000, ClipT = -1000000000, ClipR = 1000000000, ClipB = 1000000000;
  TCanvasFont FontKind = TCanvasFont::Normal;
  bool Clipped(int x, int y) const { return x < ClipL || x >= ClipR || y < ClipT || y >= ClipB; }
};

class TRecordingCanvas : public TCanvas {
 public:
  // Text cells: CharWidth per code point, TextHeightPx per line.
  int CharWidth = 6;
  int TextHeightPx = 13;
  std::vector<TCanvasOp> Ops;

  TCanvasPen Pen() const override { return pen_; }
  void SetPen(const TCanvasPen& pen) override { pen_ = pen; }
  TCanvasColor BrushColor() const override { return brush_; }
  void SetBrushColor(TCanvasColor color) override { brush_ = color; }
  TCanvasColor FontColor() const override { return font_; }
  void SetFontColor(TCanvasColor color) override { font_ = color; }

  // Coordinates are recorded with the origin's offset applied.
  void MoveTo(int x, int y) override {
    Add(TCanvasOp::MoveTo, x_, y_, x + dx_, y + dy_);
    x_ = x + dx_;
    y_ = y + dy_;
  }
  void LineTo(int x, int y) override {
    Add(TCanvasOp::LineTo, x_, y_, x + dx_, y + dy_);
    x_ = x + dx_;
    y_ = y + dy_;
  }
  void FillRect(int l, int t, int r, int b) override {
    Add(TCanvasOp::FillRect, l + dx_, t + dy_, r + dx_, b + dy_);
  }
  void Rectangle(int l, int t, int r, int b) override {
    Add(TCanvasOp::Rectangle, l + dx_, t + dy_, r + dx_, b + dy_);
  }
  void TextOut(int x, int y, const std::string& text) override {
    Add(TCanvasOp::TextOut, x + dx_, y + dy_, x + dx_, y + dy_, text);
  }
  void TextRect(int l, int t, int r, int b, const std::string& text) override {
    Add(TCanvasOp::TextRect, l + dx_, t + dy_, r + dx_, b + dy_, text);
  }
  void SetFont(TCanvasFont font) override { fontKind_ = font; }
  void Save() override {
    saved_.push_back({pen_, brush_, font_, fontKind_, dx_, dy_, clipL_, clipT_, clipR_, clipB_});
  }
  void Restore() override {
    if (saved_.empty()) return;
    const TState& s = saved_.back();
    pen_ = s.Pen;
    brush_ = s.Brush;
    font_ = s.Font;
    fontKind_ = s.FontKind;
    dx_ = s.Dx;
    dy_ = s.Dy;
    clipL_ = s.ClipL, clipT_ = s.ClipT, clipR_ = s.ClipR, clipB_ = s.ClipB;
    saved_.pop_back();
  }
  void Translate(int dx, int dy) override {
    dx_ += dx;
    dy_ += dy;
  }
  void IntersectClip(int l, int t, int r, int b) override {
    clipL_ = std::max(clipL_, l + dx_);
    clipT_ = std::max(clipT_, t + dy_);
    clipR_ = std::min(clipR_, r + dx_);
    clipB_ = std::min(clipB_, b + dy_);
  }
  int TextWidth(const std::string& text) override {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n * CharWidth;
  }
  int TextHeight(const std::string&) override { return TextHeightPx; }

  std::vector<TCanvasOp> OfKind(TCanvasOp::TKind kind) const {
    std::vector<TCanvasOp> r;
    for (const auto& op : Ops)
      if (op.Kind == kind) r.push_back(op);
    return r;
  }

 private:
  void Add(TCanvasOp::TKind kind, int x1, int y1, int x2, int y2, std::string text = {}) {
    Ops.push_back(TCanvasOp{kind, x1, y1, x2, y2, std::move(text), pen_, brush_, font_, clipL_,
                            clipT_, clipR_, clipB_, fontKind_});
  }
  struct TState {
    TCanvasPen Pen;
    TCanvasColor Brush, Font;
    TCanvasFont FontKind;
    int Dx, Dy, ClipL, ClipT, ClipR, ClipB;
  };
  TCanvasPen pen_;
  TCanvasColor brush_ = 0xFFFFFF;
  TCanvasColor font_ = 0;
  TCanvasFont fontKind_ = TCanvasFont::Normal;
  int x_ = 0, y_ = 0;
  int dx_ = 0, dy_ = 0;
  int clipL_ = -1000000000, clipT_ = -1000000000, clipR_ = 1000000000, clipB_ = 1000000000;
  std::vector<TState> saved_;
};

using TPixel = std::pair<int, int>;  // x, y

// The pixels of a line from a to b without b (as the canvas draws it), Bresenham's steps.
template <class Plot>
void RasterLine(int x0, int y0, int x1, int y1, Plot plot) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The pixels the recorded lines cover inside left..right x top..bottom (inclusive).
inline std::set<TPixel> LinePixels(const TRecordingCanvas& c, int left, int top, int right,
                                   int bottom) {
  std::set<TPixel> pixels;
  for (const auto& op : c.Ops) {
    if (op.Kind != TCanvasOp::LineTo) continue;
    RasterLine(op.X1, op.Y1, op.X2, op.Y2, [&](int x, int y) {
      if (x >= left && x <= right && y >= top && y <= bottom && !op.Clipped(x, y))
        pixels.insert({x, y});
    });
  }
  return pixels;
}

// Every pixel the recording paints (lines in the pen colour, rectangles filled with the brush
// and outlined with the pen), later primitives over earlier ones; pen widths are ignored.
inline std::map<TPixel, TCanvasColor> PaintedPixels(const TRecordingCanvas& c) {
  std::map<TPixel, TCanvasColor> pixels;
  for (const auto& op : c.Ops) {
    switch (op.Kind) {
      case TCanvasOp::LineTo:
        RasterLine(op.X1, op.Y1, op.X2, op.Y2, [&](int x, int y) {
          if (!op.Clipped(x, y)) pixels[{x, y}] = op.Pen.Color;
        });
        break;
      case TCanvasOp::FillRect:
      case TCanvasOp::Rectangle:
        for (int x = op.X1; x < op.X2; ++x) {
          for (int y = op.Y1; y < op.Y2; ++y) {
            if (op.Clipped(x, y)) continue;
            const bool edge = x == op.X1 || x == op.X2 - 1 || y == op.Y1 || y == op.Y2 - 1;
            pixels[{x, y}] = op.Kind == TCanvasOp::Rectangle && edge ? op.Pen.Color : op.Brush;
          }
        }
        break;
      default:
        break;
    }
  }
  return pixels;
}

}  // namespace tavlon::test
