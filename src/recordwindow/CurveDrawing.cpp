#include "recordwindow/CurveDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavlon {

namespace {

// How far lines may reach beyond the drawn rectangle: enough for a 2 px pen, while the canvas
// (the strip's clip) cuts the rest.
constexpr int kClipMargin = 2;
// Below this many samples per pixel column the plain line is as cheap as the summaries.
constexpr double kMinSamplesPerColumn = 2.0;
// A column of fewer samples is drawn sample by sample.
constexpr int kMinColumnSamples = 4;

// Round half to even, as std::nearbyint in the default rounding mode, without the library call
// (a column costs a dozen roundings): adding and taking away 1.5 x 2^52 leaves no fraction bits.
double RoundEven(double v) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52
  if (std::fabs(v) < 2251799813685248.0)         // 2^51; also false for NaN
    return (v + kShift) - kShift;
  return std::nearbyint(v);
}

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// A line through integer-valued vertices held as doubles (they may lie millions of pixels
// outside the view, or further), sent to the canvas clipped to a box around the drawn
// rectangle so that only ints within reach of the rectangle reach it. Zero-length pieces are
// left out: with the end point excluded they draw nothing.
class TClippedPolyline {
 public:
  TClippedPolyline(TCanvas& canvas, const TGraphPaintParams& p)
      : canvas_(canvas),
        x0_(static_cast<double>(ClampToInt(int64_t{p.L} - kClipMargin))),
        y0_(static_cast<double>(ClampToInt(int64_t{p.T} - kClipMargin))),
        x1_(static_cast<double>(ClampToInt(int64_t{p.R} + kClipMargin))),
        y1_(static_cast<double>(ClampToInt(int64_t{p.B} - 1 + kClipMargin))) {}

  // Starts a new line at the vertex (the pen moves there without drawing).
  void Start(double x, double y) {
    px_ = x;
    py_ = y;
  }
  // Draws from the last vertex to this one.
  void To(double x, double y) {
    if (x != px_ || y != py_) Segment(px_, py_, x, y);
    px_ = x;
    py_ = y;
  }

