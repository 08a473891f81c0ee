// Drawing of one curve: the analog line (breaks, edges, a scale without span) and the digital
// levels, and the per-column drawing from min/max summaries, which must paint exactly the
// pixels of the line through every sample.
#include "recordwindow/CurveDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "RecordingCanvas.h"
#include "TestCurves.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

TGraphPaintParams Params(int l, int t, int r, int b, double xres, double minIdo,
                         bool printing = false) {
  TGraphPaintParams p;
  p.L = l;
  p.T = t;
  p.R = r;
  p.B = b;
  p.XRes = xres;
  p.MinIdo = minIdo;
  p.Printing = printing;
  p.UseEnvelopes = false;  // the plain line unless a test asks for the envelopes
  return p;
}

struct TSegment {
  int x1, y1, x2, y2;
  bool operator==(const TSegment&) const = default;
};

std::vector<TSegment> Segments(const TRecordingCanvas& c) {
  std::vector<TSegment> r;
  for (const auto& op : c.OfKind(TCanvasOp::LineTo)) r.push_back({op.X1, op.Y1, op.X2, op.Y2});
  return r;
}

void PrintTo(const TSegment& s, std::ostream* os) {
  *os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

}  // namespace

TEST(DrawAnalog, ANotValidSampleStartsANewLine) {
  // Values 0..10 at 0..10 ms; sample 5 is not valid (its value becomes 0).
  std::vector<double> v;
  for (int k = 0; k <= 10; ++k) v.push_back(k);
  std::vector<uint8_t> nv(11, 0);
  nv[5] = 1;
  auto c = MakeCurve(JelTip_valos, v, Times(11), nv, 0, 10);
  TRecordingCanvas canvas;
  DrawZirCurve(*c, canvas, Params(0, 0, 200, 101, 10, 0));  // x = 10 t, y = 100 - 10 v

  std::vector<TSegment> expected;
  for (int k = 0; k < 10; ++k) {
    if (k + 1 == 5) continue;  // no line into the not-valid sample
    const int y1 = k == 5 ? 100 : 100 - 10 * k;
    expected.push_back({10 * k, y1, 10 * (k + 1), 100 - 10 * (k + 1)});
  }
  EXPECT_EQ(Segments(canvas), expected);
}

TEST(DrawAnalog, ScreenLineRunsThroughBothEdgesAPrintedOneStaysInside) {
  // A flat line, samples every 1 ms, 10 px/ms; the rectangle starts at 2.5 ms, so the samples
  // lie at x = 95, 105, 115, ... and R = 152 falls between 145 and 155.
  auto c = MakeCurve(JelTip_valos, std::vector<double>(21, 0.0), Times(21));
  for (const bool printing : {false, true}) {
    TRecordingCanvas canvas;
    DrawZirCurve(*c, canvas, Params(100, 0, 152, 101, 10, 2.5, printing));
    const auto pixels = LinePixels(canvas, 100, 0, 152, 100);
    ASSERT_FALSE(pixels.empty());
    for (const auto& [x, y] : pixels) EXPECT_EQ(y, 50);
    const int left = pixels.begin()->first, right = pixels.rbegin()->first;
    if (printing) {
      // From the first sample at or after the start to the last one inside, which is the
      // excluded end of the last line.
      EXPECT_EQ(left, 105);
      EXPECT_EQ(right, 144);
    } else {
      EXPECT_EQ(left, 100);
      EXPECT_EQ(right, 152);
    }
    EXPECT_EQ(pixels.size(), static_cast<size_t>(right - left + 1));
  }
}

TEST(DrawAnalog, AScaleWithoutSpanDrawsTheMiddleLine) {
  auto c = MakeCurve(JelTip_valos, {-3, 7, 100, 0.5, 2}, Times(5, 10.0), {}, 2, 2);
  TRecordingCanvas canvas;
  DrawZirCurve(*c, canvas, Params(0, 10, 100, 111, 1, 0));
  const auto pixels = LinePixels(canvas, 0, 10, 100, 110);
  EXPECT_EQ(pixels.size(), 40u);  // 0 .. 39: the end of the last line is left out
  for (const auto& [x, y] : pixels) EXPECT_EQ(y, 60);
}

