// The record window's operations on its two markers: creation and removal, re-creation after a
// zoom or a layout change, the read-out texts of the main window, keyboard steps, the position
// entry, the mouse gestures in the curve area, and the painting of lines and boxes.
#include <algorithm>
#include <cmath>

#include "curves/CurveText.h"
#include "records/TextHelpers.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// A number as the user types it: the locale's decimal separator, no thousands separators.
bool LocaleStrToFloat(const std::string& text, double& value) {
  const char sep = FormatSettings().DecimalSeparator;
  std::string s = text;
  if (sep != '.') {
    if (s.find('.') != std::string::npos) return false;
    std::replace(s.begin(), s.end(), sep, '.');
  }
  return TryPontStrToFloat(s, value);
}

int CodePoints(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000));
}

}  // namespace

// --- Creation and removal -----------------------------------------------------------------------

void TMDIChild::BalMarkerCreate(bool letrehoz, int64_t poz) {
  if (FMarkerUnderMouse == FBalMarker.get()) {
    FMarkerUnderMouse = nullptr;
    FMarkerDragged = false;
  }
  FBalMarker.reset();
  if (letrehoz) {
    // The window holds the marker before it measures (its RMS reads the other marker).
    FBalMarker = std::make_unique<TBalMarker>(*this);
    FBalMarker->Init(poz);
  } else if (FJobbMarker) {
    FJobbMarker->SetPozicio2(FJobbMarker->Pozicio());
  }
  MPozCtrlsRefresh();
  Changed();
}

void TMDIChild::JobbMarkerCreate(bool letrehoz, int64_t poz) {
  if (FMarkerUnderMouse == FJobbMarker.get()) {
    FMarkerUnderMouse = nullptr;
    FMarkerDragged = false;
  }
  FJobbMarker.reset();
  if (letrehoz) {
    FJobbMarker = std::make_unique<TJobbMarker>(*this);
    FJobbMarker->Init(poz);
  } else if (FBalMarker) {
    FBalMarker->SetPozicio2(FBalMarker->Pozicio());
  }
  MPozCtrlsRefresh();
  Changed();
}

void TMDIChild::MarkersRecreate(bool bal, double balIdo, int64_t balPoz, bool jobb, double jobbIdo,
                                int64_t jobbPoz) {
  FMarkerUnderMouse = nullptr;
  FMarkerDragged = false;
  FBalMarker.reset();
  FJobbMarker.reset();
  // The right one first, so that the left one's RMS, computed last, reaches both.
  if (jobb) {
    FJobbMarker = std::make_unique<TJobbMarker>(*this);
    FJobbMarker->Init2(jobbPoz, jobbIdo);
  }
  if (bal) {
    FBalMarker = std::make_unique<TBalMarker>(*this);
    FBalMarker->Init2(balPoz, balIdo);
  }
  MPozCtrlsRefresh();
}

void TMDIChild::MarkersUpdate() {
  if (FBalMarker) FBalMarker->SetPozicio2(FBalMarker->Pozicio());
  if (FJobbMarker) FJobbMarker->SetPozicio2(FJobbMarker->Pozicio());
  Changed();
}

void TMDIChild::UpdateCurves() {
  SetCurves(false);
  const bool bal = FBalMarker != nullptr, jobb = FJobbMarker != nullptr;
  if (bal || jobb)
    MarkersRecreate(bal, bal ? FBalMarker->PozicioIdo() : 0, bal ? FBalMarker->Pozicio() : 0, jobb,
                    jobb ? FJobbMarker->PozicioIdo() : 0, jobb ? FJobbMarker->Pozicio() : 0);
  MPozCtrlsRefresh();
  Changed();
}

void TMDIChild::VizszGorgetes(int64_t delta) {
  // The markers move with the curves: the same time at the pixel it now has.
  if (FBalMarker) FBalMarker->SetPozicio2(FBalMarker->Pozicio() - delta);
  if (FJobbMarker) FJobbMarker->SetPozicio2(FJobbMarker->Pozicio() - delta);
}

TMarker* TMDIChild::MasikMarker(const TMarker* marker) const {
  if (!marker) return nullptr;
  if (marker == FJobbMarker.get()) return FBalMarker.get();
  return FJobbMarker.get();
}

TMarker* TMDIChild::AktMarker() const {
  if (FBalMarker) return FBalMarker.get();
  return FJobbMarker.get();
}

// --- Read-out -----------------------------------------------------------------------------------

void TMDIChild::MPozCtrlsRefresh() {
  TMarkerReadout r;
  r.BalVan = FBalMarker != nullptr;
  r.JobbVan = FJobbMarker != nullptr;
  if (FBalMarker) {
    r.MPoz = SzamCsoportos(FBalMarker->PozicioIdo()) + "ms";
    if (FJobbMarker) {
      const double d = FJobbMarker->PozicioIdo() - FBalMarker->PozicioIdo();
      if (FIdoTartInMs) {
        r.MKul = SzamCsoportos(d) + "ms";
      } else {
        // The phase angle of the interval in the line period, five decimals at most.
        const double periods = d / FLineFrek.EgyPeriodus();
        const double frac = periods - std::trunc(periods);
        r.MKul = SzamCsoportos(RoundHalfEven(frac * 360 * 100000) / 100000) + "\xC2\xB0";
      }
    }
  }
  FMarkerReadout = r;
  if (FOnMPozCtrlsRefresh) FOnMPozCtrlsRefresh();
}

