/*
 * Models the "Format Curve" dialog across several strips. Open collects the visible selected
 * strips, takes the first strip's first curve as the reference and fills the texts; any field in
 * which another strip differs starts empty and not applying. The applies flags (FErv) are changed
 * by Typed, EnterKey, the Choose methods and Leave. FSkalaMin and FSkalaMax hold the scale values
 * parsed from text. Ok rereads the scale texts, validates every strip, and only then writes the
 * applying fields.
 */
#include "recordwindow/FormatumDlg.h"

#include <algorithm>
#include <cstdio>

#include "curves/ZirCurve.h"
#include "recordwindow/CurveNames.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/ZirGraph.h"
#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// A scale as the dialog shows it: 7 significant digits, the locale's decimal separator.
std::string SkalaSzoveg(double v) {
  // Example: 0.5 with a comma locale becomes "0,5".
  std::string s = PontFloatToStrF(v, TFloatFormat::ffGeneral, 7, 0);
  std::replace(s.begin(), s.end(), '.', FormatSettings().DecimalSeparator);
  return s;
}

int NagyitasIndex(int percent) {
  // A zoom that is not in the list, such as 120, returns -1, so the list shows no choice.
  for (size_t i = 0; i < TFormatumDlg::kNagyitasok.size(); ++i)
    if (TFormatumDlg::kNagyitasok[i] == percent) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string TFormatumDlg::NagyitasSzoveg(int percent) {
  char buf[16];
  // The number is padded to three places: 50 gives " 50 %" and 300 gives "300 %".
  std::snprintf(buf, sizeof buf, "%3d %%", percent);
  return buf;
}

bool TFormatumDlg::Open(TMDIChild* window) {
  FWindow = window;
  FStrips.clear();
  FRef = nullptr;
  if (!window) return false;
  const auto& graphs = window->ZirGraphs();
  int top = window->FirstSel(), bottom = window->LastSel();
  // Without a range selection the current row is used. If that is -1 too, the loop below does not
  // run and Open returns false.
  if (top < 0) top = bottom = window->AktSelected();
  // Rows are clamped to the strip list; hidden strips and strips without curves are skipped.
  for (int row = std::max(top, 0); row <= bottom && row < static_cast<int>(graphs.size()); ++row) {
    TZirGraph* g = graphs[static_cast<size_t>(row)].get();
    if (g->Lathato() && g->CurveCount() > 0) FStrips.push_back(g);
  }
  if (FStrips.empty()) return false;
  const TZirCurve& ref = *FStrips.front()->ZirCurve(0);
  FRef = &ref;
  FText = {};
  FErv = {};
  FText[mNev] = ref.Name();
  FText[mDim] = ref.Units();
  FSkalaMax = ref.MaxValue();
  FSkalaMin = ref.MinValue();
  FText[mMax] = SkalaSzoveg(FSkalaMax);
  FText[mMin] = SkalaSzoveg(FSkalaMin);
  FNagyitasIx = NagyitasIndex(ref.JelNagyitas());
  FSzin = ref.Pen().Color;
  FSzinLathato = true;
  FErv[mNev] = true;
  FErv[mSzin] = true;
  FErv[mNagyitas] = FNagyitasIx >= 0;
  // Empty units start out not applying.
  FErv[mDim] = !FText[mDim].empty();
  FErv[mMax] = FErv[mMin] = true;
  bool digital = ref.JelTip() != JelTip_valos;
  for (size_t i = 1; i < FStrips.size(); ++i) {
    const TZirCurve& c = *FStrips[i]->ZirCurve(0);
    // Any digital curve disables the analog-only fields for all strips.
    digital = digital || c.JelTip() != JelTip_valos;
    // A field the curves differ in starts empty and leaves each its own value.
    auto differs = [this](TMezo m) {
      FText[m].clear();
      FErv[m] = false;
    };
    if (c.Name() != ref.Name()) differs(mNev);
    if (c.Units() != ref.Units()) differs(mDim);
    if (c.MinValue() != ref.MinValue()) differs(mMin);
    if (c.MaxValue() != ref.MaxValue()) differs(mMax);
    if (c.Pen().Color != ref.Pen().Color) {
      FSzinLathato = false;
      FErv[mSzin] = false;
    }
    if (c.JelNagyitas() != ref.JelNagyitas()) {
      FNagyitasIx = -1;
      FErv[mNagyitas] = false;
    }
  }
  FEnabled.fill(true);
  // The name can be edited only for a single strip, since Ok writes one name to every strip.
  FEnabled[mNev] = FStrips.size() <= 1;
  for (TMezo m : {mDim, mNagyitas, mMax, mMin, mSzimmetrikus}) FEnabled[m] = !digital;
  return true;
}

TFormatumDlg::TMezo TFormatumDlg::KezdoFokusz() const {
  if (FEnabled[mNev]) return mNev;
  if (FEnabled[mDim]) return mDim;
  // With several strips of which any is digital, both name and units are disabled, so the focus
  // starts on the colour.
  return mSzin;
}

std::string TFormatumDlg::RefText(TMezo m) const {
  if (!FRef) return "";
  switch (m) {
    case mNev:
      return FRef->Name();
    case mDim:
      return FRef->Units();
    case mMax:
      return SkalaSzoveg(FRef->MaxValue());
    case mMin:
      return SkalaSzoveg(FRef->MinValue());
    default:
      return "";
  }
}

void TFormatumDlg::Enter(TMezo m) {
  if (m == mNagyitas) {
    // Only the displayed choice is filled in; the zoom does not apply until it is chosen or Enter
    // is pressed.
    if (FNagyitasIx < 0 && FRef) FNagyitasIx = NagyitasIndex(FRef->JelNagyitas());
    return;
  }
  // Through the enum order, m <= mMin covers name, units, max and min, the only fields that have
  // text.
  if (m <= mMin && FText[m].empty()) FText[m] = RefText(m);
}

void TFormatumDlg::Leave(TMezo m) {
  if (m == mNagyitas) {
    // Leaving the zoom list without an applying choice clears what the list shows.
    if (!FErv[m]) FNagyitasIx = -1;
    return;
  }
  if (m > mMin) return;
  if (!FErv[m]) {
    FText[m].clear();
    return;
  }
  if (m == mMax || m == mMin) {
    double v;
    // A scale text that does not parse is emptied and stops applying, so Ok keeps each curve's own
    // value.
    if (TryLocaleStrToFloat(FText[m], v)) {
      (m == mMax ? FSkalaMax : FSkalaMin) = v;
    } else {
      FText[m].clear();
      FErv[m] = false;
    }
  }
}

void TFormatumDlg::Typed(TMezo m, const std::string& text) {
  if (m > mMin) return;
  FText[m] = text;
  FErv[m] = true;
}

bool TFormatumDlg::ScaleOk(TMezo m, double v, std::string& error) const {
  // A maximum at or below a selected curve's minimum, or the other way round, is no scale.
  for (const TZirGraph* g : FStrips) {
    const TZirCurve& c = *g->ZirCurve(0);
    // Each typed bound is checked against every curve's own opposite bound, not against the other
    // typed field. Example: with a curve minimum of −5, a maximum of −5 is refused and −4.9
    // passes.
    if ((m == mMax && c.MinValue() >= v) || (m == mMin && c.MaxValue() <= v)) {
      error = Tr("Invalid scale interval.");
      return false;
    }
  }
  return true;
}

bool TFormatumDlg::EnterKey(TMezo m, std::string& error) {
  error.clear();
  if (m == mDim) {
    // Enter makes the units apply even when the text is only the reference value filled in by
    // Enter.
    FErv[mDim] = true;
  } else if (m == mNagyitas) {
    if (FNagyitasIx >= 0) FErv[mNagyitas] = true;
  } else if (m == mMax || m == mMin) {
    double v;
    if (!TryLocaleStrToFloat(FText[m], v)) {
      error = FormatMessageText(Tr("'%s' is not a valid floating point value"), {FText[m]});
      return false;
    }
    if (!ScaleOk(m, v, error)) return false;
    (m == mMax ? FSkalaMax : FSkalaMin) = v;
    FErv[m] = true;
  }
  return true;
}

void TFormatumDlg::ChooseNagyitas(int ix) {
  if (ix < 0 || ix >= static_cast<int>(kNagyitasok.size())) return;
  FNagyitasIx = ix;
  FErv[mNagyitas] = true;
}

TCanvasColor TFormatumDlg::SzinKezdo() const {
  // While the colour does not apply, the colour dialog opens on the reference curve's colour.
  return FErv[mSzin] || !FRef ? FSzin : FRef->Pen().Color;
}

void TFormatumDlg::ChooseSzin(TCanvasColor c) {
  FSzin = c;
  FSzinLathato = true;
  FErv[mSzin] = true;
}

void TFormatumDlg::Szimmetrikus() {
  // The max text is read again so that a value typed but not left still counts. A max of "120"
  // gives a min text of "-120". A maximum that is zero, negative or not a number leaves the min
  // alone.
  if (!FErv[mMax]) return;
  double v;
  if (TryLocaleStrToFloat(FText[mMax], v)) FSkalaMax = v;
  if (!(FSkalaMax > 0)) return;
  FSkalaMin = -FSkalaMax;
  FText[mMin] = SkalaSzoveg(FSkalaMin);
  FErv[mMin] = true;
}

bool TFormatumDlg::Ok(std::string& error, TMezo& focus) {
  error.clear();
  if (!FWindow || !FRef) return false;
  // Scale texts typed but not yet left are read now, as leaving them would.
  Leave(mMax);
  Leave(mMin);
  const std::string& nev = FText[mNev];
  // A name that equals the reference name apart from case is neither checked for uniqueness nor
  // written below.
  if (FErv[mNev] && !SameTextNoCase(nev, FRef->Name()) &&
      FindCurveName(FWindow->ZirCurves(), nev)) {
    focus = mNev;
    error = Tr("Channel name must be unique!");
    return false;
  }
  // Every strip is checked before anything is written, so a refusal changes nothing. Example: an
  // applying max of 5 with a curve whose own min is 10 is refused.
  for (const TZirGraph* g : FStrips) {
    const TZirCurve& c = *g->ZirCurve(0);
    const double lo = FErv[mMin] ? FSkalaMin : c.MinValue();
    const double hi = FErv[mMax] ? FSkalaMax : c.MaxValue();
    if (!(hi > lo)) {
      focus = mMax;
      error = Tr("Invalid scale interval.");
      return false;
    }
  }
  // The value is -1 when no zoom is chosen; the write below also requires it to be above 0.
  const int nagyitas = FNagyitasIx >= 0 ? kNagyitasok[static_cast<size_t>(FNagyitasIx)] : -1;
  for (TZirGraph* g : FStrips) {
    TZirCurve& k = *g->ZirCurve(0);
    if (FErv[mNev] && !SameTextNoCase(nev, k.Name())) k.SetName(nev);
    if (FErv[mDim] && !SameTextNoCase(FText[mDim], k.Units())) k.SetUnits(FText[mDim]);
    if (FErv[mMin] && FSkalaMin != k.MinValue()) k.SetMinValue(FSkalaMin);
    if (FErv[mMax] && FSkalaMax != k.MaxValue()) k.SetMaxValue(FSkalaMax);
    if (FErv[mSzin] && FSzin != k.Pen().Color) {
      TCurvePen pen = k.Pen();
      pen.Color = FSzin;
      k.SetPen(pen);
    }
    // The zoom goes onto all curves of the strip, and the strip height follows its first curve.
    if (FErv[mNagyitas] && nagyitas > 0 && nagyitas != k.JelNagyitas()) {
      for (int i = 0; i < g->CurveCount(); ++i) g->ZirCurve(i)->SetJelNagyitas(nagyitas);
      g->SetMagassag(k.JelMagassag());
    }
  }
  // The window is laid out once, after all strips are written.
  FWindow->SetCurves(false);
  return true;
}

}  // namespace tavlon