TEST(DrawAnalog, SamplesThatCannotBePlacedAreLeftOut) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first sample cannot be placed: the line starts at the second one, not at wherever
  // the canvas's pen was; the one in the middle is bridged.
  auto c = MakeCurve(JelTip_valos, {nan, 0, 0, inf, 0}, Times(5, 10.0), {}, -1, 1);
  TRecordingCanvas canvas;
  canvas.MoveTo(0, 0);
  DrawZirCurve(*c, canvas, Params(0, 0, 100, 101, 1, 0));
  EXPECT_EQ(Segments(canvas), (std::vector<TSegment>{{10, 50, 20, 50}, {20, 50, 40, 50}}));
}

TEST(DrawDigital, FifteenPixelStrip) {
  // High 0..10, low 10..20, high 20..30; the level after the last sample is not drawn.
  auto c = MakeCurve(JelTip_digit, {1, 0, 1, 0}, Times(4, 10.0), {}, 0, 1);
  TRecordingCanvas canvas;
  canvas.SetPen(TCanvasPen{0x0000FF, 1});
  canvas.SetBrushColor(0x00FF00);
  DrawZirCurve(*c, canvas, Params(0, 0, 100, 15, 1, 0));
  EXPECT_EQ(canvas.BrushColor(), 0x00FF00);

  const auto painted = PaintedPixels(canvas);
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 15; ++y) {
      const bool high = x < 10 || (x >= 20 && x < 30);
      const bool expected = x < 30 && (high ? (y >= 3 && y <= 13) : y == 13);
      const auto it = painted.find({x, y});
      EXPECT_EQ(it != painted.end(), expected) << "x " << x << " y " << y;
      if (it != painted.end()) {
        EXPECT_EQ(it->second, 0x0000FF);
      }
    }
  }
}

TEST(DrawDigital, OnlyAValueThatRoundsToOneIsHigh) {
  struct Case {
    double value;
    bool high;
  };
  const Case cases[] = {{1, true},   {0, false},   {2, false},  {0.5, false},
                        {1.4, true}, {1.5, false}, {0.6, true}, {-1, false}};
  for (const Case& cs : cases) {
    auto c = MakeCurve(JelTip_digit, {cs.value, 0, 0}, Times(3, 10.0), {}, 0, 1);
    TRecordingCanvas canvas;
    DrawZirCurve(*c, canvas, Params(0, 0, 100, 15, 1, 0));
    const auto painted = PaintedPixels(canvas);
    EXPECT_EQ(painted.count({5, 13}), 1u) << cs.value;
    EXPECT_EQ(painted.count({5, 8}), cs.high ? 1u : 0u) << cs.value;
  }
}

TEST(DrawDigital, TheLevelBeforeTheLeftEdgeStartsAtTheEdge) {
  // Low from 0 ms, high from 10 ms, last sample at 20 ms; drawn from 5 ms on.
  auto c = MakeCurve(JelTip_digit, {0, 1, 0}, Times(3, 10.0), {}, 0, 1);
  TRecordingCanvas canvas;
  DrawZirCurve(*c, canvas, Params(0, 0, 100, 15, 1, 5));
  const auto painted = PaintedPixels(canvas);
  EXPECT_EQ(painted.count({0, 13}), 1u);
  EXPECT_EQ(painted.count({4, 8}), 0u);  // low up to x = 5
  EXPECT_EQ(painted.count({5, 8}), 1u);  // high from x = 5 to 15
  EXPECT_EQ(painted.count({14, 8}), 1u);
  EXPECT_EQ(painted.count({15, 13}), 0u);  // nothing after the last sample
  EXPECT_EQ(painted.rbegin()->first.first, 14);
}

