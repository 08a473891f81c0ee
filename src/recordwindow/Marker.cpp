/*
 * Fills and places the value boxes that a pair of markers shows beside each graph strip. Each
 * visible strip's top analog curve gets one or two rows of boxes, each row holding the measurement
 * type the host picks for it. TMarker holds the shared work: its position in pixels and in time,
 * box sizing, stepping sample by sample along the first analog curve, and scrolling to keep the
 * marker in view. TBalMarker and TJobbMarker place the boxes on their own side and keep a
 * kMarkerTav gap from each other. Everything about the view comes from the TMarkerHost owner, and
 * setting a position is what refreshes the displayed values.
 */
#include "recordwindow/Marker.h"

#include <algorithm>
#include <cmath>

#include "curves/CurveText.h"
#include "curves/MeasureValue.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// The range a curve is shown in: what its values are measured against.
double CurveScale(const TZirCurve& c) {
  // Takes the larger magnitude of the two limits and passes it to MeasuredText as the scale; for
  // example, Min -2 and Max 5 give 5.
  return std::max(std::fabs(c.MinValue()), std::fabs(c.MaxValue()));
}

}  // namespace

namespace {

const char* const kNincsErtek = " - ";

// Any harmonic other than 2, 3, 5 or 7, including 1, gives the fundamental mtFFT1.
TMerTip FourierMerTip(int felh) {
  switch (felh) {
    case 2:
      return mtFFT2;
    case 3:
      return mtFFT3;
    case 5:
      return mtFFT5;
    case 7:
      return mtFFT7;
    default:
      return mtFFT1;
  }
}

// Restores the window's zooming flag however the marker move ends.
class TZoomingGuard {
 public:
  // While the flag is set, TMarker::SetPozicio keeps the stored time instead of recomputing it
  // from the pixel position.
  explicit TZoomingGuard(TMarkerHost& host) : host_(host), old_(host.Zooming()) {
    host_.SetZooming(true);
  }
  // Restores the saved flag even when SetPozicio throws.
  ~TZoomingGuard() { host_.SetZooming(old_); }
  TZoomingGuard(const TZoomingGuard&) = delete;
  TZoomingGuard& operator=(const TZoomingGuard&) = delete;

 private:
  TMarkerHost& host_;
  bool old_;
};

}  // namespace

// --- TMarker ------------------------------------------------------------------------------------

TMarker::TMarker(TMarkerHost& owner) : FOwner(owner) {
  // Sizes the box rows to the host's graph count from the start.
  DobozokIgazit();
}

TMarker::~TMarker() = default;

int TMarker::Top() const {
  return FOwner.MarkerTop();
}

int TMarker::Height() const {
  return FOwner.MarkerHeight();
}

void TMarker::DobozokIgazit() {
  const size_t n = FOwner.ZirGraphs().size();
  // The rows are rebuilt only when the graph count has changed; resize keeps the existing boxes,
  // truncates or appends copies of fresh, and the vertical placement is then redone.
  if (FValueEdits[0].size() == n && FValueEdits[1].size() == n) return;
  TValueLabel fresh;
  fresh.Color = FOwner.BoxBackColor();
  fresh.Height = FOwner.ValueLabelHeight();
  for (auto& row : FValueEdits) row.resize(n, fresh);
  SetNagyitas();
}

void TMarker::SetNagyitas() {
  const auto& graphs = FOwner.ZirGraphs();
  const int h = FOwner.ValueLabelHeight();
  for (size_t q = 0; q < graphs.size() && q < FValueEdits[0].size(); ++q) {
    // Row 0 sits just above the strip's bottom and row 1 one box height above it; with Top 100,
    // Height 80 and h 16, row 0 gets Top 163 and row 1 gets Top 147.
    const int bottom = graphs[q]->Top + graphs[q]->Height;
    FValueEdits[0][q].Top = bottom - h - 1;
    FValueEdits[1][q].Top = bottom - 2 * h - 1;
  }
}

