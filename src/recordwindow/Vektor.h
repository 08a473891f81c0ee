// The phasor diagram of a record window: the analog curves as a check list, the phasor of the
// base frequency of each (measured in the last line period before the right marker, not
// before the left marker, with the phase referred to the left marker), their drawing as
// arrows on per-curve scales, the numbers of the data window, and the symmetrical components
// of three phasors taken as the phases L1, L2, L3.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "curves/Measurements.h"
#include "recordwindow/Canvas.h"

namespace tavlon {

class TMDIChild;
class TZirCurve;

// The angle of a phasor in degrees, 0 … 360 (from atan2: a phasor on the imaginary axis points
// up or down; 0 for the zero phasor).
double FazorSzog(double re, double im);

// One phasor: the sine (Re) and cosine (Im) coefficients of the base frequency and what
// drawing it gave.
struct TVektor {
  const TZirCurve* Curve = nullptr;
  int Sorsz = 0;  // 1-based number, drawn at the tip
  double Re = 0, Im = 0, Fok = 0;
  int Mintak = 0;  // samples the Fourier window held
  double AbsErtek() const;
  // Computes the phasor from the curve at the markers of k.
  void Szamol(const TMeresKornyezet& k);
};

// A row of the data window.
struct TVektorAdat {
  int Sor = 0;
  std::string Nev;
  double Ertek = 0;    // the value at the right marker (interpolated between samples)
  bool Valid = false;  // whether there is one: the marker on the curve, its samples valid
  double Abs = 0, Re = 0, Im = 0, Fok = 0;
};

struct TSzimmetrikus {
  std::complex<double> Zero, Pozitiv, Negativ;
};
// Zero, positive and negative sequence of three phasors L1, L2, L3.
TSzimmetrikus SzimmetrikusOsszetevok(std::complex<double> l1, std::complex<double> l2,
                                     std::complex<double> l3);

class TVektorForm {
 public:
  struct TItem {
    const TZirCurve* Curve = nullptr;
    std::string Nev;  // the curve's name
    bool Enabled = true;
    bool Checked = true;
    bool Selected = false;
  };

  // The list from the window's analog strips (every curve of them), hidden strips unchecked
  // and disabled, the rest as the saved list had them (new curves checked); then the
  // phasors are computed.
  void Build(const TMDIChild& window, const TMeresKornyezet& k);
  // Rebuilds when asked, or when the record's analog curves no longer match the list.
  void Frissites(const TMDIChild& window, const TMeresKornyezet& k, bool mustUpdate);
  // The phasors again, one per item.
  void Refresh(const TMeresKornyezet& k);
  void SaveList();

  const std::vector<TItem>& Items() const { return FItems; }
  const std::vector<TVektor>& Vektors() const { return FVektors; }
  void SetChecked(int ix, bool v);
  void SetSelected(int ix);
  // The first item that is checked and selected; -1 for none.
  int Highlighted() const;
  // "Re: …", "Im: …", "Angle: …" of the highlighted item, or the bare names.
  std::vector<std::string> Texts() const;
  // The list item text "%d. %s".
  static std::string ItemText(int ix, const std::string& name);

  // Draws the axes and the checked phasors into a width × height area.
  void Paint(TCanvas& canvas, int width, int height, const TMeresKornyezet& k);
  // The data window's rows, one per phasor.
  std::vector<TVektorAdat> DataRows(const TMeresKornyezet& k) const;

  bool ClosedByHand = false;

 private:
  std::vector<TItem> FItems;
  std::vector<TVektor> FVektors;
  struct TSaved {
    std::string Nev;
    bool Checked, Selected;
  };
  std::vector<TSaved> FSaveList;
};

}  // namespace tavlon
