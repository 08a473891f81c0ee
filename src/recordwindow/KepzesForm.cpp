/*
 * Holds the state of the dialog that builds a new curve from one or two analog curves of a record
 * window. Open collects the window's JelTip_valos curves into FCurves, and FGorbe1/FGorbe2 index
 * that list, with -1 meaning no choice (Curve turns any bad index into nullptr). Each setter that
 * changes sources, mode, operation or constants ends in Frissit, which rebuilds the automatic name
 * and units. Ok parses the typed constants into FAErt/FBErt/FCErt, and only after it succeeds does
 * KepzesLeiro turn the choice into a descriptor.
 */
#include "recordwindow/KepzesForm.h"

#include "curves/KepzettGorbe.h"
#include "recordwindow/CurveNames.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// The first curve of a strip of the window, when the strip exists.
const TZirCurve* StripCurve(const TMDIChild& w, int row) {
  const auto& graphs = w.ZirGraphs();
  // An out-of-range row gives nullptr, for example a Kiv2Ix of -1 when no second strip is chosen.
  if (row < 0 || row >= static_cast<int>(graphs.size())) return nullptr;
  const TZirGraph& g = *graphs[static_cast<size_t>(row)];
  // Only the strip's first curve counts. An empty strip gives nullptr, just like a missing one.
  return g.CurveCount() > 0 ? g.ZirCurve(0) : nullptr;
}

}  // namespace

bool TKepzesForm::Open(const TMDIChild* window) {
  FWindow = window;
  // Cleared on every open, so reopening for another window keeps no pointers into the old one.
  FCurves.clear();
  if (!window) return false;
  const TZirCurves& all = window->ZirCurves();
  for (int i = 0; i < all.Count(); ++i)
    if (all.Items(i).JelTip() == JelTip_valos) FCurves.push_back(&all.Items(i));
  if (FCurves.empty()) return false;
  // Linear search over the analog list. A nullptr or a curve that is not analog gives -1.
  auto indexOf = [this](const TZirCurve* c) {
    for (size_t i = 0; i < FCurves.size(); ++i)
      if (FCurves[i] == c) return static_cast<int>(i);
    return -1;
  };
  const int first = indexOf(StripCurve(*window, window->AktSelected()));
  const int second = indexOf(StripCurve(*window, window->Kiv2Ix()));
  // When the selected strip's first curve is not analog, the first analog curve (index 0) is taken
  // instead.
  FGorbe1 = first >= 0 ? first : 0;
  // With no usable second strip but two or more analog curves, the second list still gets index 1.
  // With a single analog curve it gets -1.
  FGorbe2 = second >= 0 ? second : (FCurves.size() > 1 ? 1 : -1);
  // Two-curve mode is only chosen when the second strip's first curve is analog.
  SetEgyGorbe(second < 0);
  return true;
}

const TZirCurve* TKepzesForm::Curve(int ix) const {
  return ix >= 0 && ix < static_cast<int>(FCurves.size()) ? FCurves[static_cast<size_t>(ix)]
                                                          : nullptr;
}

std::string TKepzesForm::Nev(int ix) const {
  const TZirCurve* c = Curve(ix);
  return c ? c->Name() : std::string();
}

void TKepzesForm::SetGorbe1(int ix) {
  // An invalid index is stored as -1, which makes OkEnabled false until a curve is chosen.
  FGorbe1 = Curve(ix) ? ix : -1;
  Frissit();
}

void TKepzesForm::SetGorbe2(int ix) {
  FGorbe2 = Curve(ix) ? ix : -1;
  Frissit();
}

void TKepzesForm::SetEgyGorbe(bool v) {
  FEgyGorbe = v;
  // One-curve mode only offers Add and Multiply, so any other operation falls back to Add.
  if (v && (FMuvelet == TKepzesMuvelet::Subtract || FMuvelet == TKepzesMuvelet::Divide))
    FMuvelet = TKepzesMuvelet::Add;
  // Entering two-curve mode without a valid second curve picks index 0, which may be the same
  // curve as the first.
  if (!v && !Curve(FGorbe2)) FGorbe2 = FCurves.empty() ? -1 : 0;
  Frissit();
}

void TKepzesForm::SetMuvelet(TKepzesMuvelet m) {
  // Subtract and divide take two curves.
  if (FEgyGorbe && (m == TKepzesMuvelet::Subtract || m == TKepzesMuvelet::Divide)) return;
  FMuvelet = m;
  Frissit();
}

void TKepzesForm::SetA(const std::string& v) {
  FA = v;
  Frissit();
}
void TKepzesForm::SetB(const std::string& v) {
  FB = v;
  Frissit();
}
void TKepzesForm::SetC(const std::string& v) {
  FC = v;
  Frissit();
}

void TKepzesForm::SetAutoName(bool v) {
  FAutoName = v;
  Frissit();
}

void TKepzesForm::SetGorbeNev(const std::string& v) {
  // While the name is automatic the typed text is dropped, since the next Frissit would overwrite
  // FNev anyway.
  if (!FAutoName) FNev = v;
}

void TKepzesForm::SetGorbeDim(const std::string& v) {
  if (!FAutoName) FDim = v;
}

