/*
 * Turns the window's analog curves into a check list and a phasor per item, draws the checked
 * phasors, and supplies the texts and data rows shown around the diagram. Build reads the strips
 * into FItems, carrying the check and selection of each curve over by name from FSaveList. Refresh
 * then makes one TVektor per item in the same order, so an item index is also a phasor index.
 * Frissites chooses between the two, while Paint recomputes each checked phasor before drawing it;
 * DataRows and Texts report the values of the last Refresh or Paint.
 */
#include "recordwindow/Vektor.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "curves/CurveText.h"
#include "curves/ZirCurve.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/ZirGraph.h"
#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/Translation.h"

namespace tavlon {

double FazorSzog(double re, double im) {
  if (re == 0 && im == 0) return 0;
  // Example: (0, 1) gives 90; (0, -1) gives -90, which becomes 270.
  double fok = std::atan2(im, re) * 180 / std::numbers::pi;
  if (fok < 0) fok += 360;
  // A tiny negative angle comes back as 360 after the addition.
  if (fok >= 360) fok -= 360;
  return fok;
}

double TVektor::AbsErtek() const {
  return std::sqrt(Re * Re + Im * Im);
}

void TVektor::Szamol(const TMeresKornyezet& k) {
  Re = Im = Fok = 0;
  Mintak = 0;
  if (!Curve) return;
  double s = 0, c = 0;
  Mintak = Curve->FFTSinCos(fftBalJobbKozott, 1, k, s, c);
  Re = s;
  Im = c;
  Fok = FazorSzog(Re, Im);
}

TSzimmetrikus SzimmetrikusOsszetevok(std::complex<double> l1, std::complex<double> l2,
                                     std::complex<double> l3) {
  // a is 1 at 120°. For a balanced set l1 = 1, l2 = a², l3 = a, a³ = 1 gives Pozitiv = (1 + 1 + 1)
  // / 3 = 1, while Zero and Negativ are (1 + a + a²) / 3 = 0.
  const std::complex<double> a = std::polar(1.0, 2 * std::numbers::pi / 3);
  TSzimmetrikus s;
  s.Zero = (l1 + l2 + l3) / 3.0;
  s.Pozitiv = (l1 + a * l2 + a * a * l3) / 3.0;
  s.Negativ = (l1 + a * a * l2 + a * l3) / 3.0;
  return s;
}

std::string TVektorForm::ItemText(int ix, const std::string& name) {
  return std::to_string(ix + 1) + ". " + name;
}

void TVektorForm::Build(const TMDIChild& window, const TMeresKornyezet& k) {
  // The state of the list as it was, by curve name.
  if (!FItems.empty()) SaveList();
  FItems.clear();
  for (const auto& g : window.ZirGraphs()) {
    if (g->CurveCount() == 0 || !g->IsAnalog()) continue;
    for (int i = 0; i < g->CurveCount(); ++i) {
      TItem it;
      it.Curve = g->ZirCurve(i);
      it.Nev = it.Curve->Name();
      it.Enabled = g->Lathato();
      it.Checked = true;
      // A curve of a hidden strip is always unchecked. The SaveList at the end records this, so it
      // also comes back unchecked once its strip is shown again.
      if (!it.Enabled) {
        it.Checked = false;
      } else {
        // When names repeat, the first saved entry with the name wins.
        for (const TSaved& s : FSaveList) {
          if (s.Nev != it.Nev) continue;
          it.Checked = s.Checked;
          it.Selected = s.Selected;
          break;
        }
      }
      FItems.push_back(std::move(it));
    }
  }
  Refresh(k);
  SaveList();
}

void TVektorForm::Frissites(const TMDIChild& window, const TMeresKornyezet& k, bool mustUpdate) {
  bool matches = true;
  size_t n = 0;
  const TZirCurves& curves = window.ZirCurves();
  for (int i = 0; i < curves.Count() && matches; ++i) {
    const TZirCurve& c = curves.Items(i);
    if (c.JelTip() != JelTip_valos) continue;
    // Only analog curves are compared, in order, with the items' names. The first mismatch, or an
    // analog curve past the end of the list, forces a rebuild.
    matches = n < FItems.size() && FItems[n].Nev == c.Name();
    ++n;
  }
  if (mustUpdate || !matches)
    Build(window, k);
  else
    Refresh(k);
}

void TVektorForm::Refresh(const TMeresKornyezet& k) {
  FVektors.clear();
  for (size_t i = 0; i < FItems.size(); ++i) {
    TVektor v;
    v.Curve = FItems[i].Curve;
    // The same number as ItemText gives the list entry, i + 1.
    v.Sorsz = static_cast<int>(i) + 1;
    v.Szamol(k);
    FVektors.push_back(v);
  }
}

void TVektorForm::SaveList() {
  FSaveList.clear();
  for (const TItem& it : FItems) FSaveList.push_back({it.Nev, it.Checked, it.Selected});
}

void TVektorForm::SetChecked(int ix, bool v) {
  // Indices out of range and disabled items are ignored; a change is saved, so the next Build
  // keeps it.
  if (ix < 0 || ix >= static_cast<int>(FItems.size())) return;
  if (!FItems[static_cast<size_t>(ix)].Enabled) return;
  FItems[static_cast<size_t>(ix)].Checked = v;
  SaveList();
}

void TVektorForm::SetSelected(int ix) {
  // At most one item is selected; an index outside the list clears them all.
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i].Selected = static_cast<int>(i) == ix;
}