bool TMarker::KetMeresKell(const TZirCurve& Curve) const {
  // A second row is used only when the host enables two measurements and the curve's vertical zoom
  // is at least 30.
  return FOwner.KetMeres() && Curve.JelNagyitas() >= 30;
}

TValueLabel* TMarker::BoxRef(int Index, int ValueIx) {
  // An index out of range yields nullptr, so the setters do nothing and the getters return an
  // empty string, 0 or false.
  if (ValueIx < 0 || ValueIx > 1 || Index < 0 || Index >= BoxCount()) return nullptr;
  return &FValueEdits[static_cast<size_t>(ValueIx)][static_cast<size_t>(Index)];
}

const TValueLabel* TMarker::Box(int Index, int ValueIx) const {
  if (ValueIx < 0 || ValueIx > 1 || Index < 0 ||
      Index >= static_cast<int>(FValueEdits[static_cast<size_t>(ValueIx)].size()))
    return nullptr;
  return &FValueEdits[static_cast<size_t>(ValueIx)][static_cast<size_t>(Index)];
}

std::string TMarker::GetText(int Index, int ValueIx) const {
  const TValueLabel* b = Box(Index, ValueIx);
  return b ? b->Text : std::string();
}

void TMarker::SetColor(int Index, int ValueIx, TCanvasColor Value) {
  if (TValueLabel* b = BoxRef(Index, ValueIx)) b->Color = Value;
}

TCanvasColor TMarker::GetColor(int Index, int ValueIx) const {
  const TValueLabel* b = Box(Index, ValueIx);
  return b ? b->Color : 0;
}

void TMarker::SetVisible(int Index, int ValueIx, bool Value) {
  if (TValueLabel* b = BoxRef(Index, ValueIx)) b->Visible = Value;
}

bool TMarker::GetVisible(int Index, int ValueIx) const {
  const TValueLabel* b = Box(Index, ValueIx);
  return b && b->Visible;
}

void TMarker::Elrejt(int Index, int ValueIx) {
  SetVisible(Index, ValueIx, false);
}

TValueLabel* TMarker::SzovegMeret(int Index, int ValueIx, const std::string& Value) {
  TValueLabel* b = BoxRef(Index, ValueIx);
  if (!b) return nullptr;
  // A leading space pads the text, and the size adds four horizontal borders and two vertical
  // borders to the measured extent.
  b->Text = " " + Value;
  const TTextExtent e = FOwner.MeasureBoxText(b->Text);
  b->Width = e.Width + 4 * kBoxBorderX;
  b->Height = e.Height + 2 * kBoxBorderY;
  return b;
}

TMeresKornyezet TMarker::Kornyezet() const {
  return FOwner.MeresKornyezet();
}

TMarker* TMarker::Masik() const {
  return FOwner.MasikMarker(this);
}

void TMarker::Init(int64_t Pos) {
  // The subclass's KezdoPozicio may shift the position away from the other marker, or move the
  // other marker, before it is applied.
  SetPozicio(KezdoPozicio(Pos));
}

void TMarker::Init2(int64_t Pos, double Ido) {
  // The time is stored first and the position is set under the zooming guard, so the given time is
  // kept rather than recomputed from the pixel.
  FPozicioIdo = Ido;
  SetPozicio2(Pos);
}

void TMarker::SetPozicio(int64_t Value) {
  FPozicio = Value;
  // During zooming only the pixel moves, so a zoom change does not shift the marker in time.
  if (!FOwner.Zooming()) FPozicioIdo = FOwner.PozToIdo(Value);
  FOwner.MPozCtrlsRefresh();
  ErtekekKijelez();
}

void TMarker::SetPozicio2(int64_t Value) {
  TZoomingGuard zooming(FOwner);
  SetPozicio(Value);
}

