/*
 * Holds the left and right markers of a record window in owning pointers and routes to them
 * creation, removal, re-creation, keyboard steps, position entry, mouse drags and painting. The
 * markers reach the window through the host the pair is built with. FUnderMouse points at one of
 * the owned markers, so every path that destroys a marker first clears it or calls Forget. A drag
 * runs MouseDown (offset), MouseMove (clamped moves), then MouseUp. Read-out texts go to FReadout
 * and then to the FOnRefresh callback.
 */
#include "recordwindow/MarkerPair.h"

#include <algorithm>
#include <cmath>

#include "curves/CurveText.h"
#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): a two-byte character
// followed by "ab" is 4 bytes and 3 code points.
int CodePoints(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Keeps a 64-bit view pixel within int range for the canvas; 5000000 becomes 1000000.
int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000));
}

}  // namespace

TMarkerPair::~TMarkerPair() {
  // The markers go before anything they point to.
  FUnderMouse = nullptr;
  FBalMarker.reset();
  FJobbMarker.reset();
}

// Any non-null pointer other than the right marker yields the right marker, which may be null.
TMarker* TMarkerPair::MasikMarker(const TMarker* marker) const {
  if (!marker) return nullptr;
  if (marker == FJobbMarker.get()) return FBalMarker.get();
  return FJobbMarker.get();
}

TMarker* TMarkerPair::AktMarker() const {
  if (FBalMarker) return FBalMarker.get();
  return FJobbMarker.get();
}

// Run before a marker is destroyed, so the mouse state never points at freed memory; a drag of
// that marker ends with it.
void TMarkerPair::Forget(const TMarker* marker) {
  if (FUnderMouse == marker) {
    FUnderMouse = nullptr;
    FDragged = false;
  }
}

// --- Creation and removal -----------------------------------------------------------------------

void TMarkerPair::BalMarkerCreate(bool letrehoz, int64_t poz) {
  Forget(FBalMarker.get());
  FBalMarker.reset();
  // The old left marker is already gone here, so Init's placement sees only the right marker.
  if (letrehoz) {
    // The pair holds the marker before it measures (its RMS reads the other marker).
    FBalMarker = std::make_unique<TBalMarker>(FHost);
    FBalMarker->Init(poz);
  } else if (FJobbMarker) {
    // SetPozicio2 keeps the stored time and recomputes the boxes, now without the removed marker.
    FJobbMarker->SetPozicio2(FJobbMarker->Pozicio());
  }
  FHost.MPozCtrlsRefresh();
}

void TMarkerPair::JobbMarkerCreate(bool letrehoz, int64_t poz) {
  Forget(FJobbMarker.get());
  FJobbMarker.reset();
  if (letrehoz) {
    FJobbMarker = std::make_unique<TJobbMarker>(FHost);
    FJobbMarker->Init(poz);
  } else if (FBalMarker) {
    FBalMarker->SetPozicio2(FBalMarker->Pozicio());
  }
  FHost.MPozCtrlsRefresh();
}

void TMarkerPair::Recreate(bool bal, double balIdo, int64_t balPoz, bool jobb, double jobbIdo,
                           int64_t jobbPoz) {
  // Both markers go, so the mouse state is cleared outright instead of through Forget.
  FUnderMouse = nullptr;
  FDragged = false;
  FBalMarker.reset();
  FJobbMarker.reset();
  // The right one first, so that the left one's RMS, computed last, reaches both.
  if (jobb) {
    FJobbMarker = std::make_unique<TJobbMarker>(FHost);
    FJobbMarker->Init2(jobbPoz, jobbIdo);
  }
  if (bal) {
    FBalMarker = std::make_unique<TBalMarker>(FHost);
    FBalMarker->Init2(balPoz, balIdo);
  }
  FHost.MPozCtrlsRefresh();
}

// The times are read before Recreate destroys the markers; the pixels come from the current view
// position, so after a zoom each time lands at its new pixel.
void TMarkerPair::RecreateAtTimes() {
  const bool bal = FBalMarker != nullptr, jobb = FJobbMarker != nullptr;
  if (!bal && !jobb) return;
  const int64_t pos = FHost.AblakPozicio();
  const double balIdo = bal ? FBalMarker->PozicioIdo() : 0;
  const double jobbIdo = jobb ? FJobbMarker->PozicioIdo() : 0;
  Recreate(bal, balIdo, bal ? FHost.IdoToPoz(balIdo, pos) : 0, jobb, jobbIdo,
           jobb ? FHost.IdoToPoz(jobbIdo, pos) : 0);
}

