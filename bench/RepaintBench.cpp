// Cost of repainting a record window's curve area: a 1600 x 1000 px view of a 32-channel record
// (16 analog 50 Hz channels, 16 digital ones) at 10 kHz, 60 s long and cut to 1 s, at 0.1, 1
// and 100 px/ms, at the record's start and in its middle. The analog channels are held as a
// BINARY record holds them (16-bit samples with a scale, one shared rate segment), with or
// without scattered samples that are not valid (about one in a thousand, and a run of 5 ms every
// second). The strips (100 px analog, 15 px digital) are stacked from the top until 1000 px, in
// the record's order (analog channels first) or interleaved, and the time axis lies over the
// bottom. The canvas only counts what it receives, so the figures are the drawing code's own
// cost.
//
// Goals: every repaint under 10 ms (16 ms with gaps); the cost of a drawn pixel column the same
// for a 60 s and a 1 s record, with gaps too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "curves/ZirCurve.h"
#include "recordwindow/XTengely.h"
#include "recordwindow/ZirGraph.h"

using namespace tavlon;

namespace {

constexpr double kPerMs = 10;  // 10 kHz
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;
constexpr double kZoom[] = {0.1, 0.25, 0.5, 1, 2, 5, 10, 20, 50, 100};

class TNullCanvas : public TCanvas {
 public:
  long Primitives = 0;
  TCanvasPen Pen() const override { return pen_; }
  void SetPen(const TCanvasPen& pen) override { pen_ = pen; }
  TCanvasColor BrushColor() const override { return brush_; }
  void SetBrushColor(TCanvasColor color) override { brush_ = color; }
  TCanvasColor FontColor() const override { return font_; }
  void SetFontColor(TCanvasColor color) override { font_ = color; }
  void MoveTo(int, int) override { ++Primitives; }
  void LineTo(int, int) override { ++Primitives; }
  void FillRect(int, int, int, int) override { ++Primitives; }
  void Rectangle(int, int, int, int) override { ++Primitives; }
  void TextOut(int, int, const std::string&) override { ++Primitives; }
  void TextRect(int, int, int, int, const std::string&) override { ++Primitives; }
  int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  int TextHeight(const std::string&) override { return 13; }
  void SetFont(TCanvasFont) override {}
  void Save() override {}
  void Restore() override {}
  void Translate(int, int) override {}
  void IntersectClip(int, int, int, int) override {}