void TMarker::ErtekekKijelez() {
  // Brings the row sizes up to date with the graph count before any box is touched.
  DobozokIgazit();
  const auto& graphs = FOwner.ZirGraphs();
  const double t = FPozicioIdo;
  for (int r = 0; r < 2; ++r) {
    const TMerTip tip = FOwner.GetMertip(r);
    for (int q = 0; q < static_cast<int>(graphs.size()); ++q) {
      // Each box on its own: a failure hides that box and leaves the others.
      try {
        const TZirGraph& g = *graphs[static_cast<size_t>(q)];
        const TZirCurve* c = g.TopCurve();
        // The box is hidden for a hidden strip, a strip with no curve, a non-analog top curve, or
        // row 1 when the curve needs only one measurement.
        if (!g.Lathato() || !c || c->JelTip() != JelTip_valos || (r == 1 && !KetMeresKell(*c))) {
          Elrejt(q, r);
          continue;
        }
        switch (tip) {
          case mtMinta:
            MintaKijelez(q, r, *c);
            break;
          case mtRMS:
            if (c->IdopontInCurve(t))
              RMSKijelez(q, r, *c);
            else
              Elrejt(q, r);
            break;
          case mtP:
          case mtQ:
          case mtS:
          case mtR:
          case mtX:
          case mtZ:
            KetGorbeKijelez(q, r, *c);
            break;
          case mtFFT1:
          case mtFFT2:
          case mtFFT3:
          case mtFFT5:
          case mtFFT7:
            if (c->IdopontInCurve(t))
              FourierKijelez(MerTipFelharmonikus(tip), q, r, *c);
            else
              Elrejt(q, r);
            break;
        }
      } catch (...) {
        Elrejt(q, r);
      }
    }
  }
}

void TMarker::MintaKijelez(int Index, int ValueIx, const TZirCurve& Curve) {
  if (!Curve.IdopontInCurve(FPozicioIdo)) {
    Elrejt(Index, ValueIx);
    return;
  }
  // The curve value is read at this marker, whichever side it is on.
  TMeresKornyezet k = Kornyezet();
  // Overwrites the environment's BMPozicio with this marker's time, so MeresErtek samples the
  // curve here.
  k.BMPozicio = FPozicioIdo;
  TMeresReszlet reszlet;
  const std::optional<double> v = MeresErtek(mtMinta, Curve, nullptr, k, &reszlet);
  // An exact sample gets kExactValueColor; any other value gets kInterpolatedValueColor.
  SetColor(Index, ValueIx, reszlet.Exact ? kExactValueColor : kInterpolatedValueColor);
  SetText(Index, ValueIx, v ? MeasuredText(*v, Curve.Units(), CurveScale(Curve)) : kNincsErtek);
  SetVisible(Index, ValueIx, true);
}

void TMarker::RMSKijelez(int Index, int ValueIx, const TZirCurve& Curve) {
  TMarker* o = Masik();
  // If the other marker's time lies outside the curve, the span is not covered, so the boxes of
  // this slot are hidden on both markers.
  if (o && !Curve.IdopontInCurve(o->PozicioIdo())) {
    Elrejt(Index, ValueIx);
    o->Elrejt(Index, ValueIx);
    return;
  }
  const std::optional<double> v = MeresErtek(mtRMS, Curve, nullptr, Kornyezet());
  const std::string text = v ? MeasuredText(*v, Curve.Units(), CurveScale(Curve)) : kNincsErtek;
  SetColor(Index, ValueIx, kMeasurementColor);
  SetText(Index, ValueIx, text);
  SetVisible(Index, ValueIx, true);
  // Both markers show the one RMS of the span between them.
  if (o) {
    o->SetColor(Index, ValueIx, kMeasurementColor);
    o->SetText(Index, ValueIx, text);
    o->SetVisible(Index, ValueIx, true);
  }
}

void TMarker::LathatoTart() {
  const int64_t p = FPozicio;
  const int64_t w = FOwner.CurveAreaWidth();
  const int64_t m = FOwner.HorzScrollMax();
  int64_t pos = FOwner.AblakPozicio();
  // Scrolls so the marker stays at least 100 px from either edge; with p 40 and pos 500, pos
  // becomes 440. On the right side the result is clamped to HorzScrollMax.
  if (p < 100 && pos > 0) pos = std::max<int64_t>(0, pos - (100 - p));
  if (p + 100 > w && pos < m) pos = std::min<int64_t>(m, pos + (p + 100 - w));
  FOwner.SetAblakPozicio(pos);
}

