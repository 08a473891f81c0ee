// What a marker sees of its record window: the strips it labels, the time scale it converts
// with, the measuring set-up of its value boxes, the other marker, and the few things it asks the
// window to do. The record window implements it; the markers know nothing else of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "curves/Measurements.h"
#include "recordwindow/Canvas.h"
#include "recordwindow/ZirGraph.h"

namespace tavlon {

class TMarker;
class TBalMarker;
class TJobbMarker;

// The size of a text in the boxes' font, px; the view supplies it (a fixed-cell measure until
// then).
struct TTextExtent {
  int Width = 0;
  int Height = 0;
};

class TMarkerHost {
 public:
  virtual ~TMarkerHost() = default;

  // The strips: one value box per strip and row.
  virtual const std::vector<std::unique_ptr<TZirGraph>>& ZirGraphs() const = 0;
  // The strip of the voltage (the current one) and of the current (the second selection) of
  // the two-curve measurements; -1 when none.
  virtual int AktSelected() const = 0;
  virtual int Kiv2Ix() const = 0;
  // The curve whose samples the keyboard steps follow; null without an analog curve.
  virtual TZirCurve* ElsoValosCurve() const = 0;

  // The time scale and the view.
  virtual double PozToIdo(int64_t poz) const = 0;
  virtual int64_t IdoToPoz(double ido, int64_t ablakPoz) const = 0;
  virtual int64_t AblakPozicio() const = 0;
  virtual void SetAblakPozicio(int64_t pos) = 0;
  virtual int64_t HorzScrollMax() const = 0;
  virtual int CurveAreaWidth() const = 0;
  virtual int MinRelIdo() const = 0;
  virtual int MaxRelIdo() const = 0;
  // The farthest right a dragged marker goes.
  virtual int64_t MarkerLimit() const = 0;
  // The view pixel of the last sample of the record: a dragged marker stays on the data.
  virtual int64_t DataEndPixel() const = 0;
  // The extent of the marker lines in the curve area.
  virtual int MarkerTop() const = 0;
  virtual int MarkerHeight() const = 0;
  // While set, a marker that moves keeps its time (zoom and layout move markers by pixels).
  virtual bool Zooming() const = 0;
  virtual void SetZooming(bool zooming) = 0;

  // The value boxes.
  virtual TMerTip GetMertip(int ix) const = 0;
  virtual bool KetMeres() const = 0;
  virtual TMeresKornyezet MeresKornyezet() const = 0;
  virtual TTextExtent MeasureBoxText(const std::string& text) const = 0;
  virtual int ValueLabelHeight() const = 0;
  virtual TCanvasColor BoxBackColor() const = 0;

  // The markers.
  virtual TBalMarker* BalMarker() const = 0;
  virtual TJobbMarker* JobbMarker() const = 0;
  virtual TMarker* MasikMarker(const TMarker* marker) const = 0;
  // The read-out texts of the main window change with a marker's time.
  virtual void MPozCtrlsRefresh() = 0;
  // The view reaction after a keyboard step.
  virtual void MarkerLepesUtan() = 0;
};

}  // namespace tavlon