std::string TKepzesForm::Preview() const {
  const std::string n1 = Nev(FGorbe1), n2 = Nev(FGorbe2);
  // One-curve mode shows only A. For example, Multiply on "Ia" previews "Ia * A".
  if (FEgyGorbe)
    return FormatMessageText(FMuvelet == TKepzesMuvelet::Multiply ? "%s * A" : "%s + A", {n1});
  const char* pattern = "C *((A * %s) + (B * %s))";
  switch (FMuvelet) {
    case TKepzesMuvelet::Add:
      break;
    case TKepzesMuvelet::Subtract:
      pattern = "C *((A * %s) - (B * %s))";
      break;
    case TKepzesMuvelet::Multiply:
      pattern = "C *((A * %s) * (B * %s))";
      break;
    case TKepzesMuvelet::Divide:
      pattern = "C *((A * %s) / (B * %s))";
      break;
  }
  return FormatMessageText(pattern, {n1, n2});
}

void TKepzesForm::Frissit() {
  // Does nothing while the user owns the name or before Open has set a window.
  if (!FAutoName || !FWindow) return;
  const TZirCurve* c1 = Curve(FGorbe1);
  const TZirCurve* c2 = Curve(FGorbe2);
  const std::string n1 = Nev(FGorbe1), n2 = Nev(FGorbe2);
  const std::string u1 = c1 ? c1->Units() : "", u2 = c2 ? c2->Units() : "";
  std::string name;
  if (FEgyGorbe) {
    // Uses A exactly as typed. For example, curve "Ia" with A "2" and Add gives "Ia+2", keeping
    // the first curve's units.
    name = FormatMessageText(FMuvelet == TKepzesMuvelet::Multiply ? "%s*%s" : "%s+%s", {n1, FA});
    FDim = u1;
  } else {
    const char* op = "+";
    FDim = u1;
    switch (FMuvelet) {
      case TKepzesMuvelet::Add:
        break;
      case TKepzesMuvelet::Subtract:
        op = "-";
        break;
      case TKepzesMuvelet::Multiply:
        op = "*";
        // Only Multiply and Divide combine the units. For example, "V" and "A" give "V*A" or
        // "V/A", while Add and Subtract keep the first curve's units.
        FDim = u1 + "*" + u2;
        break;
      case TKepzesMuvelet::Divide:
        op = "/";
        FDim = u1 + "/" + u2;
        break;
    }
    name = n1 + op + n2;
  }
  // The name is first cut to kMaxNev and only then checked against the window's curves, so a
  // generated unique name is built from the shortened text.
  name = CutCharacters(name, kMaxNev);
  if (FindCurveName(FWindow->ZirCurves(), name))
    name = SetUniqueName(FWindow->ZirCurves(), name, kMaxNev);
  FNev = name;
}

bool TKepzesForm::OkEnabled() const {
  return Curve(FGorbe1) && (FEgyGorbe || Curve(FGorbe2));
}

bool TKepzesForm::Ok(std::string& error, TFocus& focus) {
  error.clear();
  focus = TFocus::None;
  if (!OkEnabled() || !FWindow) return false;
  // The name is checked first, whether typed or automatic, before any constant is parsed.
  if (FindCurveName(FWindow->ZirCurves(), FNev)) {
    // Switching the automatic name off keeps Frissit from replacing the name the user must now
    // correct.
    FAutoName = false;
    focus = TFocus::Name;
    error = Tr("Channel name must be unique!");
    return false;
  }
  auto number = [&](const std::string& text, double& v, TFocus f) {
    if (TryLocaleStrToFloat(text, v)) return true;
    focus = f;
    error = FormatMessageText(Tr("'%s' is not a valid floating point value"), {text});
    return false;
  };
  // Constants are parsed in the order A, B, C, and the first failure stops the chain with its
  // field focused. Values parsed before a later failure stay stored.
  if (!number(FA, FAErt, TFocus::A)) return false;
  // One-curve mode needs only A, so B and C are not checked at all.
  if (FEgyGorbe) return true;
  if (!number(FB, FBErt, TFocus::B)) return false;
  // Only an exact zero B is refused, and only for Divide.
  if (FBErt == 0 && FMuvelet == TKepzesMuvelet::Divide) {
    focus = TFocus::B;
    error = Tr("Floating point division by zero");
    return false;
  }
  return number(FC, FCErt, TFocus::C);
}

TKepzesLeiro TKepzesForm::KepzesLeiro() const {
  // Value-initialised, so without a first curve the caller gets an all-zero descriptor.
  TKepzesLeiro d{};
  const TZirCurve* c1 = Curve(FGorbe1);
  const TZirCurve* c2 = Curve(FGorbe2);
  if (!c1) return d;
  d.ForrasID1 = c1->JelID();
  d.KonstA = DoubleToReal48(FAErt);
  if (FEgyGorbe) {
    // One-curve mode maps Multiply to ktSzorzas and anything else to ktHozzaadas. ForrasID2,
    // KonstB and KonstC stay zero.
    d.KepzesTipus = FMuvelet == TKepzesMuvelet::Multiply ? ktSzorzas : ktHozzaadas;
    return d;
  }
  switch (FMuvelet) {
    case TKepzesMuvelet::Add:
      d.KepzesTipus = ktOsszeg;
      break;
    case TKepzesMuvelet::Subtract:
      d.KepzesTipus = ktKulonbseg;
      break;
    case TKepzesMuvelet::Multiply:
      d.KepzesTipus = ktSzorzat;
      break;
    case TKepzesMuvelet::Divide:
      d.KepzesTipus = ktHanyados;
      break;
  }
  // A missing second curve is written as source ID 0.
  d.ForrasID2 = c2 ? c2->JelID() : 0;
  d.KonstB = DoubleToReal48(FBErt);
  d.KonstC = DoubleToReal48(FCErt);
  return d;
}

}  // namespace tavlon