void TMarker::Leptetes(bool Balra) {
  const double t = FPozicioIdo;
  const double minIdo = FOwner.MinRelIdo();
  const double maxIdo = FOwner.MaxRelIdo();
  // Stepping stops at the ends of the record's time range.
  if ((Balra && t <= minIdo) || (!Balra && t >= maxIdo)) return;
  double uj = 0;
  // A marker lying beyond the far end first jumps to that end of the range.
  if (Balra && t > maxIdo) {
    uj = maxIdo;
  } else if (!Balra && t < minIdo) {
    uj = minIdo;
  } else {
    const TZirCurve* c = FOwner.ElsoValosCurve();
    if (!c || c->PointCount() == 0) return;
    int k = 0;
    // Kereses gives the index k for t, and the step moves to the sample before or after it on the
    // first analog curve.
    c->Kereses(t, k);
    if (Balra) {
      if (k <= 0) return;
      uj = c->X(k - 1);
    } else {
      if (k >= c->PointCount() - 1) return;
      uj = c->X(k + 1);
    }
  }
  const int64_t ujPoz = FOwner.IdoToPoz(uj, FOwner.AblakPozicio());
  // A step that would bring the markers closer than kMarkerTav is refused.
  if (!LepesEngedett(ujPoz)) return;
  // The exact sample time is kept, because SetPozicio2 stops it from being recomputed from the
  // pixel.
  FPozicioIdo = uj;
  SetPozicio2(ujPoz);
  LathatoTart();
  FOwner.MarkerLepesUtan();
}

// --- TBalMarker ---------------------------------------------------------------------------------

void TBalMarker::SetText(int Index, int ValueIx, const std::string& Value) {
  // The left marker's boxes end kMarkerBoxTav before its line.
  if (TValueLabel* b = SzovegMeret(Index, ValueIx, Value))
    b->Left = FPozicio - b->Width - kMarkerBoxTav;
}

void TBalMarker::KetGorbeKijelez(int Index, int ValueIx, const TZirCurve& Curve) {
  SetColor(Index, ValueIx, kMeasurementColor);
  const int a = FOwner.AktSelected();
  const int b = FOwner.Kiv2Ix();
  const auto& graphs = FOwner.ZirGraphs();
  const int n = static_cast<int>(graphs.size());
  const double t = FPozicioIdo;
  // Two-curve measurements appear only in the slots of the active selection a and the second
  // selection b; if either curve misses the marker time, both slots are hidden.
  if (a >= 0 && b >= 0 && a < n && b < n && (Index == a || Index == b)) {
    const TZirCurve* u = graphs[static_cast<size_t>(a)]->TopCurve();
    const TZirCurve* i = graphs[static_cast<size_t>(b)]->TopCurve();
    if (!u || !i || !u->IdopontInCurve(t) || !i->IdopontInCurve(t)) {
      Elrejt(Index, ValueIx);
      Elrejt(b, ValueIx);
      return;
    }
    // The value is computed once, at a's slot, with u from a and i from b, and then written to
    // both slots.
    if (Index == a) {
      const TMerTip tip = FOwner.GetMertip(ValueIx);
      const std::optional<double> v = MeresErtek(tip, *u, i, Kornyezet());
      const std::string text =
          v ? MeasuredText(
                  *v, MeasuredUnit(tip, u->Units(), i->Units()),
                  tip == mtP || tip == mtQ || tip == mtS ? CurveScale(*u) * CurveScale(*i) : 0)
            : kNincsErtek;
      SetText(Index, ValueIx, text);
      SetText(b, ValueIx, text);
    }
    SetVisible(Index, ValueIx, true);
    return;
  }
  // All other strips show the placeholder, and it is visible only where the curve covers the time.
  SetText(Index, ValueIx, kNincsErtek);
  SetVisible(Index, ValueIx, Curve.IdopontInCurve(t));
}