// Unlike the create functions, this does not refresh the read-out.
void TMarkerPair::Clear() {
  FUnderMouse = nullptr;
  FDragged = false;
  FBalMarker.reset();
  FJobbMarker.reset();
}

void TMarkerPair::Update() {
  if (FBalMarker) FBalMarker->SetPozicio2(FBalMarker->Pozicio());
  if (FJobbMarker) FJobbMarker->SetPozicio2(FJobbMarker->Pozicio());
}

void TMarkerPair::SetNagyitas() {
  if (FBalMarker) FBalMarker->SetNagyitas();
  if (FJobbMarker) FJobbMarker->SetNagyitas();
}

// A positive delta moves the markers left: a marker at 300 with delta 50 goes to 250 and keeps its
// time.
void TMarkerPair::VizszGorgetes(int64_t delta) {
  // The markers move with the curves: the same time at the pixel it now has.
  if (FBalMarker) FBalMarker->SetPozicio2(FBalMarker->Pozicio() - delta);
  if (FJobbMarker) FJobbMarker->SetPozicio2(FJobbMarker->Pozicio() - delta);
}

// --- Read-out -----------------------------------------------------------------------------------

void TMarkerPair::MPozCtrlsRefresh(double period) {
  TMarkerReadout r;
  r.BalVan = FBalMarker != nullptr;
  r.JobbVan = FJobbMarker != nullptr;
  // Without a left marker both texts stay empty, even when the right marker exists.
  if (FBalMarker) {
    r.MPoz = SzamCsoportos(FBalMarker->PozicioIdo()) + "ms";
    if (FJobbMarker) {
      const double d = FJobbMarker->PozicioIdo() - FBalMarker->PozicioIdo();
      if (FIdoTartInMs) {
        r.MKul = SzamCsoportos(d) + "ms";
      } else {
        // The phase angle of the interval in the line period, five decimals at most.
        const double periods = d / period;
        // Only the fractional part of the period count is kept: d = 25 ms and period = 20 ms give
        // 1.25 periods, frac 0.25, 90 degrees.
        const double frac = periods - std::trunc(periods);
        r.MKul = SzamCsoportos(RoundHalfEven(frac * 360 * 100000) / 100000) + "\xC2\xB0";
      }
    }
  }
  FReadout = r;
  if (FOnRefresh) FOnRefresh();
}

// Only the existing markers' times are written; the field of a missing marker keeps what the
// caller put there.
void TMarkerPair::Kornyezet(TMeresKornyezet& k) const {
  if (FBalMarker) k.BMPozicio = FBalMarker->PozicioIdo();
  if (FJobbMarker) k.JMPozicio = FJobbMarker->PozicioIdo();
}

void TMarkerPair::SetTextMeasure(TTextMeasureFn fn) {
  // SetNagyitas re-applies the rows' tops (the box height follows the font), then Update re-sizes
  // every box at its unchanged time.
  FTextMeasure = std::move(fn);
  SetNagyitas();
  Update();
}

// With no measure set, "12.5" is 4 code points, giving 24 x 13 px.
TTextExtent TMarkerPair::MeasureBoxText(const std::string& text) const {
  if (FTextMeasure) return FTextMeasure(text);
  // Until the view tells its font: cells of 6 x 13 px.
  return TTextExtent{6 * CodePoints(text), 13};
}

int TMarkerPair::ValueLabelHeight() const {
  // Text height plus the border above and below: 13 + 2 = 15 with the fallback measure.
  return MeasureBoxText(" ").Height + 2 * kBoxBorderY;
}

// --- Keyboard steps and position entry ----------------------------------------------------------

bool TMarkerPair::Leptetes(bool bal, bool balra) {
  TMarker* m = bal ? static_cast<TMarker*>(FBalMarker.get()) : FJobbMarker.get();
  if (!m) return false;
  m->Leptetes(balra);
  return true;
}