void TMDIChild::SetIdoTartInMs(bool v) {
  FIdoTartInMs = v;
  MPozCtrlsRefresh();
}

TMeresKornyezet TMDIChild::MeresKornyezet() const {
  TMeresKornyezet k;
  k.EgyPeriodus = FLineFrek.EgyPeriodus();
  if (FBalMarker) k.BMPozicio = FBalMarker->PozicioIdo();
  if (FJobbMarker) k.JMPozicio = FJobbMarker->PozicioIdo();
  return k;
}

void TMDIChild::SetTextMeasure(TTextMeasureFn fn) {
  FTextMeasure = std::move(fn);
  if (FBalMarker) FBalMarker->SetNagyitas();
  if (FJobbMarker) FJobbMarker->SetNagyitas();
  MarkersUpdate();
}

TTextExtent TMDIChild::MeasureBoxText(const std::string& text) const {
  if (FTextMeasure) return FTextMeasure(text);
  // Until the view tells its font: cells of 6 x 13 px.
  return TTextExtent{6 * CodePoints(text), 13};
}

int TMDIChild::ValueLabelHeight() const {
  return MeasureBoxText(" ").Height + 2 * kBoxBorderY;
}

// --- Keyboard steps and position entry ----------------------------------------------------------

void TMDIChild::MarkerLeptetes(bool bal, bool balra) {
  TMarker* m = bal ? static_cast<TMarker*>(FBalMarker.get()) : FJobbMarker.get();
  if (!m) return;
  m->Leptetes(balra);
  Changed();
}

void TMDIChild::MarkerLepesUtan() {
  // The horizontal-scroll reaction at the unchanged position: the markers re-measure.
  VizszGorgetes(0);
  Changed();
}

namespace {

// The allowed times of a marker: 10 ms from the other marker, inside the window's limits.
void PozHatarok(const TMDIChild& w, bool bal, double& lower, double& upper) {
  lower = w.MinRelIdo();
  upper = w.MaxRelIdo();
  if (bal && w.JobbMarker()) upper = std::min(upper, w.JobbMarker()->PozicioIdo() - kMarkerTav);
  if (!bal && w.BalMarker()) lower = std::max(lower, w.BalMarker()->PozicioIdo() + kMarkerTav);
}

}  // namespace

TMarkerPozKerdes TMDIChild::MarkerPozKerdes(bool bal) const {
  TMarkerPozKerdes q;
  const TMarker* m = bal ? static_cast<const TMarker*>(FBalMarker.get()) : FJobbMarker.get();
  if (!m) return q;
  q.Van = true;
  double lower = 0, upper = 0;
  PozHatarok(*this, bal, lower, upper);
  if (upper < lower) {
    q.Figyelmeztetes = Tr("First change the other marker position!");
    return q;
  }
  q.Cim = m->Nev();
  q.Prompt =
      FormatMessageText(Tr("Position (%s - %s) [ms]:"), {ErtekSzoveg(lower), ErtekSzoveg(upper)});
  q.Alap = ErtekSzoveg(m->PozicioIdo());
  return q;
}

std::string TMDIChild::MarkerPozValasz(bool bal, const std::string& text) {
  TMarker* m = bal ? static_cast<TMarker*>(FBalMarker.get()) : FJobbMarker.get();
  if (!m) return std::string();
  double lower = 0, upper = 0;
  PozHatarok(*this, bal, lower, upper);
  if (upper < lower) return Tr("First change the other marker position!");
  double value = 0;
  // The time is kept to 0.01 ms; the range applies to the kept time, so a typed 15.004 passes
  // an upper limit of 15.
  const bool parsed = LocaleStrToFloat(text, value);
  const double uj = parsed ? RoundHalfEven(value * 100) / 100 : 0;
  if (!parsed || !(uj >= lower && uj <= upper))
    return FormatMessageText(Tr("'%s' is not a valid floating point value"), {text});
  m->SetPozicioIdo(uj);
  m->SetPozicio2(IdoToPoz(uj, FAblakPozicio));
  Changed();
  return std::string();
}

void TMDIChild::MarkerIdoBeallit(bool bal, double ido) {
  const int64_t poz = IdoToPoz(ido, FAblakPozicio);
  if (bal) {
    if (!FBalMarker) FBalMarker = std::make_unique<TBalMarker>(*this);
    FBalMarker->Init2(poz, ido);
  } else {
    if (!FJobbMarker) FJobbMarker = std::make_unique<TJobbMarker>(*this);
    FJobbMarker->Init2(poz, ido);
  }
  MPozCtrlsRefresh();
  Changed();
}

