// Fault events of a record: found on the sliding phasors, their inception and clearing refined
// on the record's own samples, their type, and the numbers reported for each.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "analysis/AnalysisInput.h"
#include "analysis/FaultType.h"
#include "analysis/Phasors.h"
#include "analysis/Roles.h"
#include "analysis/Samples.h"

namespace tavlon::analysis {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Times in ms from the record's time 0; values in the channels' units; NaN where the record
// does not tell (a missing channel, no trip channel, a fault still on at the record's end).
// Per-phase arrays are A, B, C and, where there are four, N (the residual channel, or the sum
// of the phase currents without one).
struct FaultEvent {
  double inceptionMs = kNone;
  double clearingMs = kNone;  // the last faulted pole's interruption or return to load
  FaultType type = FaultType::None;
  std::array<double, 4> peakCurrent{kNone, kNone, kNone, kNone};
  // The fundamental with the decaying offset fitted out, over the last full cycle before the
  // first pole opens (or before clearing).
  std::array<double, 4> faultCurrent{kNone, kNone, kNone, kNone};
  std::array<double, 4> prefaultCurrent{kNone, kNone, kNone, kNone};
  std::array<double, 3> minVoltage{kNone, kNone, kNone};  // lowest one-cycle RMS in the fault
  // The sliding phasors one cycle after inception (against the phasor grid's start), with
  // their symmetrical components; NaN for roles without a channel.
  std::array<Phasor, kAnalogRoleCount> phasors;
  Sequence voltageSequence, currentSequence;
  double tripMs = kNone;  // the first rising edge of TRIP after inception
  std::array<double, 3> poleOpenMs{kNone, kNone, kNone};  // each pole's current interruption
  std::array<double, 3> breakerMs{kNone, kNone, kNone};   // pole opening minus trip
  double breakerChangeMs = kNone;  // the first change of the breaker position after inception
  bool breakerOpened = false;      // that change opened the breaker
};

// Finds the events. measuredHz is the measured frequency (NaN when unknown); the sample
// interval of one cycle back and the fits use it, the phasors stay at their own frequency.
std::vector<FaultEvent> FindEvents(const RecordInput& record, const Roles& roles,
                                   const Samples& samples, const PhasorSet& phasors,
                                   double measuredHz, std::vector<std::string>& notes);

}  // namespace tavlon::analysis