namespace {

// A dense curve with what a real one holds: 10 kHz samples, a gap, irregular times, samples
// that are not valid (single and a run), values that are not numbers, and spikes far outside
// the scale.
std::unique_ptr<TZirCurve> DenseCurve() {
  std::mt19937 rng(12345);
  auto unit = [&] { return static_cast<double>(rng()) / 4294967296.0; };
  std::vector<double> t, v;
  std::vector<uint8_t> nv;
  double time = -100;
  while (time < 2500) {
    t.push_back(time);
    double value = 50 * std::sin(time * 0.314) + 8 * (unit() - 0.5);
    uint8_t bad = unit() < 0.002 ? 1 : 0;
    if (time > 300 && time < 305) bad = 1;
    if (unit() < 0.001) value = std::numeric_limits<double>::quiet_NaN();
    if (unit() < 0.001) value = unit() < 0.5 ? 500 : -1e6;
    v.push_back(value);
    nv.push_back(bad);
    if (time < 1000)
      time += 0.1;
    else if (time < 1001)
      time = 1100;  // a gap of 100 ms
    else
      time += 0.01 + 0.3 * unit();
  }
  return MakeCurve(JelTip_valos, v, t, nv, -60, 60);
}

std::set<TPixel> Pixels(const TZirCurve& c, TGraphPaintParams p, bool envelopes,
                        size_t* lines = nullptr) {
  p.UseEnvelopes = envelopes;
  TRecordingCanvas canvas;
  DrawZirCurve(c, canvas, p);
  if (lines != nullptr) *lines = canvas.OfKind(TCanvasOp::LineTo).size();
  return LinePixels(canvas, p.L, p.T, p.R, p.B - 1);
}

}  // namespace

TEST(DrawAnalogByColumns, PaintsThePixelsOfTheLineThroughEverySample) {
  const auto curve = DenseCurve();
  for (const double xres : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0}) {
    for (const double minIdo : {-150.0, 0.0, 297.77, 1050.0, 1999.9}) {
      for (const bool printing : {false, true}) {
        const TGraphPaintParams p = Params(7, 3, 507, 103, xres, minIdo, printing);
        size_t plainLines = 0, fastLines = 0;
        const auto plain = Pixels(*curve, p, false, &plainLines);
        const auto fast = Pixels(*curve, p, true, &fastLines);
        ASSERT_FALSE(plain.empty()) << xres << " " << minIdo;
        EXPECT_EQ(fast, plain) << "px/ms " << xres << " from " << minIdo << " printing "
                               << printing;
        // Where ten and more samples share a column, far fewer lines reach the canvas.
        if (xres <= 1.0 && minIdo < 900) {
          EXPECT_LT(fastLines * 2, plainLines) << xres;
        }
      }
    }
  }
}

TEST(DrawAnalogByColumns, CostFollowsTheColumnsNotTheSamples) {
  // 1 million samples at 10 kHz; 1000 px at 0.1 px/ms show all of them.
  const size_t n = 1000000;
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = std::sin(static_cast<double>(i) * 0.0314);
  auto c = MakeCurve(JelTip_valos, v, Times(n, 0.1));
  TGraphPaintParams p = Params(0, 0, 1000, 100, 0.1, 0);
  p.UseEnvelopes = true;
  TRecordingCanvas canvas;
  DrawZirCurve(*c, canvas, p);
  // The join into a column and three vertical strokes at most, per column.
  EXPECT_LE(canvas.Ops.size(), 2 * 4 * 1001u);
  EXPECT_GT(canvas.Ops.size(), 1000u);
}