// --- Mouse --------------------------------------------------------------------------------------

TMarker* TMDIChild::MarkerKeres(int64_t x) {
  TMarker* m = nullptr;
  if (FBalMarker && std::llabs(FBalMarker->Pozicio() - x) < kMarkerKeresTav)
    m = FBalMarker.get();
  else if (FJobbMarker && std::llabs(FJobbMarker->Pozicio() - x) < kMarkerKeresTav)
    m = FJobbMarker.get();
  FMarkerUnderMouse = m;
  return m;
}

bool TMDIChild::SBoxCurveMouseDown(int64_t x) {
  if (FMarkerDragged) return false;
  if (!MarkerKeres(x)) return false;
  FMarkerDragged = true;
  FMarkerDragX = x - FMarkerUnderMouse->Pozicio();
  return true;
}

bool TMDIChild::SBoxCurveMouseMove(int64_t x) {
  if (!FMarkerDragged || !FMarkerUnderMouse) {
    MarkerKeres(x);
    return false;
  }
  const int64_t p = x - FMarkerDragX;
  const int64_t limit = MarkerLimit();
  int64_t uj = 0;
  if (FMarkerUnderMouse == FBalMarker.get()) {
    if (FJobbMarker && FJobbMarker->Pozicio() < p + kMarkerTav)
      uj = FJobbMarker->Pozicio() - kMarkerTav;
    else if (FJobbMarker || p < limit)
      uj = std::max<int64_t>(p, 0);
    else
      uj = limit;
  } else {
    if (FBalMarker && p - kMarkerTav < FBalMarker->Pozicio())
      uj = FBalMarker->Pozicio() + kMarkerTav;
    else if (!FBalMarker && p < kMarkerTav)
      uj = kMarkerTav;
    else if (p >= limit)
      uj = limit;
    else
      uj = p;
  }
  // The same pixel gives the same time and the same values.
  if (uj == FMarkerUnderMouse->Pozicio()) return false;
  FMarkerUnderMouse->SetPozicio(uj);
  Changed();
  return true;
}

void TMDIChild::SBoxCurveMouseUp(int64_t x) {
  if (!FMarkerDragged) return;
  FMarkerDragged = false;
  MarkerKeres(x);
}

std::string TMDIChild::MarkerHint() const {
  if (!FMarkerUnderMouse) return std::string();
  return FMarkerUnderMouse == FBalMarker.get() ? FMarkerReadout.MPoz : FMarkerReadout.MKul;
}

// --- Painting -----------------------------------------------------------------------------------

int64_t TMDIChild::ValueLabelPaintLeft(const TMarker& m, const TValueLabel& b) const {
  // A box that the view's edge would cut goes to the other side of its marker when it fits
  // there before the other marker; the texts then stay readable near the edges.
  const int64_t width = FCurveAreaWidth;
  const int64_t gap = kMarkerWidth + kMarkerBoxTav;
  if (m.IsBal() && b.Left < 0) {
    const int64_t alt = m.Pozicio() + gap;
    const int64_t end = FJobbMarker ? std::min(width, FJobbMarker->Pozicio()) : width;
    if (alt + b.Width < end) return alt;
  } else if (!m.IsBal() && b.Left + b.Width > width) {
    const int64_t alt = m.Pozicio() - kMarkerBoxTav - b.Width;
    const int64_t start = FBalMarker ? std::max<int64_t>(0, FBalMarker->Pozicio() + 1) : 0;
    if (alt > start) return alt;
  }
  return b.Left;
}

void TMDIChild::PaintMarkers(TCanvas& canvas) const {
  const int width = FCurveAreaWidth;
  const TMarker* markers[] = {FJobbMarker.get(), FBalMarker.get()};
  for (const TMarker* m : markers) {
    if (!m) continue;
    for (int r = 0; r < 2; ++r) {
      for (int q = 0; q < m->BoxCount(); ++q) {
        const TValueLabel* b = m->Box(q, r);
        if (!b->Visible) continue;
        const int64_t left = ValueLabelPaintLeft(*m, *b);
        if (left >= width || left + b->Width <= 0) continue;
        const int y = b->Top - FVertPos;
        if (y >= FCurveAreaHeight || y + b->Height <= 0) continue;
        DrawValueLabel(canvas, *b, ClampToInt(left), y);
      }
    }
  }
  TCanvasStateSaver saver(canvas);
  canvas.SetPen(TCanvasPen{kMarkerLineColor, kMarkerWidth, TPenStyle::Solid});
  for (const TMarker* m : markers) {
    if (!m || m->Pozicio() < 0 || m->Pozicio() >= width) continue;
    const int x = static_cast<int>(m->Pozicio());
    canvas.MoveTo(x, MarkerTop());
    canvas.LineTo(x, MarkerTop() + MarkerHeight());
  }
}

}  // namespace tavlon
