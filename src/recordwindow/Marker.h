// The left and right markers of a record window: a vertical line at a time position and, next to
// it on every visible analog strip, two rows of value boxes that show a measurement of the
// strip's top curve. Times, pixels, box texts, colours and visibility all live here, without a
// toolkit: the view paints lines and boxes from these fields and forwards the mouse to the window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "curves/Measurements.h"
#include "recordwindow/Canvas.h"
#include "recordwindow/MarkerHost.h"

namespace tavlon {

class TZirCurve;

// Box colours (0x00BBGGRR): an exact sample lime, an interpolated value silver, every
// measurement yellow; the marker line, box frames and texts black.
inline constexpr TCanvasColor kExactValueColor = 0x00FF00;
inline constexpr TCanvasColor kInterpolatedValueColor = 0xC0C0C0;
inline constexpr TCanvasColor kMeasurementColor = 0x00FFFF;
inline constexpr TCanvasColor kMarkerLineColor = 0x000000;

inline constexpr int kMarkerTav = 10;      // least distance of the two markers, px
inline constexpr int kMarkerBoxTav = 2;    // between a marker and its boxes, px
inline constexpr int kMarkerWidth = 1;     // the marker line
inline constexpr int kMarkerKeresTav = 5;  // the mouse finds a marker closer than this, px
// The system's border sizes that pad a box around its text.
inline constexpr int kBoxBorderX = 1;
inline constexpr int kBoxBorderY = 1;

using TTextMeasureFn = std::function<TTextExtent(const std::string&)>;

// One value box next to a marker.
struct TValueLabel {
  std::string Text = " ";
  TCanvasColor Color = 0xFFFFFF;  // the background
  bool Visible = false;
  int64_t Left = 0;  // view pixels, as the marker's Pozicio
  int Top = 0;       // curve-area pixels before vertical scrolling, as the strips' tops
  int Width = 0;
  int Height = 15;
};

// Paints a box with its top-left corner at (x, y): its rectangle in its colour, the text over it
// and a 1 px black frame along its border. Pen, brush and font colour are kept.
void DrawValueLabel(TCanvas& canvas, const TValueLabel& box, int x, int y);

// A strip's rectangle on a printed page.
struct TPrintRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The window's screen-to-printer sizes that Print needs: YPToPrPoint(3) and YPToPrPoint(1).
struct TMarkerPrintScale {
  int Gap = 3;
  int Edge = 1;
};

class TMarker {
 public:
  explicit TMarker(TMarkerHost& owner);
  virtual ~TMarker();
  TMarker(const TMarker&) = delete;
  TMarker& operator=(const TMarker&) = delete;

  // The text of box Index (strip) in row ValueIx (0 or 1), with one leading space; the box is
  // sized to it and placed on the marker's side.
  virtual void SetText(int Index, int ValueIx, const std::string& Value) = 0;
  // The RMS between the markers, shown alike at both of them.
  virtual void RMSKijelez(int Index, int ValueIx, const TZirCurve& Curve);
  // P, Q, S, R, X or Z of the selected strip and the second strip.
  virtual void KetGorbeKijelez(int Index, int ValueIx, const TZirCurve& Curve) = 0;
  // The amplitude of harmonic Felh over the period before the left marker.
  virtual void FourierKijelez(int Felh, int Index, int ValueIx, const TZirCurve& Curve) = 0;
  // Scrolls the window so that the marker stays 100 px inside the view where the record allows.
  virtual void LathatoTart();
  // Moves the marker to view pixel Value, takes the time there (unless the window is zooming)
  // and recomputes every box.
  virtual void SetPozicio(int64_t Value);
  // The marker and its boxes of strip Index on a printed page; R is the strip, XRes printer
  // units per ms, MinIdo the time at R.Left. The line uses the canvas's pen.
  virtual void Print(TCanvas& Canvas, double XRes, double MinIdo, const TPrintRect& R, bool Valos,
                     int Index, int YDelta, bool KetMeres,
                     const TMarkerPrintScale& Scale = TMarkerPrintScale()) const;
  virtual std::string GetNev() const = 0;
  // One sample of the window's stepping curve to the left or right.
  virtual void Leptetes(bool Balra);
  // As SetPozicio, keeping the stored time.
  virtual void SetPozicio2(int64_t Value);