void TBalMarker::FourierKijelez(int Felh, int Index, int ValueIx, const TZirCurve& Curve) {
  SetColor(Index, ValueIx, kMeasurementColor);
  const std::optional<double> v = MeresErtek(FourierMerTip(Felh), Curve, nullptr, Kornyezet());
  SetText(Index, ValueIx, v ? MeasuredText(*v, Curve.Units(), CurveScale(Curve)) : kNincsErtek);
  SetVisible(Index, ValueIx, true);
}

void TBalMarker::SetPozicio(int64_t Value) {
  TMarker::SetPozicio(Value);
  // After the move, every box is re-anchored to the new position using its current width.
  for (auto& row : FValueEdits)
    for (auto& b : row) b.Left = FPozicio - b.Width - kMarkerBoxTav;
}

std::string TBalMarker::GetNev() const {
  return Tr("Left Marker");
}

int64_t TBalMarker::KezdoPozicio(int64_t Pos) {
  const TMarker* jobb = FOwner.JobbMarker();
  // A position at least kMarkerTav before the right marker, or any position when there is no right
  // marker, is kept as given.
  if (!jobb || Pos < jobb->Pozicio() - kMarkerTav) return Pos;
  // Otherwise the marker is placed kMarkerTav before the right marker.
  Pos = jobb->Pozicio() - kMarkerTav;
  if (Pos < 0) {
    // No room before the right marker: it moves 10 px inside the view's left edge.
    FPozicio = 0;
    FPozicioIdo = FOwner.PozToIdo(0);
    FOwner.JobbMarker()->SetPozicio(kMarkerTav);
    Pos = 0;
  }
  return Pos;
}

bool TBalMarker::LepesEngedett(int64_t UjPoz) const {
  const TMarker* jobb = FOwner.JobbMarker();
  // A step is allowed if the new position stays at least kMarkerTav left of the right marker.
  return !jobb || UjPoz + kMarkerTav <= jobb->Pozicio();
}

// --- TJobbMarker --------------------------------------------------------------------------------

void TJobbMarker::SetText(int Index, int ValueIx, const std::string& Value) {
  // The right marker's boxes start past its width plus kMarkerBoxTav.
  if (TValueLabel* b = SzovegMeret(Index, ValueIx, Value))
    b->Left = FPozicio + kMarkerWidth + kMarkerBoxTav;
}

void TJobbMarker::KetGorbeKijelez(int Index, int ValueIx, const TZirCurve&) {
  // Two-curve and Fourier values appear only in the left marker's boxes, so the right marker hides
  // these slots.
  Elrejt(Index, ValueIx);
}

void TJobbMarker::FourierKijelez(int, int Index, int ValueIx, const TZirCurve&) {
  Elrejt(Index, ValueIx);
}

std::string TJobbMarker::GetNev() const {
  return Tr("Right Marker");
}

int64_t TJobbMarker::KezdoPozicio(int64_t Pos) {
  const TMarker* bal = FOwner.BalMarker();
  // A position at least kMarkerTav after the left marker, or any position when there is no left
  // marker, is kept as given; otherwise the marker is placed kMarkerTav after the left one.
  if (!bal || Pos >= bal->Pozicio() + kMarkerTav) return Pos;
  Pos = bal->Pozicio() + kMarkerTav;
  // MarkerLimit is the rightmost position the right marker may take.
  const int64_t limit = FOwner.MarkerLimit();
  if (Pos > limit) {
    // No room after the left marker: it moves 10 px inside the drag limit at the right.
    FPozicio = limit;
    FPozicioIdo = FOwner.PozToIdo(limit);
    FOwner.BalMarker()->SetPozicio(limit - kMarkerTav);
    Pos = limit;
  }
  return Pos;
}

bool TJobbMarker::LepesEngedett(int64_t UjPoz) const {
  const TMarker* bal = FOwner.BalMarker();
  // A step is allowed if the new position stays at least kMarkerTav right of the left marker.
  return !bal || bal->Pozicio() + kMarkerTav <= UjPoz;
}

}  // namespace tavlon