TEST(DrawAnalogByColumns, ChangedSamplesAreSummarizedAgain) {
  std::vector<double> v(20000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(static_cast<double>(i) * 0.01);
  auto c = MakeCurve(JelTip_valos, v, Times(v.size(), 0.1), {}, -60, 60);
  const TGraphPaintParams p = Params(0, 0, 200, 100, 0.1, 0);
  EXPECT_EQ(Pixels(*c, p, true), Pixels(*c, p, false));
  // A spike inside a column (not at its ends), through a setter that does not notify.
  c->SetYValue(5000, 59);  // at 500 ms: column 50 holds 4950 .. 5049
  const auto plain = Pixels(*c, p, false);
  EXPECT_EQ(Pixels(*c, p, true), plain);
  EXPECT_EQ(plain.count({50, 1}), 1u);  // the spike reaches row 1
}

TEST(DrawAnalogByColumns, EqualsThePlainLineOnCoarseValuesWithGaps) {
  // Few distinct rows (many samples on the same row, flat stretches), scattered samples that
  // are not valid and runs of them, on screen and printed, at many resolutions and positions.
  std::mt19937 rng(99);
  for (int round = 0; round < 40; ++round) {
    const size_t n = 3000 + rng() % 5000;
    std::vector<double> v(n);
    std::vector<uint8_t> nv(n, 0);
    const int levels = 2 + static_cast<int>(rng() % 12);
    for (size_t i = 0; i < n; ++i) {
      v[i] = static_cast<double>(static_cast<int>(rng() % levels) - levels / 2) * 10;
      if (i > 0 && rng() % 4 != 0) v[i] = v[i - 1];  // stretches on one row
      if (rng() % (round % 2 ? 50 : 500) == 0) nv[i] = 1;
    }
    const size_t run = rng() % n;
    for (size_t i = run; i < std::min(n, run + rng() % 200); ++i) nv[i] = 1;
    const auto curve = MakeCurve(JelTip_valos, v, Times(n, 0.1), nv, -60, 60);
    const double xres = 0.01 + (rng() % 300) / 100.0;
    const double minIdo = -20.0 + (rng() % 400);
    for (const bool printing : {false, true}) {
      const TGraphPaintParams p =
          Params(3, 5, 203 + static_cast<int>(rng() % 200), 60, xres, minIdo, printing);
      EXPECT_EQ(Pixels(*curve, p, true), Pixels(*curve, p, false))
          << "round " << round << " px/ms " << xres << " from " << minIdo << " printing "
          << printing;
    }
  }
}

TEST(DrawAnalogByColumns, EqualsThePlainLineOnAShiftedRecordChannel) {
  // A channel as a record holds it (16-bit samples with a scale on a rate segment, with gaps),
  // shifted by whole samples so that both ends show samples that are not valid.
  const size_t n = 20000;
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Int16, n);
  std::mt19937 rng(5);
  for (size_t i = 0; i < n; ++i) {
    raw.Set(i, std::round(3000 * std::sin(static_cast<double>(i) * 0.0314)) + rng() % 50);
    if (rng() % 300 == 0 || (i > 9000 && i < 9400)) raw.SetNotValid(i);
  }
  TZirCurve c;
  c.SetJelTip(JelTip_valos);
  c.SetColumn(std::make_shared<TSampleColumn>(std::move(raw)), 0.01, 1.0,
              std::make_shared<TTimeBase>(
                  std::vector<TTimeBase::TSegment>{{0, int64_t(n) - 1, 0, -100.0, 10000.0}}, n));
  c.SetMinValue(-40);
  c.SetMaxValue(40);
  int drawn = 0;
  for (const double shift : {0.0, 150.0, -420.0}) {
    c.ShiftCurve(shift);
    for (const double xres : {0.1, 0.25, 1.0}) {
      for (const double minIdo : {-120.0, 400.0, 1850.0}) {
        const TGraphPaintParams p = Params(0, 0, 400, 80, xres, minIdo);
        const auto plain = Pixels(c, p, false);
        drawn += plain.empty() ? 0 : 1;
        EXPECT_EQ(Pixels(c, p, true), plain) << shift << " " << xres << " " << minIdo;
      }
    }
  }
  // Only views that lie wholly in a stretch of samples that are not valid stay empty.
  EXPECT_GE(drawn, 22);
}