 private:
  TCanvasPen pen_;
  TCanvasColor brush_ = 0xFFFFFF;
  TCanvasColor font_ = 0;
};

struct TRecord {
  int MinRelIdo = 0, MaxRelIdo = 0;
  std::vector<std::unique_ptr<TZirCurve>> Analog, Digital;
};

std::unique_ptr<TRecord> MakeRecord(int seconds, bool gaps) {
  auto r = std::make_unique<TRecord>();
  r->MaxRelIdo = seconds * 1000;
  const size_t n = static_cast<size_t>(seconds) * 1000 * static_cast<size_t>(kPerMs);
  auto times = std::make_shared<TTimeBase>(
      std::vector<TTimeBase::TSegment>{{0, static_cast<int64_t>(n) - 1, 0, 0.0, kPerMs * 1000}}, n);
  uint32_t seed = 1;
  for (int ch = 0; ch < 16; ++ch) {
    const double amplitude = 100 + 10 * ch, phase = ch * 2 * std::numbers::pi / 3;
    const double scale = amplitude * 1.2 / 32767;
    TRawSamples raw;
    raw.Allocate(TRawSamples::TKind::Int16, n);
    int16_t* v = raw.Data16();
    for (size_t k = 0; k < n; ++k) {
      const double w = 2 * std::numbers::pi * (static_cast<double>(k) / kPerMs) / 20;
      const double value = amplitude * std::sin(w + phase) + 0.1 * amplitude * std::sin(3 * w);
      v[k] = static_cast<int16_t>(std::lround(value / scale));
      seed = seed * 1664525u + 1013904223u;
      if (gaps && ((seed >> 8) % 1000 == 0 || k % 10000 < 50)) raw.SetNotValid(k);
    }
    auto c = std::make_unique<TZirCurve>();
    c->SetJelTip(JelTip_valos);
    c->SetColumn(std::make_shared<TSampleColumn>(std::move(raw)), scale, 0.0, times);
    c->SetMinMaxValue(1.1 * amplitude);
    c->SetJelMagassag(100);
    c->SetPen(TCurvePen{0x0000FF * (ch % 2) + 0x00AA00, 1});
    r->Analog.push_back(std::move(c));
  }
  // Change points only, as loaded: the first sample, a change every (ch + 1) x 37 ms, and the
  // last sample.
  for (int ch = 0; ch < 16; ++ch) {
    std::vector<double> t{0}, v{0};
    for (double at = (ch + 1) * 37.0; at < r->MaxRelIdo; at += (ch + 1) * 37.0) {
      t.push_back(at);
      v.push_back(1 - v.back());
    }
    t.push_back(static_cast<double>(n - 1) / kPerMs);
    v.push_back(v.back());
    auto c = std::make_unique<TZirCurve>();
    c->SetJelTip(JelTip_digit);
    c->SetSamples(v, t);
    c->SetMinMaxValue(1);
    c->SetJelMagassag(15);
    r->Digital.push_back(std::move(c));
  }
  return r;
}

const TRecord& Record(int seconds, bool gaps) {
  static const auto oneSecond = MakeRecord(1, false);
  static const auto sixtySeconds = MakeRecord(60, false);
  static const auto oneSecondGaps = MakeRecord(1, true);
  static const auto sixtySecondsGaps = MakeRecord(60, true);
  if (gaps) return seconds == 1 ? *oneSecondGaps : *sixtySecondsGaps;
  return seconds == 1 ? *oneSecond : *sixtySeconds;
}

struct TView {
  std::vector<std::unique_ptr<TZirGraph>> Graphs;
  std::vector<int> Tops;
};

// The strips in view, from the top down to 1000 px.
TView Layout(const TRecord& r, bool interleaved) {
  std::vector<TZirCurve*> order;
  for (size_t i = 0; i < 16; ++i) {
    order.push_back(r.Analog[i].get());
    if (interleaved) order.push_back(r.Digital[i].get());
  }
  if (!interleaved)
    for (const auto& d : r.Digital) order.push_back(d.get());
  TView v;
  int y = 0;
  for (TZirCurve* c : order) {
    if (y >= kViewHeight) break;
    v.Graphs.push_back(std::make_unique<TZirGraph>(c));
    v.Tops.push_back(y);
    y += c->JelMagassag();
  }
  return v;
}

void Repaint(TCanvas& canvas, const TView& view, const TRecord& r, double xres, double minIdo,
             bool envelopes) {
  for (size_t i = 0; i < view.Graphs.size(); ++i) {
    TGraphPaintParams p;
    p.L = 0;
    p.R = kViewWidth;
    p.T = view.Tops[i];
    p.B = p.T + view.Graphs[i]->Height;
    p.XRes = xres;
    p.MinIdo = minIdo;
    p.UseEnvelopes = envelopes;
    view.Graphs[i]->DrawGraph(canvas, p);
  }
  TXTengelyParams a;
  a.LPos = 0;
  a.RPos = kViewWidth;
  a.TPos = kViewHeight - kXTengelyHeight;
  a.BPos = kViewHeight;
  a.XRes = xres;
  a.MinIdo = minIdo;
  a.WindowXFelb = xres;
  a.MinRelIdo = r.MinRelIdo;
  a.MaxRelIdo = r.MaxRelIdo;
  XTengelyDraw(canvas, a);
}

// Arguments: record seconds, zoom index, view (0 start, 1 middle), strips interleaved, gaps.
void RunRepaint(benchmark::State& state, bool envelopes) {
  const TRecord& r = Record(static_cast<int>(state.range(0)), state.range(4) != 0);
  const double xres = kZoom[state.range(1)];
  const TView view = Layout(r, state.range(3) != 0);
  // The view's left edge as the window would place it: at the start, or centred on the
  // record's middle within the scroll range.
  const auto width = static_cast<int64_t>(std::llround((r.MaxRelIdo - r.MinRelIdo) * xres));
  const int64_t pos = state.range(2) == 0
                          ? 0
                          : std::clamp<int64_t>(width / 2 - kViewWidth / 2, 0,
                                                std::max<int64_t>(0, width - kViewWidth));
  const double minIdo = r.MinRelIdo + static_cast<double>(pos) / xres;
  long primitives = 0;
  for (auto _ : state) {
    TNullCanvas canvas;
    Repaint(canvas, view, r, xres, minIdo, envelopes);
    primitives = canvas.Primitives;
    benchmark::DoNotOptimize(primitives);
  }
  state.counters["primitives"] = static_cast<double>(primitives);
  state.counters["strips"] = static_cast<double>(view.Graphs.size());
}

void BM_Repaint(benchmark::State& state) {
  RunRepaint(state, true);
}
BENCHMARK(BM_Repaint)
    ->ArgNames({"s", "zoom", "mid", "mixed", "gaps"})
    ->ArgsProduct({{1, 60}, {0, 3, 9}, {0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same without envelopes: every sample in view is joined (for comparison).
void BM_RepaintPlain(benchmark::State& state) {
  RunRepaint(state, false);
}
BENCHMARK(BM_RepaintPlain)
    ->ArgNames({"s", "zoom", "mid", "mixed", "gaps"})
    ->ArgsProduct({{1, 60}, {0, 3}, {0, 1}, {0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Building the envelopes of the 16 analog columns of the 60 s record (done once, when a record
// is read).
void BM_BuildEnvelopes(benchmark::State& state) {
  const TRecord& r = Record(60, state.range(0) != 0);
  std::vector<std::unique_ptr<TSampleColumn>> columns;
  for (const auto& c : r.Analog) {
    TRawSamples raw;
    raw.Allocate(TRawSamples::TKind::Int16, static_cast<size_t>(c->PointCount()));
    for (int k = 0; k < c->PointCount(); ++k) raw.Data16()[k] = static_cast<int16_t>(k & 0x3FFF);
    columns.push_back(std::make_unique<TSampleColumn>(std::move(raw)));
  }
  size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& c : columns) c->Finish();
    bytes = 0;
    for (const auto& c : columns) bytes += c->MemoryBytes();
  }
  state.counters["bytes_per_sample"] =
      static_cast<double>(bytes) / (16.0 * r.Analog.front()->PointCount());
}
BENCHMARK(BM_BuildEnvelopes)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
