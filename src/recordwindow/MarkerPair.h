// The two markers of a record window and what goes with them: creation and removal, re-creation
// after a zoom or a layout change, the read-out texts of the main window, the measuring types of
// the two value rows, keyboard steps, the position entry, the mouse gestures in the curve area
// and the painting of lines and boxes. The record window owns one and tells it of its changes;
// the markers reach the window only through its marker host.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "recordwindow/Marker.h"
#include "recordwindow/MarkerHost.h"

namespace tavlon {

// What the main window shows about the markers of the active record window.
struct TMarkerReadout {
  std::string MPoz;  // the left marker's time, "12.5ms"; empty without a left marker
  std::string MKul;  // the interval in ms or as a phase angle; empty without both markers
  bool BalVan = false;
  bool JobbVan = false;
};

// The position entry of a marker, as far as it needs no dialog.
struct TMarkerPozKerdes {
  bool Van = false;            // the marker exists (else nothing is asked)
  std::string Figyelmeztetes;  // when not empty: show this warning and ask nothing
  std::string Cim;             // the input box's caption: the marker's name
  std::string Prompt;          // "Position (-100 - 15) [ms]:"
  std::string Alap;            // the current time as the default text
};

class TMarkerPair {
 public:
  explicit TMarkerPair(TMarkerHost& host) : FHost(host) {}
  ~TMarkerPair();
  TMarkerPair(const TMarkerPair&) = delete;
  TMarkerPair& operator=(const TMarkerPair&) = delete;

  TBalMarker* BalMarker() const { return FBalMarker.get(); }
  TJobbMarker* JobbMarker() const { return FJobbMarker.get(); }
  // The other marker: the left one for the right marker, else the right one; null for null.
  TMarker* MasikMarker(const TMarker* marker) const;
  // The left marker if there is one, else the right one.
  TMarker* AktMarker() const;

  // true: (re)creates the marker at view pixel poz; false: removes it, and the other marker
  // re-measures alone. Both refresh the read-out.
  void BalMarkerCreate(bool letrehoz, int64_t poz);
  void JobbMarkerCreate(bool letrehoz, int64_t poz);
  // Re-creates the markers that exist at the given pixels and times (zoom, layout, loading).
  void Recreate(bool bal, double balIdo, int64_t balPoz, bool jobb, double jobbIdo,
                int64_t jobbPoz);
  // The markers that exist, again at their times, placed by the host's time scale.
  void RecreateAtTimes();
  // Removes both without a word (a new load).
  void Clear();
  // Every box of both markers again at their unchanged times.
  void Update();
  // The boxes follow new strip heights.
  void SetNagyitas();
  // After the view moved by delta pixels: the markers move with the curves.
  void VizszGorgetes(int64_t delta);

  // --- Read-out and measuring set-up ----------------------------------------------------------
  // Recomputes the read-out texts; period is one line period in ms (for the phase angle).
  void MPozCtrlsRefresh(double period);
  const TMarkerReadout& MarkerReadout() const { return FReadout; }
  void SetOnMPozCtrlsRefresh(std::function<void()> fn) { FOnRefresh = std::move(fn); }
  TMerTip GetMertip(int ix) const { return FMerTips[ix == 0 ? 0 : 1]; }
  void SetMertip(int ix, TMerTip v) { FMerTips[ix == 0 ? 0 : 1] = v; }
  bool IdoTartInMs() const { return FIdoTartInMs; }
  void SetIdoTartInMs(bool v) { FIdoTartInMs = v; }
  bool KetMeres() const { return FKetMeres; }
  void SetKetMeres(bool v) { FKetMeres = v; }
  // The two marker times of every measurement.
  void Kornyezet(TMeresKornyezet& k) const;
  // The boxes' text measure (the view's font); the boxes are re-measured.
  void SetTextMeasure(TTextMeasureFn fn);
  TTextExtent MeasureBoxText(const std::string& text) const;
  int ValueLabelHeight() const;

  // --- Keyboard and position entry ------------------------------------------------------------
  // One keyboard step of the left (bal) or right marker; false without that marker.
  bool Leptetes(bool bal, bool balra);
  // Position entry: what to ask, then the typed text. PozValasz returns "" when the marker
  // moved, else the error text (nothing changed).
  TMarkerPozKerdes PozKerdes(bool bal) const;
  std::string PozValasz(bool bal, const std::string& text);
  // Puts the marker at a time (created when missing).
  void IdoBeallit(bool bal, double ido);

  // --- Mouse (x: view pixels) -----------------------------------------------------------------
  TMarker* MarkerKeres(int64_t x);
  TMarker* MarkerUnderMouse() const { return FUnderMouse; }
  bool MarkerDragged() const { return FDragged; }
  // Left button down: starts dragging the marker under the mouse; true when it did.
  bool MouseDown(int64_t x);
  // True when a dragged marker moved.
  bool MouseMove(int64_t x);
  void MouseUp(int64_t x);
  // The curve area's hint while a marker is under the mouse: MPoz or MKul; else empty.
  std::string MarkerHint() const;

  // --- Painting -------------------------------------------------------------------------------
  // Where a box is painted: its place, or the other side of its marker when the view's edge
  // would cut it and it fits there.
  int64_t ValueLabelPaintLeft(const TMarker& marker, const TValueLabel& box) const;
  // The visible boxes and the marker lines; the canvas's origin is the curve area's top-left
  // corner, scrolled down by vertPos, areaHeight high.
  void Paint(TCanvas& canvas, int vertPos, int areaHeight) const;

 private:
  void Forget(const TMarker* marker);

  TMarkerHost& FHost;
  std::unique_ptr<TBalMarker> FBalMarker;
  std::unique_ptr<TJobbMarker> FJobbMarker;
  std::array<TMerTip, 2> FMerTips = {mtMinta, mtMinta};
  bool FIdoTartInMs = false;
  bool FKetMeres = false;
  TMarkerReadout FReadout;
  std::function<void()> FOnRefresh;
  TTextMeasureFn FTextMeasure;
  TMarker* FUnderMouse = nullptr;
  bool FDragged = false;
  int64_t FDragX = 0;
};

}  // namespace tavlon
