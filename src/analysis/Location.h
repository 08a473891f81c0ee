// Where on a line a fault lies, from the record of one of its ends and, when there is one, the
// record of the other: the measuring loops' impedances over time, and per fault event the
// distance by the reactance, Takagi and modified Takagi methods and by the double-ended
// negative-sequence method, with the window they were measured over; plain values and JSON
// for the command line, the window's R-X diagram and the report.
#pragma once

#include <array>
#include <complex>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/Analysis.h"
#include "analysis/LineData.h"

namespace tavlon::analysis {

// Signs: a current flowing from the bus into the line is positive, so that a fault ahead
// shows an inductive impedance (positive reactance). Impedances are in the ohms of the line
// data: primary unless the line data says secondary, the channels' ratios converting between.

// A measuring loop: the earth loop of one phase (second = -1) or the loop between two phases.
// Phases are 0, 1, 2 for A, B, C.
struct Loop {
  int first = 0;
  int second = -1;
  std::string Name() const;  // "AG", "BC", ...
  bool operator==(const Loop&) const = default;
};

// AG, BG, CG, AB, BC, CA: the order of the six loops wherever all of them are given.
const std::array<Loop, 6>& AllLoops();

// The loops a fault is located on: the earth loop of a one-phase earth fault, the loop of the
// two phases of a two-phase fault with or without earth (the earth does not enter it), and
// the three phase loops of a three-phase fault.
std::vector<Loop> LocationLoops(FaultType type);

// One end of the line: its record, the analysis of that record, and whether the record's
// currents are to be reversed (current transformers pointing into the bus).
struct Terminal {
  const RecordInput* record = nullptr;
  const AnalysisResult* analysis = nullptr;
  bool reverseCurrent = false;
};

struct LocationOptions {
  // The sources behind this end and behind the other: with both, the modified Takagi method
  // turns its reference current by the angle of the current distribution factor.
  std::optional<SourceImpedance> localSource, remoteSource;
  // Records whose time stamps place the fault's inception within this of each other (or
  // within one and a half samples of the coarser record, if that is more) are taken as
  // synchronised; otherwise they are aligned by the inception seen at both ends.
  double alignToleranceMs = 1.0;
};

// The six loops' apparent impedances from the sliding one-cycle phasors, one value per grid
// sample: what an impedance relay measures, for the R-X diagram and curves derived from it.
struct LoopTrack {
  std::vector<double> timesMs;
  // Ohm, in the order of AllLoops(); NaN where the loop carries no current to speak of (less
  // than a thousandth of the largest phase current in the span) or a channel is missing.
  std::array<std::vector<double>, 6> r, x;
  std::vector<std::string> notes;
};

// The grid samples from fromMs to toMs (the whole record by default). Empty with a note when
// the record lacks the phase voltages or currents or has no phasors.
LoopTrack LoopImpedances(const Terminal& end, const LineData& line,
                         double fromMs = -std::numeric_limits<double>::infinity(),
                         double toMs = std::numeric_limits<double>::infinity());

// {"loops": ["AG", ...], "time_ms": [...], "r": {"AG": [...], ...}, "x": {...}, "notes": []}
nlohmann::json ToJson(const LoopTrack& track);

// Distances from this end in km; NaN where a method has no answer.
struct MethodDistances {
  double reactance = kNone;
  double takagi = kNone;  // reference: the superimposed loop current (fault minus prefault)
  // Reference: the zero-sequence current for earth loops, the negative-sequence share of the
  // loop current for phase loops (the superimposed positive-sequence share for a balanced
  // fault), turned by the distribution factor's angle when the sources are known.
  double modifiedTakagi = kNone;
  double doubleEnded = kNone;     // negative sequence (positive for a balanced fault), aligned
  double unsynchronised = kNone;  // the same from magnitudes only: a cross-check of the alignment
};

struct EventLocation {
  size_t event = 0;  // index into the analysis' events
  FaultType type = FaultType::None;
  std::string loop;  // the loop located on; of a three-phase fault, the median one
  // The selected distance: the double-ended one when it lies on the line, else the median of the
  // single-ended methods that lie within -5 % .. 105 % of the line; NaN when none does.
  double distanceKm = kNone;
  double fraction = kNone;  // of the line length
  std::string selected;     // "double_ended", "median" or empty
  double singleEndedKm = kNone;
  MethodDistances methods;
  double spreadKm = kNone;       // largest minus smallest of the methods within range
  bool correctionAngle = false;  // the modified Takagi method used the sources' angle
  // The data window the phasors were fitted over, ms from the record's time 0: after the
  // decaying offset has mostly gone (1.5 cycles after inception) to just before the first
  // pole opens, at most four cycles of it (the steadiest) for a long fault.
  double fromMs = kNone, toMs = kNone;
  // The same for the double-ended distance: both ends' fault before either opens.
  double doubleFromMs = kNone, doubleToMs = kNone;
  std::complex<double> loopImpedance{kNone, kNone};  // of `loop`, ohm, over the window
  // With the other end: "time stamps" or "inception", and how far the other end's clock runs
  // ahead of this one (ms; without time stamps, the other record's time of the same instant
  // minus this record's).
  std::string alignment;
  double alignmentOffsetMs = kNone;
  // The other record's time of an instant minus this record's, as the ends were aligned: what
  // puts the other end's samples on this record's time base.
  double timeShiftMs = kNone;
};

struct LocationResult {
  double lengthKm = kNone;
  std::vector<EventLocation> events;
  std::vector<std::string> notes;
};

// Locates every fault event of the local end's analysis. Never throws for odd records: what
// cannot be computed is NaN and said in the notes.
LocationResult Locate(const Terminal& local, const LineData& line,
                      const LocationOptions& options = {}, const Terminal* remote = nullptr);

// {"line": {...}, "length_km": ..., "events": [{"event": 1, "type": "AG", "loop": "AG",
// "distance_km": ..., "fraction": ..., "selected": ..., "single_ended_km": ..., "methods":
// {"reactance": ..., "takagi": ..., "modified_takagi": ..., "double_ended": ...,
// "unsynchronised": ...}, "correction_angle": ..., "spread_km": ..., "window_ms": [from, to],
// "double_ended_window_ms": [from, to], "loop_impedance": {"r": ..., "x": ...}, "alignment": ...,
// "alignment_offset_ms": ...}], "notes": [...]} with null for what is NaN.
nlohmann::json ToJson(const LocationResult& result, const LineData& line);

}  // namespace tavlon::analysis