int TVektorForm::Highlighted() const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Checked && FItems[i].Selected) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> TVektorForm::Texts() const {
  const int h = Highlighted();
  // With nothing highlighted, or before Refresh has made its phasor, only the labels are returned.
  if (h < 0 || h >= static_cast<int>(FVektors.size()))
    return {Tr("Re") + ":", Tr("Im") + ":", Tr("Angle") + ":"};
  const TVektor& v = FVektors[static_cast<size_t>(h)];
  // Two decimals with the locale's decimal separator.
  auto text = [](double x) {
    char buf[64];
    // Example: 3.14159 gives "3.14", and "3,14" when the decimal separator is a comma.
    std::snprintf(buf, sizeof buf, "%.2f", x);
    std::string t = buf;
    for (char& c : t)
      if (c == '.') c = FormatSettings().DecimalSeparator;
    return t;
  };
  return {Tr("Re") + ": " + text(v.Re), Tr("Im") + ": " + text(v.Im),
          Tr("Angle") + ": " + text(v.Fok) + "\u00b0"};
}

void TVektorForm::Paint(TCanvas& canvas, int width, int height, const TMeresKornyezet& k) {
  const int ox = width / 2, oy = height / 2;
  canvas.SetPen({0, 1});
  canvas.SetFont(TCanvasFont::Normal);
  canvas.SetFontColor(0);
  canvas.MoveTo(ox, 10);
  canvas.LineTo(ox, height - 10);
  canvas.MoveTo(ox, 10);
  canvas.LineTo(ox - 3, 16);
  canvas.MoveTo(ox, 10);
  canvas.LineTo(ox + 3, 16);
  canvas.MoveTo(10, oy);
  canvas.LineTo(width - 10, oy);
  canvas.MoveTo(width - 10, oy);
  canvas.LineTo(width - 16, oy - 3);
  canvas.MoveTo(width - 10, oy);
  canvas.LineTo(width - 16, oy + 3);

  const int highlighted = Highlighted();
  // Without both markers nothing is drawn. Fewer than 5 samples in the Fourier window, or a zero
  // phasor, also skip a curve.
  const bool markers = MarkerVan(k.BMPozicio) && MarkerVan(k.JMPozicio);
  const int r = std::min(ox, oy);
  for (size_t i = 0; i < FVektors.size() && i < FItems.size(); ++i) {
    if (!FItems[i].Checked) continue;
    TVektor& v = FVektors[i];
    v.Szamol(k);
    if (!markers || v.Mintak < 5 || (v.Re == 0 && v.Im == 0)) continue;
    const TZirCurve& c = *v.Curve;
    // Each curve has its own scale, with the radius r standing for its range. Example: r = 100,
    // minMax = 200, Re = 100 gives px = 50.
    const double minMax = std::max(std::fabs(c.MinValue()) + 10, std::fabs(c.MaxValue()));
    if (!(minMax > 0)) continue;
    const int px = static_cast<int>(std::lround(v.Re / minMax * r));
    const int py = static_cast<int>(std::lround(v.Im / minMax * r));
    const double sugar = std::sqrt(static_cast<double>(px) * px + static_cast<double>(py) * py);
    // Screen y grows downward, so a positive Im is drawn above the origin.
    const int tx = ox + px, ty = oy - py;
    const bool bold = static_cast<int>(i) == highlighted;
    canvas.SetPen({c.Pen().Color, bold ? 2 : 1});
    canvas.SetFontColor(c.Pen().Color);
    canvas.SetFont(bold ? TCanvasFont::Bold : TCanvasFont::Normal);
    canvas.MoveTo(ox, oy);
    canvas.LineTo(tx, ty);
    // The number stands left of a tip that points left, and below a tip that lies under the
    // origin.
    canvas.TextOut(px < 0 ? tx - 6 : tx + 2, ty > oy ? ty + 2 : ty - 12, std::to_string(v.Sorsz));
    if (sugar > 20) {
      // The arrow head.
      int dx = static_cast<int>(std::abs(std::lround(10.0 * px / sugar)));
      if (px < 0) dx = -dx;
      int dy = static_cast<int>(std::abs(std::lround(10.0 * py / sugar)));
      if (py >= 0) dy = -dy;
      const int bx = tx - dx, by = ty - dy;
      canvas.MoveTo(tx, ty);
      canvas.LineTo(bx - dy / 2, by + dx / 2);
      canvas.MoveTo(tx, ty);
      canvas.LineTo(bx + dy / 2, by - dx / 2);
    }
  }
  // The pen and font are reset before the axis names, since the loop leaves them in the last
  // curve's colour.
  canvas.SetPen({0, 1});
  canvas.SetFont(TCanvasFont::Normal);
  canvas.SetFontColor(0);
  const std::string im = Tr("Im"), re = Tr("Re");
  canvas.TextOut(ox + 8, 12, im);
  canvas.TextOut(width - canvas.TextWidth(re) - 10, oy - canvas.TextHeight(re) - 8, re);
}

std::vector<TVektorAdat> TVektorForm::DataRows(const TMeresKornyezet& k) const {
  std::vector<TVektorAdat> rows;
  for (const TVektor& v : FVektors) {
    TVektorAdat a;
    a.Sor = v.Sorsz;
    a.Nev = v.Curve ? v.Curve->Name() : std::string();
    // Ertek stays 0 and Valid false without a curve or a right marker. Rows cover unchecked items
    // too.
    if (v.Curve && MarkerVan(k.JMPozicio)) {
      // The curve's value at the right marker as the Curve Value box gives it: the sample
      // there, else interpolated between its neighbours.
      const TCurveValueAt at = v.Curve->ValueAtTime(k.JMPozicio);
      a.Valid = at.Kind == TCurveValueAt::Valid;
      if (a.Valid) a.Ertek = at.Value;
    }
    a.Abs = v.AbsErtek();
    a.Re = v.Re;
    a.Im = v.Im;
    a.Fok = v.Fok;
    rows.push_back(a);
  }
  return rows;
}

}  // namespace tavlon