 private:
  void Segment(double ax, double ay, double bx, double by) {
    // Liang-Barsky: the part of a + t (b - a), 0 <= t <= 1, inside the box.
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0, t1 = 1;
    auto clip = [&](double pp, double q) {
      if (pp == 0) return q >= 0;
      const double r = q / pp;
      if (pp < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    if (!clip(-dx, ax - x0_) || !clip(dx, x1_ - ax) || !clip(-dy, ay - y0_) || !clip(dy, y1_ - ay))
      return;
    auto inBox = [](double v, double lo, double hi) {
      return static_cast<int>(std::clamp(RoundEven(v), lo, hi));
    };
    const int sx = inBox(t0 > 0 ? ax + t0 * dx : ax, x0_, x1_);
    const int sy = inBox(t0 > 0 ? ay + t0 * dy : ay, y0_, y1_);
    const int ex = inBox(t1 < 1 ? ax + t1 * dx : bx, x0_, x1_);
    const int ey = inBox(t1 < 1 ? ay + t1 * dy : by, y0_, y1_);
    if (!hasPos_ || sx != cx_ || sy != cy_) canvas_.MoveTo(sx, sy);
    hasPos_ = true;
    cx_ = sx;
    cy_ = sy;
    if (ex == sx && ey == sy) return;
    canvas_.LineTo(ex, ey);
    cx_ = ex;
    cy_ = ey;
  }

  TCanvas& canvas_;
  const double x0_, y0_, x1_, y1_;
  double px_ = 0, py_ = 0;
  // Where the canvas's pen is, as far as this line has moved it.
  bool hasPos_ = false;
  int cx_ = 0, cy_ = 0;
};

class TAnalogDrawer {
 public:
  TAnalogDrawer(const TZirCurve& curve, TCanvas& canvas, const TGraphPaintParams& p)
      : c_(curve),
        n_(curve.PointCount()),
        p_(p),
        line_(canvas, p),
        max_(curve.MaxValue()),
        flat_(curve.MaxValue() == curve.MinValue()),
        scale_(flat_ ? 0.0 : (p.B - p.T - 1) / (curve.MaxValue() - curve.MinValue())),
        mid_(p.T + (p.B - p.T - 1) / 2) {}

  void Draw() {
    if (n_ == 0 || !(p_.XRes > 0) || !std::isfinite(p_.XRes) || !std::isfinite(p_.MinIdo)) return;
    const int first = c_.FirstAtOrAfter(p_.MinIdo);
    if (first >= n_) return;
    // On screen the line enters from the left edge; a printed strip starts at its own time.
    const int start = !p_.Printing && first > 0 ? first - 1 : first;

    // Samples per pixel column in view: where they crowd, draw per column.
    const double rightTime = p_.MinIdo + (p_.R - p_.L + 0.5) / p_.XRes;
    const int beyond = std::max(start, c_.FirstAtOrAfter(std::nextafter(
                                           rightTime, std::numeric_limits<double>::infinity())));
    const double perColumn = static_cast<double>(beyond - start) / std::max(1, p_.R - p_.L + 1);
    if (p_.UseEnvelopes && perColumn >= kMinSamplesPerColumn) {
      DrawByColumns(start, static_cast<int>(std::lround(perColumn)));
    } else {
      for (int k = start; k < n_; ++k)
        if (!Step(k)) break;
    }
  }

 private:
  // Pixel column of sample k, relative to L; not finite when it cannot be computed.
  double XRel(int k) const { return RoundEven(p_.XRes * (c_.X(k) - p_.MinIdo)); }
  double Y(double v) const { return flat_ ? mid_ : p_.T + RoundEven((max_ - v) * scale_); }

  // One sample of the plain line; false once the line has left the rectangle on the right.
  bool Step(int k) {
    if (c_.NotValid(k)) penUp_ = true;
    const double x = p_.L + XRel(k);
    const double y = Y(c_.Y(k));
    // A sample that cannot be placed is left out; the line goes on from the one before it,
    // and a line that has not started yet still starts at the next sample.
    if (!std::isfinite(x) || !std::isfinite(y)) return true;
    if (x > p_.R) {
      // On screen the line leaves through the right edge, so that strips drawn piecewise
      // join; a printed strip stays inside its rectangle.
      if (!p_.Printing && !penUp_) line_.To(x, y);
      return false;
    }
    if (penUp_) {
      line_.Start(x, y);
      penUp_ = false;
    } else {
      line_.To(x, y);
    }
    return true;
  }

  // Samples that share a pixel column draw there as the plain line through them would: each
  // run of valid samples as the span from its lowest to its highest row, joined to what comes
  // before it, and each run of samples that are not valid as the one point where the line
  // starts again. A column that this cannot summarise is drawn sample by sample.
  void DrawByColumns(int start, int guess) {
    int k = start;
    while (k < n_) {
      const double xr = XRel(k);
      if (!std::isfinite(xr) || p_.L + xr > p_.R) {
        if (!Step(k)) return;
        ++k;
        continue;
      }
      const int end = ColumnEnd(k, xr, std::max(1, guess));
      if (end - k >= kMinColumnSamples && Column(k, end, p_.L + xr)) {
        k = end;
        continue;
      }
      for (; k < end; ++k) Step(k);
    }
  }

  struct TVertex {
    bool Start;  // the line starts again here
    double Y;
  };

  // The vertices of the line through samples k..end-1 of column x, or false when they cannot
  // be summarised (values that cannot be placed, or more pieces than are worth planning). A
  // run of valid samples goes from its first value over its highest and lowest to its last.
  // The plain line leaves out the pixel of a run's last sample unless it passed that row before
  // or the next stroke starts there: so unless a stroke to the next column follows, the highest
  // and lowest are taken over the samples up to the last one on another row.
  bool Column(int k, int end, double x) {
    constexpr size_t kMaxVertices = 64;
    TVertex v[kMaxVertices];
    size_t nv = 0;
    bool penUp = penUp_;
    auto add = [&](bool startHere, double y) {
      if (nv == kMaxVertices || !std::isfinite(y)) return false;
      v[nv++] = TVertex{startHere, y};
      return true;
    };
    for (int i = k; i < end;) {
      if (c_.NotValid(i)) {
        if (!add(true, Y(c_.NotValidErtek()))) return false;
        penUp = false;
        i = c_.FirstValid(i, end);
        continue;
      }
      const int g = c_.FirstNotValid(i, end);
      if (!add(penUp, Y(c_.Y(i)))) return false;
      penUp = false;
      if (g - i >= 2) {
        const double yLast = Y(c_.Y(g - 1));
        int upTo = g - 1;  // the extremes are taken over i..upTo-1
        if (!(g == end && JoinFollows(end))) {
          const int j =
              c_.LastValidOutside(i, g - 1, [&](double value) { return Y(value) != yLast; });
          upTo = j == g - 1 ? i : j + 1;
        }
        if (upTo - i >= 2) {
          double lo, hi;
          if (!c_.ValidValueRange(i, upTo, lo, hi)) return false;
          // The extreme visited second is left for the last sample, so it must not be on the
          // last sample's row: both extremes are then drawn, as the plain line passes them.
          double a = Y(hi), b = Y(lo);
          if (b == yLast) std::swap(a, b);
          if (!add(false, a) || !add(false, b)) return false;
        }
        if (!add(false, yLast)) return false;
      }
      i = g;
    }
    for (size_t j = 0; j < nv; ++j) {
      if (v[j].Start)
        line_.Start(x, v[j].Y);
      else
        line_.To(x, v[j].Y);
    }
    penUp_ = penUp;
    return true;
  }

  // Whether the line goes on from the sample before `next` with a stroke to sample `next`.
  bool JoinFollows(int next) const {
    if (next >= n_ || c_.NotValid(next)) return false;
    const double x = XRel(next);
    if (!std::isfinite(x) || !std::isfinite(Y(c_.Y(next)))) return false;
    return !p_.Printing || p_.L + x <= p_.R;
  }

  // The first sample after k that is not in k's column (column xr), n when none is. Samples
  // are in time order, so the columns are runs of samples; the search starts where a column
  // of `guess` samples would end and widens from there.
  int ColumnEnd(int k, double xr, int guess) const {
    auto inColumn = [&](int64_t i) { return i < n_ && XRel(static_cast<int>(i)) <= xr; };
    // 64-bit, so that the widening steps cannot overflow.
    int64_t lo = k + 1;  // the samples before lo are in the column
    int64_t hi;          // hi is not in the column (n counts as not)
    const int64_t probe = std::clamp<int64_t>(int64_t{k} + guess, lo, n_);
    if (!inColumn(probe)) {
      hi = probe;
      for (int64_t step = 1;; step *= 2) {
        const int64_t q = hi - step;
        if (q < lo) break;
        if (inColumn(q)) {
          lo = q + 1;
          break;
        }
        hi = q;
      }
    } else {
      lo = probe + 1;
      hi = n_;
      for (int64_t step = 1;; step *= 2) {
        const int64_t q = lo + step - 1;
        if (q >= n_) break;
        if (!inColumn(q)) {
          hi = q;
          break;
        }
        lo = q + 1;
      }
    }
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (inColumn(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    return static_cast<int>(lo);
  }

  const TZirCurve& c_;
  const int n_;
  const TGraphPaintParams& p_;
  TClippedPolyline line_;
  const double max_;
  const bool flat_;
  const double scale_;
  const double mid_;
  bool penUp_ = true;
};

void DrawAnalog(const TZirCurve& curve, TCanvas& canvas, const TGraphPaintParams& p) {
  TAnalogDrawer(curve, canvas, p).Draw();
}

// Change points: each level lasts from its sample to the next one; the level after the last
// sample is not drawn, and only a value that rounds to exactly 1 is high.
void DrawDigital(const TZirCurve& curve, TCanvas& canvas, const TGraphPaintParams& p) {
  const TCanvasColor oldBrush = canvas.BrushColor();
  const int h = p.B - p.T - 1;
  const int c = std::max(2, 2 * (h / 15));
  const int lowY = p.B - c;
  const int highTop = p.T + h / 4;
  const int highBottom = p.B - c + 1;
  canvas.SetBrushColor(p.Printing && !p.ColorPrinter ? 0 : canvas.Pen().Color);

  const int n = curve.PointCount();
  if (p.XRes > 0 && std::isfinite(p.XRes) && std::isfinite(p.MinIdo) && n >= 2) {
    auto xAt = [&](int k) { return p.L + RoundEven(p.XRes * (curve.X(k) - p.MinIdo)); };
    const int first = std::max<int>(1, curve.FirstAtOrAfter(p.MinIdo));
    double xPrevD = first < n ? xAt(first - 1) : p.L;
    // Not a number (a time that cannot be placed) starts at the left edge as well.
    int xPrev = !(xPrevD > p.L) ? p.L : static_cast<int>(std::min<double>(xPrevD, p.R));
    for (int k = first; k < n; ++k) {
      const double xu = xAt(k);
      if (!std::isfinite(xu)) continue;  // a segment that cannot be computed is left out
      const int x = static_cast<int>(std::clamp<double>(xu, p.L, p.R));
      if (x > xPrev) {
        if (RoundEven(curve.Y(k - 1)) == 1.0) {
          canvas.Rectangle(xPrev, highTop, x, highBottom);
        } else {
          canvas.MoveTo(xPrev, lowY);
          canvas.LineTo(x, lowY);
        }
      }
      if (xu > p.R) break;
      xPrev = x;
    }
  }
  canvas.SetBrushColor(oldBrush);
}

}  // namespace

void DrawZirCurve(const TZirCurve& curve, TCanvas& canvas, const TGraphPaintParams& p) {
  if (curve.JelTip() == JelTip_valos)
    DrawAnalog(curve, canvas, p);
  else
    DrawDigital(curve, canvas, p);
}

}  // namespace tavlon
