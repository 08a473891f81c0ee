// The R-X diagram: the six measuring loops' impedances moving over the resistance-reactance
// plane through a span of a record (load, the fault, the clearing), with the line impedance,
// the relay's zones and the point at a chosen time; what it holds, the scales it is drawn to,
// and the one picture the window, its images and pages and the fault report all draw.
#pragma once

#include <array>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/LineData.h"
#include "analysis/Location.h"
#include "analysis/RelayZones.h"
#include "recordwindow/Canvas.h"

namespace tavlon {

// What one picture shows. Impedances are ohms on one side of the transformers (`secondary`),
// loops in the order of analysis::AllLoops().
struct RxDiagram {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  analysis::LoopTrack track;
  double fromMs = kNone, toMs = kNone;  // the span asked for
  double cycleMs = 20;
  std::array<bool, 6> shown{true, true, true, true, true, true};
  std::array<bool, 6> faulted{};  // the loops the fault is measured in: drawn strong
  // The fault the span holds: its number (from 1, 0: none), type, inception and clearing.
  int event = 0;
  std::string faultType;
  double inceptionMs = kNone, clearingMs = kNone;
  bool secondary = false;  // secondary ohms rather than primary
  // The line: its positive-sequence impedance end to end, length and name; the earth loops are
  // compensated with its residual factor only when there is one.
  bool hasLine = false;
  std::complex<double> line;
  double lineKm = kNone;
  std::string lineName;
  // Where the fault was located: the fraction of the line, km, the loop and its impedance over
  // the location's window.
  double faultFraction = kNone, faultKm = kNone;
  std::string faultLoop;
  std::complex<double> faultImpedance{kNone, kNone};
  std::vector<analysis::RelayZone> zones;  // in the diagram's ohms
  double markerMs = kNone;                 // the point highlighted: the right marker
  std::vector<std::string> notes;
};

// What a diagram is made from: a record, its analysis and what the user gave.
struct RxSource {
  const analysis::RecordInput* record = nullptr;
  const analysis::AnalysisResult* analysis = nullptr;
  const analysis::LineData* line = nullptr;  // null: no line data
  bool reverseCurrent = false;
  const analysis::ZoneSet* zones = nullptr;            // null: no zones
  const analysis::LocationResult* location = nullptr;  // null: not located
};

// A diagram may span at most this much of a record.
inline constexpr double kRxLongestSpanMs = 120000;

// The span that shows event `index`: two cycles of load before its inception to two cycles
// after its clearing (ten cycles of fault when it has no clearing).
void RxEventSpan(const analysis::AnalysisResult& analysis, size_t index, double& fromMs,
                 double& toMs);
// The event whose span holds a time, else the one nearest to it; -1 without events.
int RxEventAt(const analysis::AnalysisResult& analysis, double ms);

// The diagram of the span fromMs..toMs (cut to kRxLongestSpanMs); `event` (from 0, -1 for
// none) names the fault whose loops are drawn strong and whose fault part sets the scale.
RxDiagram BuildRxDiagram(const RxSource& source, double fromMs, double toMs, int event);

// The loops (in the order of analysis::AllLoops()) a relay measures a fault of this type in:
// the earth loops of its phases when it reaches earth, the loops between its phases.
std::array<bool, 6> RxFaultedLoops(analysis::FaultType type);

// Where the plane lies in a picture: a rectangle of pixels showing rMin..rMax x xMin..xMax
// ohms, one scale on both axes, a grid every `step` ohms.
struct RxFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
  double rMin = 0, rMax = 0, xMin = 0, xMax = 0;
  double pixelsPerOhm = 1;
  double step = 1;
  // Points of the span (of the loops shown) that lie beyond the frame, and how many.
  bool clipped = false;
  size_t outside = 0;
  double X(double r) const { return left + (r - rMin) * pixelsPerOhm; }
  double Y(double x) const { return bottom - (x - xMin) * pixelsPerOhm; }
  bool Inside(std::complex<double> z) const {
    return z.real() >= rMin && z.real() <= rMax && z.imag() >= xMin && z.imag() <= xMax;
  }
};

// The frame of a rectangle: what must be seen (the origin, the line, the zones and the loops
// of the fault while it lasts, else the loops' usual values) with a margin, on equal scales,
// the room left over shared out evenly; load impedances far beyond stay outside.
RxFrame FitRxFrame(const RxDiagram& diagram, int left, int top, int right, int bottom);

struct RxPaintOptions {
  // Device pixels per screen pixel: widths of lines, dots and gaps grow with it (on a page).
  double unit = 1;
  bool title = true;
};

// Draws the diagram into left..left+width x top..top+height: the title, the plane with its
// grid, ticks in ohms, the line, the zones, the trajectories with their time dots, the point
// at markerMs, the legend with the values at that time, and the notes below.
void PaintRxDiagram(TCanvas& canvas, const RxDiagram& diagram, int left, int top, int width,
                    int height, const RxPaintOptions& options = {});

// The diagram's caption: "R-X diagram" with the event and the span.
std::string RxCaption(const RxDiagram& diagram);

}  // namespace tavlon