namespace {

// The allowed times of a marker: 10 ms from the other marker, inside the window's limits.
void PozHatarok(const TMarkerHost& w, bool bal, double& lower, double& upper) {
  lower = w.MinRelIdo();
  upper = w.MaxRelIdo();
  // With the right marker at 25 ms the left one may go up to 15 ms at most.
  if (bal && w.JobbMarker()) upper = std::min(upper, w.JobbMarker()->PozicioIdo() - kMarkerTav);
  if (!bal && w.BalMarker()) lower = std::max(lower, w.BalMarker()->PozicioIdo() + kMarkerTav);
}

}  // namespace

TMarkerPozKerdes TMarkerPair::PozKerdes(bool bal) const {
  TMarkerPozKerdes q;
  const TMarker* m = bal ? static_cast<const TMarker*>(FBalMarker.get()) : FJobbMarker.get();
  if (!m) return q;
  q.Van = true;
  double lower = 0, upper = 0;
  PozHatarok(FHost, bal, lower, upper);
  // The limits cross when the other marker is closer than 10 to the window's limit; then no time
  // is allowed.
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

std::string TMarkerPair::PozValasz(bool bal, const std::string& text) {
  TMarker* m = bal ? static_cast<TMarker*>(FBalMarker.get()) : FJobbMarker.get();
  if (!m) return std::string();
  double lower = 0, upper = 0;
  PozHatarok(FHost, bal, lower, upper);
  if (upper < lower) return Tr("First change the other marker position!");
  double value = 0;
  // The time is kept to 0.01 ms; the range applies to the kept time, so a typed 15.004 passes
  // an upper limit of 15.
  const bool parsed = TryLocaleStrToFloat(text, value);
  const double uj = parsed ? RoundHalfEven(value * 100) / 100 : 0;
  // The negated range test also rejects a NaN result, as every comparison with NaN is false.
  if (!parsed || !(uj >= lower && uj <= upper))
    return FormatMessageText(Tr("'%s' is not a valid floating point value"), {text});
  // The time is stored first, so SetPozicio2 places the marker at that pixel while keeping exactly
  // the rounded time.
  m->SetPozicioIdo(uj);
  m->SetPozicio2(FHost.IdoToPoz(uj, FHost.AblakPozicio()));
  return std::string();
}

void TMarkerPair::IdoBeallit(bool bal, double ido) {
  const int64_t poz = FHost.IdoToPoz(ido, FHost.AblakPozicio());
  if (bal) {
    // An existing marker is re-initialised in place, so FUnderMouse stays valid and needs no
    // Forget.
    if (!FBalMarker) FBalMarker = std::make_unique<TBalMarker>(FHost);
    FBalMarker->Init2(poz, ido);
  } else {
    if (!FJobbMarker) FJobbMarker = std::make_unique<TJobbMarker>(FHost);
    FJobbMarker->Init2(poz, ido);
  }
  FHost.MPozCtrlsRefresh();
}

// --- Mouse --------------------------------------------------------------------------------------

TMarker* TMarkerPair::MarkerKeres(int64_t x) {
  TMarker* m = nullptr;
  // The left marker is tried first: with left at 100, right at 103 and x = 102, the left one is
  // found although the right one is nearer. Every call overwrites FUnderMouse, with null when
  // nothing is near.
  if (FBalMarker && std::llabs(FBalMarker->Pozicio() - x) < kMarkerKeresTav)
    m = FBalMarker.get();
  else if (FJobbMarker && std::llabs(FJobbMarker->Pozicio() - x) < kMarkerKeresTav)
    m = FJobbMarker.get();
  FUnderMouse = m;
  return m;
}

bool TMarkerPair::MouseDown(int64_t x) {
  if (FDragged) return false;
  if (!MarkerKeres(x)) return false;
  FDragged = true;
  // The grab offset keeps the marker from jumping to the cursor: grabbed at 102 with the marker at
  // 100, later moves use x - 2.
  FDragX = x - FUnderMouse->Pozicio();
  return true;
}

bool TMarkerPair::MouseMove(int64_t x) {
  if (!FDragged || !FUnderMouse) {
    MarkerKeres(x);
    return false;
  }
  // Not past the view's edge, nor past the last sample into the empty area after the data.
  const int64_t p = std::min(x - FDragX, FHost.DataEndPixel());
  const int64_t limit = FHost.MarkerLimit();
  int64_t uj = 0;
  if (FUnderMouse == FBalMarker.get()) {
    // The left marker stops 10 px before the right one (right at 200, p = 195 gives 190); with a
    // right marker no limit check is needed, and without one it is capped at the limit. Only this
    // middle case clamps to 0.
    if (FJobbMarker && FJobbMarker->Pozicio() < p + kMarkerTav)
      uj = FJobbMarker->Pozicio() - kMarkerTav;
    else if (FJobbMarker || p < limit)
      uj = std::max<int64_t>(p, 0);
    else
      uj = limit;
  } else {
    // The right marker stays at least 10 px right of the left one, or of pixel 0 when there is
    // none, and never past the limit.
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
  if (uj == FUnderMouse->Pozicio()) return false;
  // SetPozicio takes the time at the new pixel unless the window is zooming.
  FUnderMouse->SetPozicio(uj);
  return true;
}

void TMarkerPair::MouseUp(int64_t x) {
  if (!FDragged) return;
  FDragged = false;
  // After release the marker under the cursor is found again, so the hint follows the final
  // position.
  MarkerKeres(x);
}

std::string TMarkerPair::MarkerHint() const {
  if (!FUnderMouse) return std::string();
  // The left marker's hint is its time, the right marker's the interval.
  return FUnderMouse == FBalMarker.get() ? FReadout.MPoz : FReadout.MKul;
}

// --- Painting -----------------------------------------------------------------------------------

int64_t TMarkerPair::ValueLabelPaintLeft(const TMarker& m, const TValueLabel& b) const {
  // A box that the view's edge would cut goes to the other side of its marker when it fits
  // there before the other marker; the texts then stay readable near the edges.
  const int64_t width = FHost.CurveAreaWidth();
  const int64_t gap = kMarkerWidth + kMarkerBoxTav;
  if (m.IsBal() && b.Left < 0) {
    const int64_t alt = m.Pozicio() + gap;
    const int64_t end = FJobbMarker ? std::min(width, FJobbMarker->Pozicio()) : width;
    // Left marker at 20 with a 40 px box at Left = -23: alt = 23, and 63 is before the end, so the
    // box is painted at 23.
    if (alt + b.Width < end) return alt;
    // No room there either: whole at the edge rather than cut.
    if (m.Pozicio() >= 0) return 0;
  } else if (!m.IsBal() && b.Left + b.Width > width) {
    const int64_t alt = m.Pozicio() - kMarkerBoxTav - b.Width;
    // The flipped box of the right marker must stay clear of the left marker's line.
    const int64_t start = FBalMarker ? std::max<int64_t>(0, FBalMarker->Pozicio() + 1) : 0;
    if (alt > start) return alt;
    if (m.Pozicio() <= width && width - b.Width >= 0) return width - b.Width;
  }
  return b.Left;
}

void TMarkerPair::Paint(TCanvas& canvas, int vertPos, int areaHeight) const {
  const int width = FHost.CurveAreaWidth();
  // The right marker's boxes are painted first, so the left one's cover them where they overlap.
  const TMarker* markers[] = {FJobbMarker.get(), FBalMarker.get()};
  for (const TMarker* m : markers) {
    if (!m) continue;
    for (int r = 0; r < 2; ++r) {
      for (int q = 0; q < m->BoxCount(); ++q) {
        const TValueLabel* b = m->Box(q, r);
        if (!b->Visible) continue;
        const int64_t left = ValueLabelPaintLeft(*m, *b);
        // Boxes wholly outside the view, across or down, are skipped; a partly visible one is
        // painted and clipped by the canvas.
        if (left >= width || left + b->Width <= 0) continue;
        const int y = b->Top - vertPos;
        if (y >= areaHeight || y + b->Height <= 0) continue;
        DrawValueLabel(canvas, *b, ClampToInt(left), y);
      }
    }
  }
  // The lines are drawn after all boxes, so they stay on top.
  TCanvasStateSaver saver(canvas);
  canvas.SetPen(TCanvasPen{kMarkerLineColor, kMarkerWidth, TPenStyle::Solid});
  for (const TMarker* m : markers) {
    // A marker scrolled out of the view draws no line, though its boxes may still show after the
    // flip above.
    if (!m || m->Pozicio() < 0 || m->Pozicio() >= width) continue;
    const int x = static_cast<int>(m->Pozicio());
    canvas.MoveTo(x, FHost.MarkerTop());
    canvas.LineTo(x, FHost.MarkerTop() + FHost.MarkerHeight());
  }
}

}  // namespace tavlon