  // Creation at a pixel, keeping 10 px from the other marker (call once the window holds the
  // marker).
  void Init(int64_t Pos);
  // Re-creation at a stored time, placed at Pos.
  void Init2(int64_t Pos, double Ido);
  // Re-applies the rows' tops after a change of strip heights.
  void SetNagyitas();
  // The second row applies to a curve: "Two Values On Markers" is on and its zoom is 30 % or more.
  bool KetMeresKell(const TZirCurve& Curve) const;

  std::string GetText(int Index, int ValueIx) const;
  void SetColor(int Index, int ValueIx, TCanvasColor Value);
  TCanvasColor GetColor(int Index, int ValueIx) const;
  void SetVisible(int Index, int ValueIx, bool Value);
  bool GetVisible(int Index, int ValueIx) const;
  // The box, or null outside the rows.
  const TValueLabel* Box(int Index, int ValueIx) const;
  int BoxCount() const { return static_cast<int>(FValueEdits[0].size()); }

  int64_t Pozicio() const { return FPozicio; }
  double PozicioIdo() const { return FPozicioIdo; }
  void SetPozicioIdo(double Value) { FPozicioIdo = Value; }
  std::string Nev() const { return GetNev(); }
  virtual bool IsBal() const = 0;
  // The line's extent in the curve area (the window's MarkerTop and MarkerHeight).
  int Top() const;
  int Height() const;

 protected:
  // Where a marker created at Pos goes; may move the other marker when there is no room.
  virtual int64_t KezdoPozicio(int64_t Pos) = 0;
  // Whether a keyboard step may move the marker to pixel UjPoz.
  virtual bool LepesEngedett(int64_t UjPoz) const = 0;

  TValueLabel* BoxRef(int Index, int ValueIx);
  // Sets the leading-space text and the size the text needs; returns the box (null outside).
  TValueLabel* SzovegMeret(int Index, int ValueIx, const std::string& Value);
  void Elrejt(int Index, int ValueIx);
  TMeresKornyezet Kornyezet() const;
  TMarker* Masik() const;
  // One box row per strip, new boxes hidden.
  void DobozokIgazit();
  // Step 4 of SetPozicio: every box of both rows.
  void ErtekekKijelez();
  void MintaKijelez(int Index, int ValueIx, const TZirCurve& Curve);
  // The left edge of a printed box; x is the marker's x, w the text width.
  virtual int PrintLeft(int x, int Gap, int w) const = 0;

  TMarkerHost& FOwner;
  std::array<std::vector<TValueLabel>, 2> FValueEdits;
  int64_t FPozicio = 0;
  double FPozicioIdo = 0;
};

class TBalMarker : public TMarker {
 public:
  using TMarker::TMarker;
  void SetText(int Index, int ValueIx, const std::string& Value) override;
  void KetGorbeKijelez(int Index, int ValueIx, const TZirCurve& Curve) override;
  void FourierKijelez(int Felh, int Index, int ValueIx, const TZirCurve& Curve) override;
  void SetPozicio(int64_t Value) override;
  std::string GetNev() const override;
  bool IsBal() const override { return true; }

 protected:
  int64_t KezdoPozicio(int64_t Pos) override;
  bool LepesEngedett(int64_t UjPoz) const override;
  int PrintLeft(int x, int Gap, int w) const override { return x - Gap - w; }
};

// The right marker shows the curve value and the RMS only: two-curve and Fourier values appear
// at the left marker alone.
class TJobbMarker : public TMarker {
 public:
  using TMarker::TMarker;
  void SetText(int Index, int ValueIx, const std::string& Value) override;
  void KetGorbeKijelez(int Index, int ValueIx, const TZirCurve& Curve) override;
  void FourierKijelez(int Felh, int Index, int ValueIx, const TZirCurve& Curve) override;
  std::string GetNev() const override;
  bool IsBal() const override { return false; }

 protected:
  int64_t KezdoPozicio(int64_t Pos) override;
  bool LepesEngedett(int64_t UjPoz) const override;
  int PrintLeft(int x, int Gap, int) const override { return x + Gap; }
};

}  // namespace tavlon
